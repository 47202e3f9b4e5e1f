// The browser window (`zel-segview --browser`) as a user takes it, in Chromium: the page from the
// address the program printed, its file routes through the browser's own choosers and saves, the
// About panel, the close prompt, a second tab, the program ending with its tab; and the server's
// guard as seen from outside: the token, the Host, the loopback interface.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync, existsSync } from 'node:fs';
import { execFileSync, spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { request } from 'node:http';
import {
  BrowserWindowProgram, launchBrowser, openWindow, chooseThrough, darkCanvasPixels, pickerSavingTo, pickerOpening,
  pickerSavingInto, withoutPicker, haveBrowserWindow, waitFor, sleep, MAIN_TITLE,
} from './lib/browser-window.mjs';
import { ROOT } from './lib/webdriver.mjs';
import { privateFilePickers } from '../page/lib/browser.mjs';
import { makeDesktop } from './lib/desktop.mjs';

const skip = haveBrowserWindow() ? false : 'needs a built zel-segview and Debian\'s chromium';
const FIXTURES = join(dirname(fileURLToPath(import.meta.url)), '..', 'page', 'fixtures');
let browser;
let folder;

before(async () => {
  if (skip) return;
  browser = await launchBrowser();
  folder = mkdtempSync(join(tmpdir(), 'zel-browser-routes-'));
  for (const name of ['demo_clock.zlp', 'wifi_sign.svg', 'demo_board.cfg']) copyFileSync(join(ROOT, 'examples', name), join(folder, name));
  writeFileSync(join(folder, 'broken.zlp'), '{ "projectName": ');
});

after(async () => {
  await browser?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// Runs `steps(program, window)` with the program started and its page open; ends both.
async function withWindow(steps, { args = [], prepare, answerDialog } = {}) {
  const program = await BrowserWindowProgram.start({ args, cwd: folder });
  try {
    const window = await openWindow(browser, program.address, { prepare, answerDialog });
    try {
      await steps(program, window);
    } finally {
      await window.context.close();
    }
  } finally {
    await program.close();
  }
}

test('the page comes from the printed address; the About panel shows the version, the documentation and the licences', { skip }, async () => {
  await withWindow(async (program, { page, errors }) => {
    assert.match(program.address, /^http:\/\/127\.0\.0\.1:\d+\/\?token=[0-9a-f]{32}$/);
    assert.equal(new URL(page.url()).search, '', 'the token leaves the address bar');
    assert.equal(await page.title(), MAIN_TITLE);
    await page.click('#aboutButton');
    await page.locator('#aboutPanel').waitFor();
    assert.equal(await page.textContent('#aboutPanelCaption'), 'About ZelTool - SegView');
    assert.equal(await page.textContent('#aboutVersion'), 'Version 1.05');
    const link = await page.getAttribute('#aboutLink', 'href');
    const documentation = await page.context().request.get(new URL(link, page.url()).href);
    assert.equal(documentation.status(), 200);
    assert.match(await documentation.text(), /<h1>ZelTool - SegView<\/h1>/);
    // "Licences" opens the licences page in a tab of its own, served by the program.
    assert.equal(await page.textContent('#aboutLicences'), 'Licences');
    const [licences] = await Promise.all([page.waitForEvent('popup'), page.click('#aboutLicences')]);
    await licences.waitForLoadState();
    assert.equal(await licences.textContent('h1'), 'Licences');
    const notices = await licences.textContent('body');
    assert.match(notices, /No licence has been granted for this software yet\./);
    assert.match(notices, /fabric \d+\.\d+\.\d+/);
    assert.match(notices, /Boost Software License/);
    await licences.close();
    await page.click('#aboutOk');
    await page.locator('#aboutPanel').waitFor({ state: 'detached' });
    assert.deepEqual(errors, []);
  });
});

test('Load project through its button and the browser\'s file picker: the demo is drawn and named in the title', { skip }, async () => {
  await withWindow(async (program, { page, dialogs }) => {
    const empty = await darkCanvasPixels(page);
    await page.click('#imgLoadProject');
    await waitFor(async () => (await page.title()) === `Demo clock - ${MAIN_TITLE}`, { what: 'the title with the project' });
    await waitFor(async () => (await darkCanvasPixels(page)) > empty + 1000, { what: 'the demo drawn' });
    assert.deepEqual(dialogs, [], 'nothing unsaved: nothing asked');
  }, { prepare: (page) => pickerOpening(page, join(folder, 'demo_clock.zlp')) });
});

test('a project named on the command line opens with the page; a refused file says why in the browser\'s dialog', { skip }, async () => {
  await withWindow(async (program, { page }) => {
    await waitFor(async () => (await page.title()) === `Demo clock - ${MAIN_TITLE}`, { what: 'the project from the command line' });
  }, { args: ['demo_clock.zlp'] });
  await withWindow(async (program, { page, dialogs }) => {
    await page.click('#imgLoadProject');
    await waitFor(() => dialogs.some((dialog) => dialog.type === 'alert'), { what: 'the message' });
    assert.match(dialogs.find((dialog) => dialog.type === 'alert').message, /This project file cannot be read/);
    assert.equal(await page.title(), MAIN_TITLE, 'nothing changed');
  }, { prepare: (page) => pickerOpening(page, join(folder, 'broken.zlp')) });
});

test('SVG and PinConfig through the chooser; Save writes the project in place, a second time without asking', { skip }, async () => {
  const target = join(folder, 'in-place.zlp');
  await withWindow(async (program, { page }) => {
    await chooseThrough(page, 'imgAddSVG', join(folder, 'wifi_sign.svg'));
    await waitFor(async () => (await page.title()) === `*Project Name - ${MAIN_TITLE}`, { what: 'the unsaved mark' });
    await page.click('#imgSaveProject');
    await waitFor(() => existsSync(target), { what: 'the project written' });
    assert.match(readFileSync(target, 'utf8'), /wifi_sign/);
    await waitFor(async () => (await page.title()) === MAIN_TITLE, { what: 'the title without the mark' });

    // Another change, Ctrl+S: the same file again, without a second question.
    await chooseThrough(page, 'imgLoadPinconfig', join(folder, 'demo_board.cfg'));
    await waitFor(async () => (await page.title()).startsWith('*'), { what: 'the unsaved mark' });
    rmSync(target);
    await page.keyboard.press('Control+s');
    await waitFor(() => existsSync(target), { what: 'the project written again' });
    const saved = JSON.parse(readFileSync(target, 'utf8'));
    assert.match(JSON.stringify(saved), /wifi_sign/);
    assert.equal(saved.pinConfigText, readFileSync(join(folder, 'demo_board.cfg'), 'utf8'));
    assert.equal(await page.evaluate(() => window.zelTestPickerCalls), 1);
    await waitFor(async () => (await page.title()) === MAIN_TITLE, { what: 'the title without the mark' });
  }, { prepare: (page) => pickerSavingTo(page, target) });
});

test('without file pickers, Load is the browser\'s chooser, Save and Generate header are downloads of the files the designer writes', { skip }, async () => {
  await withWindow(async (program, { page }) => {
    await chooseThrough(page, 'imgLoadProject', join(folder, 'demo_clock.zlp'));
    await waitFor(async () => (await page.title()) === `Demo clock - ${MAIN_TITLE}`, { what: 'the project from the chooser' });
    await page.click('#imgCreateProject');
    await waitFor(async () => (await page.title()) === MAIN_TITLE, { what: 'a new project' });
    const [project] = await Promise.all([page.waitForEvent('download'), page.click('#imgSaveProject')]);
    assert.equal(project.suggestedFilename(), 'Project Name.zlp');
    await project.saveAs(join(folder, 'downloaded.zlp'));
    assert.equal(JSON.parse(readFileSync(join(folder, 'downloaded.zlp'), 'utf8')).projectName, 'Project Name');
    const [header] = await Promise.all([page.waitForEvent('download'), page.click('#imgGenerateHeaderFile')]);
    await header.saveAs(join(folder, 'lcdzone.h'));
    assert.deepEqual(readFileSync(join(folder, 'lcdzone.h')), readFileSync(join(FIXTURES, 'headers', 'empty-orca.h')));
  }, { prepare: withoutPicker });
});

test('closing the tab with unsaved changes asks first; without changes, and once the tab is gone, the program ends', { skip }, async () => {
  const program = await BrowserWindowProgram.start({ cwd: folder });
  try {
    const { page, context, dialogs } = await openWindow(browser, program.address, { answerDialog: (dialog) => dialog.dismiss() });
    await chooseThrough(page, 'imgAddSVG', join(folder, 'wifi_sign.svg'));
    await waitFor(async () => (await page.title()).startsWith('*'), { what: 'the unsaved mark' });
    await page.close({ runBeforeUnload: true });
    await waitFor(() => dialogs.some((dialog) => dialog.type === 'beforeunload'), { what: 'the close prompt' });
    assert.equal(page.isClosed(), false, 'the tab stays when the prompt is answered "stay"');
    assert.equal(await program.ended(500), undefined);
    await context.close();
    const waited = Date.now();
    assert.equal(await program.ended(15000), 0, 'the program ends once its page is gone');
    assert.ok(Date.now() - waited >= 3000, 'not before a reload could have come back');
  } finally {
    await program.close();
  }
});

test('a second tab is told the program is open elsewhere; the first one goes on', { skip }, async () => {
  await withWindow(async (program, { page, context }) => {
    const second = await context.newPage();
    await second.goto(new URL('/', program.address).href);
    await second.locator('#elsewhereNotice').waitFor({ timeout: 10000 });
    assert.match(await second.textContent('#elsewhereNotice'), /open in another tab or window/);
    await page.click('#imgLoadProject');
    await waitFor(async () => (await page.title()) === `Demo clock - ${MAIN_TITLE}`, { what: 'the first tab at work' });
  }, { prepare: (page) => pickerOpening(page, join(folder, 'demo_clock.zlp')) });
});

// One HTTP request to the program with the given Host and cookie: its status.
function statusOf(port, path, headers = {}) {
  return new Promise((resolve, reject) => {
    request({ host: '127.0.0.1', port, path, headers: { host: `127.0.0.1:${port}`, ...headers } }, (response) => {
      response.resume();
      resolve(response.statusCode);
    }).on('error', reject).end();
  });
}

test('the program answers only the browser that opened its address, on the loopback interface only', { skip }, async () => {
  const program = await BrowserWindowProgram.start({});
  try {
    const { port, searchParams } = new URL(program.address);
    const token = searchParams.get('token');
    const cases = [
      ['no token', '/', {}, 403],
      ['a wrong token', `/?token=${'0'.repeat(32)}`, {}, 403],
      ['a shortened token', `/?token=${token.slice(0, 31)}`, {}, 403],
      ['a foreign Host', `/?token=${token}`, { host: `attacker.example:${port}` }, 421],
      ['localhost as Host', `/?token=${token}`, { host: `localhost:${port}` }, 421],
      ['a foreign Origin', `/?token=${token}`, { origin: 'http://attacker.example' }, 403],
      ['the script without the cookie', '/1009', {}, 403],
      ['the token', `/?token=${token}`, {}, 200],
    ];
    for (const [name, path, headers, status] of cases) assert.equal(await statusOf(port, path, headers), status, name);
    const listening = readFileSync('/proc/net/tcp', 'utf8').split('\n').filter((line) => line.includes(`:${Number(port).toString(16).toUpperCase().padStart(4, '0')} 00000000:0000 0A`));
    assert.deepEqual(listening.map((line) => line.trim().split(/\s+/)[1].split(':')[0]), ['0100007F'], 'only 127.0.0.1 listens');
    assert.equal(readFileSync('/proc/net/tcp6', 'utf8').includes(`:${Number(port).toString(16).toUpperCase().padStart(4, '0')} `), false);
  } finally {
    await program.close();
  }
});

test('without --no-open the program opens the page with the desktop\'s handler, its token in a private file only', { skip }, async () => {
  const desktopFolder = mkdtempSync(join(tmpdir(), 'zel-desktop-'));
  const openedList = join(desktopFolder, 'opened.txt');
  const handler = join(desktopFolder, 'record-browser');
  writeFileSync(handler, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${openedList}'\n`, { mode: 0o755 });
  const env = makeDesktop(desktopFolder, {
    'zel-test-browser.desktop': `[Desktop Entry]\nType=Application\nName=Test browser\nExec=${handler} %u\nMimeType=text/html;\n`,
  }, { 'text/html': 'zel-test-browser.desktop' });
  const program = await BrowserWindowProgram.start({ open: true, env });
  try {
    await waitFor(() => existsSync(openedList) && readFileSync(openedList, 'utf8').includes('\n'), { what: 'the browser asked to open the page' });
    // The handler gets the forwarding page's file (as its address or, for a handler that takes
    // paths, as a path).
    const opened = readFileSync(openedList, 'utf8').trim();
    assert.doesNotMatch(opened, /token/, 'the token stands on no command line');
    const file = opened.startsWith('file:') ? fileURLToPath(opened) : opened;
    const uri = pathToFileURL(file).href;
    assert.equal(statSync(file).mode & 0o777, 0o600);
    assert.equal(statSync(dirname(file)).mode & 0o777, 0o700);
    assert.equal(program.output, '', 'nothing on standard output');
    // The browser follows the forwarding page to the program.
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(uri);
    await page.locator('#aboutButton').waitFor({ timeout: 15000 });
    await waitFor(() => !existsSync(file), { what: 'the forwarding page removed once the page has come' });
    await context.close();
  } finally {
    await program.close();
    rmSync(desktopFolder, { recursive: true, force: true });
  }
});

// Pixels of the canvas, as the browser shows it on the screen, in `rgb` (within 8 a channel).
async function canvasPixelsOf(page, rgb) {
  const shot = await page.locator('#canvasDiv canvas').first().screenshot();
  const decoder = await page.context().newPage();
  try {
    return await decoder.evaluate(async ([base64, rgb]) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
      const { data } = canvas.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height);
      let count = 0;
      for (let i = 0; i < data.length; i += 4) if ([0, 1, 2].every((c) => Math.abs(data[i + c] - rgb[c]) <= 8)) count++;
      return count;
    }, [shot.toString('base64'), rgb]);
  } finally {
    await decoder.close();
  }
}

// A click at (x, y) of the canvas.
async function clickCanvas(page, x, y) {
  const box = await page.locator('.upper-canvas').boundingBox();
  await page.mouse.click(box.x + x, box.y + y);
}

const savedIcons = (file) => JSON.parse(JSON.parse(readFileSync(file, 'utf8')).imageListJSON);

test('the project\'s file and the glass in the browser window: Ctrl+S in place, a selection unmarked, New asks, the pin table pasted, the wiring shown, a digit pasted, the picture exported', { skip }, async () => {
  // The demo without its wiring, opened through the browser's file picker.
  const demo = JSON.parse(readFileSync(join(ROOT, 'examples', 'demo_clock.zlp'), 'utf8'));
  demo.tableJSON = demo.tableJSON.replace(/(draggable="true">)[^<]*(<\/td>)/g, '$1$2');
  const unwired = join(folder, 'unwired.zlp');
  writeFileSync(unwired, JSON.stringify(demo));
  const title = `Demo clock - ${MAIN_TITLE}`;
  await withWindow(async (program, { page, context, dialogs }) => {
    await page.click('#imgLoadProject');
    await waitFor(async () => (await page.title()) === title, { what: 'the project' });
    await sleep(300);
    await clickCanvas(page, 100, 190);
    await sleep(500);
    assert.equal(await page.title(), title, 'a selection leaves no unsaved mark');

    // The pin table, copied as from a datasheet, pasted into its dialog, wired.
    await context.grantPermissions(['clipboard-read', 'clipboard-write']);
    await page.evaluate((text) => navigator.clipboard.writeText(text), readFileSync(join(ROOT, 'examples', 'demo_clock_pins.csv'), 'utf8'));
    await page.click('#imgWireTable');
    await page.click('#pinTableText');
    await page.keyboard.press('Control+V');
    await waitFor(async () => /38 names wire 39 segments/.test(await page.textContent('#pinTablePreview')), { what: 'the preview' });
    await page.click('#pinTableWire');
    await waitFor(async () => (await page.title()) === `*${title}`, { what: 'the unsaved mark' });
    // The wiring on the glass.
    await page.click('#showWiring');
    await waitFor(async () => (await canvasPixelsOf(page, [0x6A, 0x1B, 0x9A])) > 300, { what: 'the COM and SEG on the glass' });
    assert.equal(await canvasPixelsOf(page, [0xE5, 0x39, 0x35]), 0, 'nothing unwired');
    await page.click('#showWiring');

    // Ctrl+S: the opened file, in place, no save picker.
    await page.keyboard.press('Control+S');
    await waitFor(() => readFileSync(unwired, 'utf8').includes('Dig_5_A\\nDig_6_A'), { what: 'the wiring written in place' });
    await waitFor(async () => (await page.title()) === title, { what: 'the mark gone' });
    assert.deepEqual(await page.evaluate(() => window.zelTestSaved), []);
    assert.equal(await page.textContent('#confirmation'), 'Saved as unwired.zlp');

    // The header and the pictures, through the save picker.
    await page.evaluate(() => window.zelTestSaveAs.push('lcdzone.h', 'glass.svg', 'glass.png'));
    await page.click('#imgGenerateHeaderFile');
    const header = spawnSync(process.execPath, [join(ROOT, 'page', 'cli', 'zel-header.mjs'), join(ROOT, 'examples', 'demo_clock.zlp')], { timeout: 60000 }).stdout;
    await waitFor(() => existsSync(join(folder, 'lcdzone.h')) && readFileSync(join(folder, 'lcdzone.h')).equals(header), { what: 'the example\'s header' });
    await page.click('#imgExportPicture');
    await waitFor(() => existsSync(join(folder, 'glass.svg')), { what: 'the SVG' });
    await page.click('#imgExportPicture');
    await waitFor(() => existsSync(join(folder, 'glass.png')), { what: 'the PNG' });
    const lcd = spawnSync(process.execPath, [join(ROOT, 'page', 'cli', 'zel-lcd.mjs'), unwired, '--words', Array(12).fill('FFFFFFFF,').join(''),
      '--svg', join(folder, 'lcd.svg'), '--png', join(folder, 'lcd.png')], { timeout: 60000, encoding: 'utf8' });
    assert.equal(lcd.status, 0, lcd.stderr);
    assert.equal(readFileSync(join(folder, 'glass.svg'), 'utf8'), readFileSync(join(folder, 'lcd.svg'), 'utf8'));
    const [ours, theirs] = [join(folder, 'glass.png'), join(folder, 'lcd.png')].map((file) =>
      execFileSync('convert', [file, '-depth', '8', 'rgb:-'], { maxBuffer: 64 << 20 }));
    assert.equal(ours.length, theirs.length);
    let differing = 0;
    for (let at = 0; at < ours.length; at += 3) if ([0, 1, 2].some((c) => ours[at + c] !== theirs[at + c])) differing++;
    assert.ok(differing < 5000, `${differing} pixels differ (anti-aliased edges)`);

    // A digit copied and pasted at the pointer.
    await clickCanvas(page, 100, 190);
    await page.keyboard.press('Control+C');
    const box = await page.locator('.upper-canvas').boundingBox();
    await page.mouse.move(box.x + 600, box.y + 40);
    await page.keyboard.press('Control+V');
    await waitFor(async () => (await page.title()) === `*${title}`, { what: 'the pasted digit' });
    // New with unsaved changes: the page's question; Save writes the project's file first.
    await page.click('#imgCreateProject');
    await page.locator('#saveQuestion').waitFor();
    assert.match(await page.textContent('#saveQuestionText'), /^Save changes to the project "Demo clock" before starting a new project\?$/);
    await page.click('#saveQuestionSave');
    await waitFor(async () => (await page.title()) === MAIN_TITLE, { what: 'the new project' });
    const pasted = savedIcons(unwired)[8];
    assert.deepEqual([pasted.type, pasted.zone, Math.round(pasted.left), Math.round(pasted.top)], ['IconSeven', 'CLOCK', 600, 40]);
    assert.deepEqual(dialogs, []);
  }, { prepare: async (page) => {
    await pickerOpening(page, unwired);
    await pickerSavingInto(page, folder);
  } });
});

test('Recent lists the projects opened and saved through the file pickers, and opens one again', { skip }, async () => {
  await withWindow(async (program, { page }) => {
    // The project as a file of the browser's own (a headless browser shows no picker: the
    // pickers hand out files of the browser's private file system).
    await page.evaluate(async (text) => {
      const file = await (await navigator.storage.getDirectory()).getFileHandle('demo_clock.zlp', { create: true });
      const stream = await file.createWritable();
      await stream.write(text);
      await stream.close();
      window.zelTestOpen = 'demo_clock.zlp';
    }, readFileSync(join(ROOT, 'examples', 'demo_clock.zlp'), 'utf8'));
    await page.click('#imgLoadProject');
    await waitFor(async () => (await page.title()) === `Demo clock - ${MAIN_TITLE}`, { what: 'the project' });
    await page.click('#imgSaveProjectAs');
    await waitFor(async () => (await page.evaluate(() => window.zelTestPicks.save)) === 1, { what: 'saved as' });
    await page.click('#imgCreateProject');
    await waitFor(async () => (await page.title()) === MAIN_TITLE, { what: 'a new project' });
    await page.click('#recentButton');
    await page.locator('#recentProjects').waitFor();
    assert.deepEqual(await page.locator('#recentProjects .recentList button').allTextContents(), ['Demo clock.zlp', 'demo_clock.zlp']);
    await page.click('#recentProject1');
    await waitFor(async () => (await page.title()) === `Demo clock - ${MAIN_TITLE}`, { what: 'the recent project' });
    assert.deepEqual(await page.evaluate(() => window.zelTestPicks), { open: 1, save: 1 });
  }, { prepare: (page) => page.addInitScript(privateFilePickers) });
});
