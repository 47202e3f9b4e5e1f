// The program's own GTK windows (its menu, the About box, message boxes, file choosers) under
// Xvfb, outside the page: the program is started directly (WebDriver would take the page's file
// choosers over and hides the program's standard error), xdotool moves the pointer and presses
// keys, ImageMagick's import reads what a window shows, and the program's window trace
// (ZEL_UI_TRACE: one "zel-ui" JSON line per window shown and per change of the link's look)
// tells the texts an X display keeps to itself.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startGroup, endGroup, exitCodeWithin } from '../../lib/processes.mjs';
import { PROGRAM, waitFor, findWindow, findMainWindow, sleep } from './webdriver.mjs';

export const ABOUT_TITLE = 'About ZelTool - SegView';

export function xdotool(...args) {
  return execFileSync('xdotool', args, { encoding: 'utf8' }).trim();
}

// Presses `keys` in the window titled `title` (or the one `title` finds, when it is a function)
// once it is on the screen: no window manager gives the program's windows the focus. Returns the
// window.
export async function keysInto(title, ...keys) {
  const find = typeof title === 'function' ? title : () => findWindow(title);
  const window = await waitFor(find, { what: `the window "${typeof title === 'function' ? 'found' : title}"` });
  await sleep(250);
  xdotool('windowfocus', '--sync', String(parseInt(window.id, 16)));
  for (const key of keys) {
    xdotool('key', '--clearmodifiers', key);
    await sleep(60);
  }
  return window;
}

// A desktop without any application registered for anything: the system's data folders through
// links, all but the one holding desktop entries. `applications` adds entries of our own (file
// name -> contents) in the user's data folder, `defaults` the user's choices (type -> entry).
export function makeDesktop(folder, applications = {}, defaults = {}) {
  const system = join(folder, 'system-data');
  mkdirSync(system, { recursive: true });
  for (const name of readdirSync('/usr/share')) {
    if (name !== 'applications') symlinkSync(join('/usr/share', name), join(system, name));
  }
  const user = join(folder, 'user-data');
  mkdirSync(join(user, 'applications'), { recursive: true });
  for (const [name, text] of Object.entries(applications)) writeFileSync(join(user, 'applications', name), text);
  mkdirSync(join(folder, 'config'), { recursive: true });
  const choices = Object.entries(defaults).map(([type, entry]) => `${type}=${entry}\n`).join('');
  writeFileSync(join(folder, 'config', 'mimeapps.list'), `[Default Applications]\n${choices}`);
  return { XDG_DATA_DIRS: system, XDG_DATA_HOME: user, XDG_CONFIG_HOME: join(folder, 'config') };
}

export class Program {
  // Starts zel-segview with `args`, its window trace on, a private virtual bus and object folder,
  // and a private folder of the desktop's data (the recent files).
  static async start({ args = [], env = {}, cwd } = {}) {
    const folder = mkdtempSync(join(tmpdir(), 'zel-desktop-'));
    const child = startGroup(PROGRAM, args, {
      cwd,
      env: {
        ...process.env, NO_AT_BRIDGE: '1', GTK_USE_PORTAL: '0', ZEL_UI_TRACE: '1',
        // The desktop's list of recent files of this program alone.
        XDG_DATA_HOME: join(folder, 'data'),
        ZEL_VBUS_DIR: join(folder, 'vbus'), ZEL_OBJECTS_DIR: join(folder, 'objects'), ...env,
      },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    const program = new Program(child, folder);
    try {
      await program.waitForTrace((entry) => entry.window !== undefined && !entry.popup, 'the main window');
      program.mainWindow = await waitFor(() => findMainWindow(), { what: 'the main window' });
      // The pointer comes over the window, as a user's does. (GTK 3.24 showed no tooltip in a
      // modal box when the pointer had not moved over the program's window before the box came.)
      const { x, y, width, height } = program.mainWindow;
      xdotool('mousemove', String(x + Math.floor(width / 2)), String(y + Math.floor(height / 2)));
    } catch (error) {
      await program.close();
      throw error;
    }
    return program;
  }

  constructor(child, folder) {
    this.child = child;
    this.folder = folder;
    this.output = '';
    this.trace = [];
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (chunk) => {
      this.output += chunk;
      const lines = this.output.split('\n');
      this.output = lines.pop();
      for (const line of lines) {
        if (line.startsWith('zel-ui ')) this.trace.push({ at: Date.now(), ...JSON.parse(line.slice(7)) });
      }
    });
  }

  get pid() {
    return this.child.pid;
  }

  // The first trace entry from `index` on that `predicate` accepts.
  waitForTrace(predicate, what, { from = 0, timeoutMs = 10000 } = {}) {
    return waitFor(() => this.trace.slice(from).find(predicate), { what, timeoutMs });
  }

  // Pressing keys in the main window (no window manager gives it the focus). Under Xvfb, with no
  // window manager, the first key the window gets after a dialog or a menu had the keyboard is now
  // and then not passed on to its page (seen under load): a Shift, which does nothing there,
  // takes that place first.
  async keys(...keys) {
    xdotool('windowfocus', '--sync', String(parseInt(this.mainWindow.id, 16)));
    xdotool('key', '--clearmodifiers', 'shift');
    await sleep(200);
    for (const key of keys) xdotool('key', '--clearmodifiers', key);
  }

  // The Help menu, opened with the keyboard.
  async openHelpMenu() {
    const from = this.trace.length;
    await this.keys('alt+h');
    return this.waitForTrace((entry) => entry.popup && entry.content.some((item) => item.label === 'About...'),
      'the Help menu', { from });
  }

  // The About box from the Help menu: its trace entry (`box`), its X window, and its two links:
  // `link` (the text after the OK button, the documentation's address) and `licences` (the text
  // "Licences"), each with its address, its place in the window and a point on the screen over it.
  async openAbout() {
    const from = this.trace.length;
    await this.openHelpMenu();
    await sleep(100);
    xdotool('key', '--clearmodifiers', 'a');
    const box = await this.waitForTrace((entry) => entry.window === ABOUT_TITLE, 'the About box', { from });
    const window = await waitFor(() => findWindow(ABOUT_TITLE), { what: 'the About window' });
    const place = (item, address) => {
      const [x, y, width, height] = item.at;
      return { address, x, y, width, height, screenX: window.x + x + 4, screenY: window.y + y + Math.floor(height / 2) };
    };
    const linkItem = box.content[box.content.findIndex((item) => item.button !== undefined) + 1];
    const link = place(linkItem, linkItem.label);
    // The licences link shows a word; its address is the other one whose look the trace told.
    const addresses = new Set(this.trace.slice(from).filter((entry) => entry.link !== undefined).map((entry) => entry.link));
    addresses.delete(link.address);
    const licencesItem = box.content.find((item) => item.label === 'Licences');
    const licences = licencesItem && place(licencesItem, [...addresses][0]);
    this.aboutLink = link.address;
    return { box, window, link, licences };
  }

  // The look of the link to `address` as last traced (the About box's documentation link unless
  // told).
  linkLook(address = this.aboutLink) {
    return this.trace.filter((entry) => entry.link === address).at(-1);
  }

  // The pointer from elsewhere in the box onto `link` of `about` (it may have been there before
  // the box came), until the link is hovered.
  async hoverLink(about, link = about.link) {
    xdotool('mousemove', String(about.window.x + 5), String(about.window.y + 5));
    await waitFor(() => !this.linkLook(link.address).underline, { what: 'the pointer off the link' });
    const from = this.trace.length;
    xdotool('mousemove', String(link.screenX), String(link.screenY));
    await this.waitForTrace((entry) => entry.link === link.address && entry.underline, 'the hover', { from });
    return from;
  }

  // The tooltip over the link of the About box: the pointer rests on the link, moving by a pixel
  // now and then as a hand does (GTK starts a tooltip's timer on a motion within the widget, and
  // the first motion into a freshly shown box may not count).
  waitForTooltip(text, from) {
    let step = 0;
    return waitFor(() => {
      const tooltip = this.trace.slice(from).find((entry) => entry.popup && entry.content.some((item) => item.label === text));
      if (!tooltip && ++step % 35 === 0) xdotool('mousemove_relative', '--', step % 70 === 0 ? '-1' : '1', '0');
      return tooltip;
    }, { what: 'the tooltip' });
  }

  // A click on `link` of `about`; the trace index from the hover on.
  async clickLink(about, link = about.link) {
    const from = await this.hoverLink(about, link);
    xdotool('click', '1');
    return from;
  }

  // A left click at (`x`, `y`) of the main window.
  click(x, y) {
    xdotool('mousemove', String(this.mainWindow.x + x), String(this.mainWindow.y + y));
    xdotool('click', '1');
  }

  // Resolves once the page is drawn in the main window: the dark text of its header below the menu
  // bar (an X display tells nothing else of a web view). Its controls take keys from then on.
  async waitForPage() {
    await waitFor(() => {
      const pixels = windowPixels(this.mainWindow);
      for (let y = 30; y < 90; y++) {
        for (let x = 0; x < 300; x++) {
          if (pixels.at(x, y).every((value) => value < 80)) return true;
        }
      }
      return false;
    }, { what: 'the page to be drawn', timeoutMs: 20000, intervalMs: 200 });
  }

  // Switches the page to Emulator Mode from the keyboard: its mode switch is the second control,
  // after the project name's button. The header is drawn a moment before the page's script has
  // made its controls focusable.
  async switchMode() {
    await this.waitForPage();
    await sleep(1000);
    await this.keys('Tab', 'Tab', 'space');
  }

  // A left click in the middle of `item` (a traced button or text) of the X window `window`.
  clickItem(window, item) {
    const [x, y, width, height] = item.at;
    xdotool('mousemove', String(window.x + x + Math.floor(width / 2)), String(window.y + y + Math.floor(height / 2)));
    xdotool('click', '1');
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

// The pixels of an X window as { width, height, at(x, y) -> [r, g, b] }.
export function windowPixels(window) {
  const raw = execFileSync('import', ['-window', window.id, '-depth', '8', 'rgb:-'], { maxBuffer: 64 << 20 });
  const width = raw.length / 3 / window.height;
  return {
    width,
    height: window.height,
    at: (x, y) => [...raw.subarray((y * width + x) * 3, (y * width + x) * 3 + 3)],
  };
}

// In the rectangle [x, y, w, h] of `pixels`: how many pixels have exactly `rgb`, and the longest
// horizontal run of pixels that `like` accepts (an underline is one as long as the text).
export function colourFacts(pixels, [x0, y0, w, h], rgb, like) {
  let exact = 0;
  let longestRun = 0;
  for (let y = y0; y < y0 + h; y++) {
    let run = 0;
    for (let x = x0; x < x0 + w; x++) {
      const pixel = pixels.at(x, y);
      if (pixel.every((value, i) => value === rgb[i])) exact++;
      run = like(pixel) ? run + 1 : 0;
      longestRun = Math.max(longestRun, run);
    }
  }
  return { exact, longestRun };
}

export function haveDisplay() {
  return Boolean(process.env.DISPLAY) && existsSync(PROGRAM);
}
