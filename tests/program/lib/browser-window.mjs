// The browser window of the real program (`zel-segview --browser`) as a user meets it: the program
// started with a private virtual bus and object folder, its page opened in Chromium (which stands
// in for the user's browser) from the address the program printed, and judged by what the browser
// shows: the screenshot's pixels, the texts on the page, the browser's own dialogs.
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startGroup, endGroup, exitCodeWithin } from '../../lib/processes.mjs';
import { launchBrowser } from '../../page/lib/browser.mjs';
import { PROGRAM, waitFor, sleep } from './webdriver.mjs';

export { launchBrowser, waitFor, sleep };

export const MAIN_TITLE = 'ZelTool - SegView';

export function haveBrowserWindow() {
  return existsSync(PROGRAM) && existsSync('/usr/bin/chromium');
}

export class BrowserWindowProgram {
  // Starts `zel-segview --browser` with `args` (--no-open unless `open`); resolves once it has
  // printed its address (or, with `open`, once it has started). `env` adds to its environment (a
  // simulator's ZEL_VBUS_DIR and ZEL_OBJECTS_DIR).
  static async start({ args = [], env = {}, cwd, open = false } = {}) {
    const folder = mkdtempSync(join(tmpdir(), 'zel-browser-window-'));
    const child = startGroup(PROGRAM, ['--browser', ...(open ? [] : ['--no-open']), ...args], {
      cwd,
      env: { ...process.env, ZEL_VBUS_DIR: join(folder, 'vbus'), ZEL_OBJECTS_DIR: join(folder, 'objects'), ...env },
      stdio: ['ignore', 'pipe', 'pipe'],
    });
    const program = new BrowserWindowProgram(child, folder);
    if (!open) {
      try {
        await waitFor(() => program.address, { what: 'the address on standard output', timeoutMs: 15000 });
      } catch (error) {
        await program.close();
        throw new Error(`${error.message}\n${program.errors}`);
      }
    }
    return program;
  }

  constructor(child, folder) {
    this.child = child;
    this.folder = folder;
    this.output = '';
    this.errors = '';
    child.stdout.setEncoding('utf8');
    child.stdout.on('data', (chunk) => { this.output += chunk; });
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (chunk) => { this.errors += chunk; });
  }

  // The first line of standard output, once whole.
  get address() {
    const end = this.output.indexOf('\n');
    return end < 0 ? undefined : this.output.slice(0, end);
  }

  get origin() {
    return new URL(this.address).origin;
  }

  get pid() {
    return this.child.pid;
  }

  // The exit code once the program has ended by itself, or undefined after `timeoutMs`.
  ended(timeoutMs) {
    return exitCodeWithin(this.child, timeoutMs);
  }

  async close() {
    await endGroup(this.child);
    rmSync(this.folder, { recursive: true, force: true });
  }
}

// Opens `address` in a new browser context, as a user opens the address the program gave. The
// browser's own dialogs (alert, confirm, the close prompt) are recorded in `dialogs` and answered
// by `answerDialog` (default: accept); script errors are collected in `errors`. Resolves once the
// page has met the program (the About control comes with the program's first message).
export async function openWindow(browser, address, { answerDialog, viewport, prepare } = {}) {
  const context = await browser.newContext({ viewport: viewport ?? { width: 1400, height: 900 }, acceptDownloads: true });
  const page = await context.newPage();
  const dialogs = [];
  const errors = [];
  page.on('dialog', async (dialog) => {
    dialogs.push({ type: dialog.type(), message: dialog.message() });
    if (answerDialog) await answerDialog(dialog);
    else await dialog.accept();
  });
  page.on('pageerror', (error) => errors.push(error));
  if (prepare) await prepare(page);
  await page.goto(address, { waitUntil: 'load' });
  await page.locator('#aboutButton').waitFor({ state: 'visible', timeout: 15000 });
  return { page, context, dialogs, errors };
}

// Chooses `path` in the browser's file chooser that clicking `buttonId` opens.
export async function chooseThrough(page, buttonId, path) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click(`#${buttonId}`)]);
  await chooser.setFiles(path);
}

// How many pixels of the canvas, as the browser shows it on the screen, are dark.
export async function darkCanvasPixels(page) {
  const shot = await page.locator('#canvasDiv canvas').first().screenshot();
  return countDarkPixels(page, shot);
}

// The dark pixels of a PNG, decoded by the browser itself in a page of its own.
export async function countDarkPixels(page, png) {
  const decoder = await page.context().newPage();
  try {
    return await decoder.evaluate(async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      const context = canvas.getContext('2d');
      context.drawImage(bitmap, 0, 0);
      const { data } = context.getImageData(0, 0, bitmap.width, bitmap.height);
      let dark = 0;
      for (let i = 0; i < data.length; i += 4) if (data[i] < 100 && data[i + 1] < 100 && data[i + 2] < 100) dark++;
      return dark;
    }, png.toString('base64'));
  } finally {
    await decoder.close();
  }
}

// A save picker that stands in for the browser's own (a headless browser cannot show one): it
// answers with a handle whose writes land in the file `path` on disk, through the test. Records
// how often it was asked in window.zelTestPickerCalls.
export async function pickerSavingTo(page, path) {
  const { writeFileSync } = await import('node:fs');
  await page.exposeBinding('zelTestWriteFile', (_source, text) => writeFileSync(path, text));
  await page.addInitScript((name) => {
    window.zelTestPickerCalls = 0;
    window.showSaveFilePicker = async () => {
      window.zelTestPickerCalls++;
      return {
        kind: 'file',
        name,
        async createWritable() {
          let text = '';
          return {
            async write(data) { text += typeof data === 'string' ? data : await new Blob([data]).text(); },
            async close() { await window.zelTestWriteFile(text); },
            async abort() {},
          };
        },
      };
    };
  }, path.split('/').pop());
}

// A browser without file pickers (as Firefox is): saves are downloads, a project is opened
// through the file chooser.
export async function withoutPicker(page) {
  await page.addInitScript(() => {
    delete window.showSaveFilePicker;
    delete window.showOpenFilePicker;
  });
}

// An open picker that stands in for the browser's own (a headless browser cannot show one): it
// answers with a file whose reads and writes go to the file `path` on disk, through the test.
// Records how often it was asked in window.zelTestOpenCalls.
export async function pickerOpening(page, path) {
  const { readFileSync, writeFileSync } = await import('node:fs');
  await page.exposeBinding('zelTestReadOpened', () => readFileSync(path, 'utf8'));
  await page.exposeBinding('zelTestWriteOpened', (_source, text) => writeFileSync(path, text));
  await page.addInitScript((name) => {
    window.zelTestOpenCalls = 0;
    const file = {
      kind: 'file',
      name,
      async getFile() { return new File([await window.zelTestReadOpened()], name); },
      async createWritable() {
        let text = '';
        return {
          async write(data) { text += typeof data === 'string' ? data : await new Blob([data]).text(); },
          async close() { await window.zelTestWriteOpened(text); },
          async abort() {},
        };
      },
      async isSameEntry(other) { return other === file; },
      async queryPermission() { return 'granted'; },
      async requestPermission() { return 'granted'; },
    };
    window.showOpenFilePicker = async () => {
      window.zelTestOpenCalls++;
      return [file];
    };
  }, path.split('/').pop());
}

// A save picker that stands in for the browser's own and writes into the folder `folder` on disk:
// each file under the next name of window.zelTestSaveAs (set by the test), else under the name
// the page suggests. Records each name it gave in window.zelTestSaved.
export async function pickerSavingInto(page, folder) {
  const { writeFileSync } = await import('node:fs');
  const { join, basename } = await import('node:path');
  await page.exposeBinding('zelTestWriteInto', (_source, name, base64) => writeFileSync(join(folder, basename(name)), Buffer.from(base64, 'base64')));
  await page.addInitScript(() => {
    window.zelTestSaveAs = [];
    window.zelTestSaved = [];
    const base64 = async (data) => {
      const bytes = new Uint8Array(await new Blob([data]).arrayBuffer());
      let binary = '';
      for (const byte of bytes) binary += String.fromCharCode(byte);
      return btoa(binary);
    };
    window.showSaveFilePicker = async (options) => {
      const name = window.zelTestSaveAs.shift() ?? options.suggestedName;
      window.zelTestSaved.push(name);
      return {
        kind: 'file',
        name,
        async createWritable() {
          const parts = [];
          return {
            async write(data) { parts.push(data); },
            async close() { await window.zelTestWriteInto(name, await base64(new Blob(parts))); },
            async abort() {},
          };
        },
      };
    };
  });
}
