// The designer's whole job in the GTK window, as a user does it: pointer clicks at the page's
// buttons, keys into the window, the program's menus, boxes and choosers; judged by the window's
// title and pixels, the boxes' texts and the files on disk.
//  - the project's file: Ctrl+S writes the opened file in place with no dialog, Save As starts in
//    its folder, New with unsaved changes offers Save, Open Recent opens the file again;
//  - the glass: its pin table pasted wires it as the example is wired (the same header), the
//    wiring written on the glass, a digit copied and pasted, the picture exported as zel-lcd
//    draws it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, statSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitFor, sleep, findWindow, ROOT, APP_TITLE } from './lib/webdriver.mjs';
import { haveDisplay, xdotool, windowPixels } from './lib/desktop.mjs';
import { probePageLayout, keysInto, mainTitle, withPageProgram } from './lib/routes.mjs';
import { startGroup, endGroup } from '../lib/processes.mjs';

const skip = haveDisplay() ? false : 'needs a display (Xvfb), WebKitWebDriver and a built zel-segview';
const DEMO = join(ROOT, 'examples', 'demo_clock.zlp');
const DEMO_TITLE = 'Demo clock - ZelTool - SegView';
const CLEAN_TITLE = 'ZelTool - SegView';
const BUTTONS = ['imgWireTable', 'imgGenerateHeaderFile', 'showWiring', 'imgExportPicture', 'imgCopy'];
// The pin table's dialog, measured open: its table, at the top of the dialog (how far the
// buttons below it are depends on what the table gives).
const DIALOG = ['pinTableText'];
let layout;
let folder;

before(async () => {
  if (skip) return;
  folder = mkdtempSync(join(tmpdir(), 'zel-job-'));
  layout = await probePageLayout([...BUTTONS, ...DIALOG], {}, "document.getElementById('imgWireTable').click();");
});

after(() => {
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// The project in `file` as saved: its icon records.
const savedIcons = (file) => JSON.parse(JSON.parse(readFileSync(file, 'utf8')).imageListJSON);

// Types `path` into the program's save dialog, once it is there, and accepts it.
async function saveAs(program, from, path) {
  await program.waitForTrace((entry) => entry.window === 'Save File' && !entry.popup, 'the save dialog', { from });
  await keysInto('Save File', 'ctrl+a');
  xdotool('type', '--delay', '5', path);
  xdotool('key', '--clearmodifiers', 'Return');
  // Keys pressed while the dialog is still on the screen would go to it, not to the window.
  await waitFor(() => !findWindow('Save File'), { what: 'the save dialog to close' });
}

// A click at (x, y) of the canvas.
function clickCanvas(page, x, y) {
  const { left, top } = page.places.canvas;
  page.program.click(left + x, top + y + page.offset);
}

test('the project\'s file: Ctrl+S in place, Save As in its folder, New asks to save, Open Recent opens it again', { skip }, async () => {
  const clock = join(folder, 'clock.zlp');
  copyFileSync(DEMO, clock);
  await withPageProgram(folder, layout, async (program, page) => {
    await waitFor(() => mainTitle() === DEMO_TITLE, { what: 'the project from the command line' });
    // Selecting a digit changes nothing of the project.
    clickCanvas(page, 100, 190);
    await sleep(800);
    assert.equal(mainTitle(), DEMO_TITLE, 'a selection leaves no unsaved mark');
    await program.keys('Right');
    await waitFor(() => mainTitle() === `*${DEMO_TITLE}`, { what: 'the unsaved mark' });

    // Ctrl+S: the opened file, written in place, and no dialog.
    let from = program.trace.length;
    const written = statSync(clock).mtimeMs;
    await program.keys('ctrl+s');
    await waitFor(() => statSync(clock).mtimeMs !== written && savedIcons(clock)[0].left === 81, { what: 'clock.zlp written' });
    await waitFor(() => mainTitle() === DEMO_TITLE, { what: 'the mark gone' });
    assert.ok(!program.trace.slice(from).some((entry) => entry.window === 'Save File'), 'no save dialog');

    // Save As starts in the project's folder: a bare name lands there. The desktop's recent list
    // orders its entries by the second they were used: the copy comes a second after the project.
    await sleep(1100);
    from = program.trace.length;
    await program.keys('ctrl+shift+s');
    await saveAs(program, from, 'copy.zlp');
    await waitFor(() => existsSync(join(folder, 'copy.zlp')), { what: 'the copy beside the project' });

    // New with unsaved changes: the program's question; Save writes the project's file (now the
    // copy), then the new project comes.
    await program.keys('Right');
    await waitFor(() => mainTitle() === `*${DEMO_TITLE}`, { what: 'the unsaved mark' });
    from = program.trace.length;
    await program.keys('ctrl+n');
    const question = await page.windowShown(APP_TITLE, from);
    const texts = question.content.map((item) => (item.label ?? item.button ?? '').replace('_', '')).filter(Boolean);
    assert.ok(texts.includes('Save changes to the project "Demo clock" before starting a new project?'), texts.join(' | '));
    assert.ok(['Save', 'Discard', 'Cancel'].every((button) => texts.includes(button)), texts.join(' | '));
    await keysInto(APP_TITLE, 'Return');
    await waitFor(() => mainTitle() === CLEAN_TITLE, { what: 'the new project' });
    assert.equal(savedIcons(join(folder, 'copy.zlp'))[0].left, 82, 'saved before');
    assert.ok(!program.trace.slice(from).some((entry) => entry.window === 'Save File'), 'the project\'s own file: no dialog');

    // Open Recent: the two projects, the newest first; the first opens again, as the project's file.
    from = program.trace.length;
    await program.keys('alt+f');
    await program.waitForTrace((entry) => entry.popup && entry.content.some((item) => item.label === 'Open Recent'), 'the File menu', { from });
    await sleep(800);
    xdotool('key', '--clearmodifiers', 'r');
    const recent = await program.waitForTrace((entry) => entry.popup && entry.content.some((item) => /copy\.zlp/.test(item.label ?? '')),
      'Open Recent', { from });
    assert.deepEqual(recent.content.map((item) => item.label).filter((label) => /\.zlp/.test(label ?? '')), ['copy.zlp', 'clock.zlp']);
    await sleep(800);
    xdotool('key', '--clearmodifiers', 'Return');
    await waitFor(() => mainTitle() === DEMO_TITLE, { what: 'the recent project' });
    await sleep(800);
    clickCanvas(page, 100, 190);
    await sleep(500);
    await program.keys('Left');
    await waitFor(() => mainTitle() === `*${DEMO_TITLE}`, { what: 'the unsaved mark' });
    await program.keys('ctrl+s');
    await waitFor(() => savedIcons(join(folder, 'copy.zlp'))[0].left === 81, { what: 'the recent file written in place' });

    // Nothing unsaved: Ctrl+O goes straight to the chooser.
    from = program.trace.length;
    await waitFor(() => mainTitle() === DEMO_TITLE, { what: 'saved' });
    await program.keys('ctrl+o');
    await page.windowShown('Open File', from);
    assert.ok(!program.trace.slice(from).some((entry) => entry.window === APP_TITLE), 'no question');
    await keysInto('Open File', 'Escape');
  }, { args: [clock] });
});

// How many pixels of the canvas's visible box the screen shows in `rgb` (within 8 a channel).
function canvasPixelsOf(page, rgb) {
  const window = page.program.mainWindow;
  const pixels = windowPixels(window);
  const { left, top, width, height } = page.places.canvas;
  let count = 0;
  for (let y = Math.max(0, top); y < Math.min(top + height, window.height - page.offset); y++) {
    for (let x = Math.max(0, left); x < Math.min(left + width, window.width); x++) {
      if (pixels.at(x, y + page.offset).every((value, c) => Math.abs(value - rgb[c]) <= 8)) count++;
    }
  }
  return count;
}

const LABEL = [0x6A, 0x1B, 0x9A];
const UNWIRED = [0xE5, 0x39, 0x35];
const UNWIRED_PATH = [0xD0, 0xD0, 0xD0];

// A PNG's pixels as RGB bytes, through ImageMagick.
const rgbOf = (file) => execFileSync('convert', [file, '-depth', '8', 'rgb:-'], { maxBuffer: 64 << 20 });

test('the glass: its pin table pasted wires it as the example, the wiring on the glass, a digit copied, the picture exported', { skip }, async () => {
  // The demo without its wiring.
  const file = JSON.parse(readFileSync(DEMO, 'utf8'));
  file.tableJSON = file.tableJSON.replace(/(draggable="true">)[^<]*(<\/td>)/g, '$1$2');
  const unwired = join(folder, 'unwired.zlp');
  writeFileSync(unwired, JSON.stringify(file));
  await withPageProgram(folder, layout, async (program, page) => {
    await waitFor(() => mainTitle() === DEMO_TITLE, { what: 'the project from the command line' });
    await sleep(500);
    // The wiring on the glass: every segment marked unwired.
    page.click('showWiring');
    await waitFor(() => canvasPixelsOf(page, UNWIRED) > 300, { what: 'the unwired marks' });
    assert.equal(canvasPixelsOf(page, LABEL), 0);

    // The demo glass's pin table, copied as from a datasheet, pasted into the dialog, wired.
    const clipboard = startGroup('xclip', ['-quiet', '-selection', 'clipboard', '-i'], { stdio: ['pipe', 'ignore', 'ignore'] });
    try {
      clipboard.stdin.end(readFileSync(join(ROOT, 'examples', 'demo_clock_pins.csv')));
      await sleep(300);
      page.click('imgWireTable');
      await sleep(800);
      page.click('pinTableText');
      await program.keys('ctrl+v');
      await sleep(1000);
    } finally {
      await endGroup(clipboard);
    }
    // From the table to "Wire": past "Load .csv file...".
    await program.keys('Tab', 'Tab', 'Return');
    await waitFor(() => canvasPixelsOf(page, LABEL) > 300 && canvasPixelsOf(page, UNWIRED) === 0,
      { what: 'every segment wired, its COM and SEG written over it' });
    await waitFor(() => mainTitle() === `*${DEMO_TITLE}`, { what: 'the unsaved mark' });

    // The header: byte for byte the example's.
    let from = program.trace.length;
    page.click('imgGenerateHeaderFile');
    await saveAs(program, from, join(folder, 'lcdzone.h'));
    const exampleHeader = spawnSync(process.execPath, [join(ROOT, 'page', 'cli', 'zel-header.mjs'), DEMO], { timeout: 60000 }).stdout;
    await waitFor(() => existsSync(join(folder, 'lcdzone.h')) && readFileSync(join(folder, 'lcdzone.h')).equals(exampleHeader),
      { what: 'the header of the example' });

    // The picture, with the wiring shown no more: zel-lcd's drawing of the glass all lit (every
    // segment is wired, so the designed glass is all black too).
    page.click('showWiring');
    await waitFor(() => canvasPixelsOf(page, LABEL) === 0, { what: 'the wiring hidden' });
    const allLit = Array(12).fill('FFFFFFFF,').join('');
    const lcd = spawnSync(process.execPath, [join(ROOT, 'page', 'cli', 'zel-lcd.mjs'), DEMO, '--words', allLit,
      '--png', join(folder, 'lcd.png'), '--svg', join(folder, 'lcd.svg')], { timeout: 60000, encoding: 'utf8' });
    assert.equal(lcd.status, 0, lcd.stderr);
    for (const name of ['glass.png', 'glass.svg']) {
      from = program.trace.length;
      await program.keys('alt+f');
      await program.waitForTrace((entry) => entry.popup && entry.content.some((item) => item.label === 'Export picture...'), 'the File menu', { from });
      await sleep(300);
      xdotool('key', '--clearmodifiers', 'e');
      await saveAs(program, from, join(folder, name));
      await waitFor(() => existsSync(join(folder, name)) && statSync(join(folder, name)).size > 0, { what: name });
    }
    await sleep(300);
    assert.equal(readFileSync(join(folder, 'glass.svg'), 'utf8'), readFileSync(join(folder, 'lcd.svg'), 'utf8'));
    const [ours, theirs] = [rgbOf(join(folder, 'glass.png')), rgbOf(join(folder, 'lcd.png'))];
    assert.equal(ours.length, 1000 * 500 * 3);
    assert.equal(ours.length, theirs.length);
    let differing = 0;
    for (let at = 0; at < ours.length; at += 3) {
      if (Math.max(...[0, 1, 2].map((c) => Math.abs(ours[at + c] - theirs[at + c]))) > 0) differing++;
    }
    // The page paints with its engine's anti-aliasing, rsvg-convert with cairo's: only outlines'
    // edges differ.
    assert.ok(differing < 5000, `${differing} pixels differ`);

    // A digit copied and pasted at the pointer: one more digit on the screen (grey: not wired),
    // in the saved file.
    const grey = canvasPixelsOf(page, UNWIRED_PATH);
    clickCanvas(page, 100, 190);
    await sleep(300);
    await program.keys('ctrl+c');
    const { left, top } = page.places.canvas;
    xdotool('mousemove', String(program.mainWindow.x + left + 600), String(program.mainWindow.y + top + page.offset + 40));
    await sleep(200);
    await program.keys('ctrl+v');
    await waitFor(() => canvasPixelsOf(page, UNWIRED_PATH) > grey + 200, { what: 'the pasted digit on the screen' });
    from = program.trace.length;
    await program.keys('ctrl+s');
    await waitFor(() => savedIcons(unwired).length === 9, { what: 'the project saved in place' });
    const pasted = savedIcons(unwired)[8];
    assert.deepEqual([pasted.type, pasted.zone], ['IconSeven', 'CLOCK']);
    assert.ok(Math.abs(pasted.left - 600) <= 2 && Math.abs(pasted.top - 40) <= 2, JSON.stringify([pasted.left, pasted.top]));
    assert.ok(!program.trace.slice(from).some((entry) => entry.window === 'Save File'));
  }, { args: [unwired] });
});
