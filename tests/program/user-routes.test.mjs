// The page's file routes as a user takes them in the program: the page's buttons clicked with the
// pointer, the page's questions and messages answered in the program's own message boxes, files
// chosen in the GTK choosers by typing their paths, and judged by what the user sees: the window's
// title, the canvas's pixels on the screen, the boxes' texts, the files written.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, existsSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { waitFor, findWindow, sleep, ROOT, APP_TITLE } from './lib/webdriver.mjs';
import { haveDisplay, xdotool } from './lib/desktop.mjs';
import { probePageLayout, keysInto, mainTitle, closeWindow, withPageProgram, loadProjectThrough } from './lib/routes.mjs';

const skip = haveDisplay() ? false : 'needs a display (Xvfb), WebKitWebDriver and a built zel-segview';
const FIXTURES = join(dirname(fileURLToPath(import.meta.url)), '..', 'page', 'fixtures');
const BUTTONS = ['imgLoadProject', 'imgSaveProject', 'imgSaveProjectAs', 'imgAddSVG', 'imgLoadPinconfig', 'imgGenerateHeaderFile'];
const UNCHANGED = 'The current project is unchanged.';
const WRONG_FORMAT = '檔案格式不符合!';
const NOT_A_PIN_CONFIG = 'This is not a pin-configuration file: its name must end in .cfg.';
let layout;
let folder;

before(async () => {
  if (skip) return;
  folder = mkdtempSync(join(tmpdir(), 'zel-routes-'));
  for (const name of ['demo_clock.zlp', 'wifi_sign.svg', 'demo_board.cfg']) copyFileSync(join(ROOT, 'examples', name), join(folder, name));
  writeFileSync(join(folder, 'broken.zlp'), '{ "projectName": ');
  writeFileSync(join(folder, 'notes.txt'), 'not a project');
  copyFileSync(join(FIXTURES, 'broken.svg'), join(folder, 'broken.svg'));
  layout = await probePageLayout(BUTTONS);
});

after(() => {
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// Runs `steps` with the program started in the test's folder.
const withProgram = (steps) => withPageProgram(folder, layout, steps);

// "Load project" of `file` in the test's folder, with nothing unsaved: no question first.
async function loadProject(program, page, file) {
  await loadProjectThrough(page, join(folder, file));
}

// Saves through the page's `button` and the save dialog, under `file` in the test's folder.
async function saveThrough(program, page, button, file) {
  const from = program.trace.length;
  page.click(button);
  await page.windowShown('Save File', from);
  await keysInto('Save File', 'ctrl+a');
  xdotool('type', '--delay', '5', join(folder, file));
  xdotool('key', '--clearmodifiers', 'Return');
  await waitFor(() => existsSync(join(folder, file)) && readFileSync(join(folder, file)).length > 0, { what: `${file} written` });
  await waitFor(() => !findWindow('Save File'), { what: 'the save dialog to close' });
  return readFileSync(join(folder, file));
}

test('Load project through its button and the program\'s chooser: the demo is drawn and named in the title', { skip }, async () => {
  await withProgram(async (program, page) => {
    const empty = page.darkCanvasPixels();
    await loadProject(program, page, 'demo_clock.zlp');
    await waitFor(() => mainTitle() === 'Demo clock - ZelTool - SegView', { what: 'the title with the project' });
    await waitFor(() => page.darkCanvasPixels() > empty + 1000, { what: 'the demo drawn on the screen' });
  });
});

test('files the page refuses say why in the program\'s box, and the project stays as it was', { skip }, async () => {
  const cases = [
    { file: 'broken.zlp', says: ['This project file cannot be read', UNCHANGED] },
    { file: 'notes.txt', says: [WRONG_FORMAT] },
  ];
  await withProgram(async (program, page) => {
    for (const { file, says } of cases) {
      await loadProject(program, page, file);
      const text = await page.message(program.trace.length - 1);
      for (const part of says) assert.ok(text.includes(part), `${file}: "${text}" says ${part}`);
      assert.equal(mainTitle(), 'ZelTool - SegView', `${file}: nothing changed`);
    }
    // A picture that is no SVG outline, a pin configuration that is none.
    for (const { button, file, says } of [
      { button: 'imgAddSVG', file: 'broken.svg', says: WRONG_FORMAT },
      { button: 'imgLoadPinconfig', file: 'notes.txt', says: NOT_A_PIN_CONFIG },
    ]) {
      const from = program.trace.length;
      page.click(button);
      await page.windowShown('Open File', from);
      await page.choose(join(folder, file));
      assert.equal(await page.message(from), says);
      assert.equal(mainTitle(), 'ZelTool - SegView', `${file}: nothing changed`);
    }
  });
});

test('Save project as and load it back: the same file, the title without the unsaved mark', { skip }, async () => {
  await withProgram(async (program, page) => {
    await loadProject(program, page, 'demo_clock.zlp');
    await waitFor(() => mainTitle() === 'Demo clock - ZelTool - SegView', { what: 'the demo' });
    const saved = await saveThrough(program, page, 'imgSaveProjectAs', 'again.zlp');
    assert.deepEqual(JSON.parse(saved), JSON.parse(readFileSync(join(folder, 'demo_clock.zlp'))));
    await loadProject(program, page, 'again.zlp');
    await sleep(500);
    assert.equal(mainTitle(), 'Demo clock - ZelTool - SegView');
  });
});

test('Load SVG and Load PinConfig through their choosers change the project, and it saves with them', { skip }, async () => {
  await withProgram(async (program, page) => {
    let from = program.trace.length;
    page.click('imgAddSVG');
    await page.windowShown('Open File', from);
    await page.choose(join(folder, 'wifi_sign.svg'));
    await waitFor(() => mainTitle() === '*Project Name - ZelTool - SegView', { what: 'the unsaved mark' });
    from = program.trace.length;
    page.click('imgLoadPinconfig');
    await page.windowShown('Open File', from);
    await page.choose(join(folder, 'demo_board.cfg'));
    await sleep(500);
    const saved = JSON.parse(await saveThrough(program, page, 'imgSaveProject', 'with-files.zlp'));
    assert.match(JSON.stringify(saved), /wifi_sign/);
    assert.equal(saved.pinConfigText, readFileSync(join(folder, 'demo_board.cfg'), 'utf8'));
    await waitFor(() => mainTitle() === 'ZelTool - SegView', { what: 'the title without the mark' });
  });
});

test('Generate header writes the header through the save dialog', { skip }, async () => {
  await withProgram(async (program, page) => {
    const header = await saveThrough(program, page, 'imgGenerateHeaderFile', 'lcdzone.h');
    assert.deepEqual(header, readFileSync(join(FIXTURES, 'headers', 'empty-orca.h')));
  });
});

// Closing the window with unsaved changes: the program's question, answered with `answer`.
async function closeWithChanges(program, page, answer) {
  let from = program.trace.length;
  page.click('imgAddSVG');
  await page.windowShown('Open File', from);
  await page.choose(join(folder, 'wifi_sign.svg'));
  await waitFor(() => mainTitle()?.startsWith('*'), { what: 'the unsaved mark' });
  from = program.trace.length;
  closeWindow(program);
  const question = await page.windowShown(APP_TITLE, from);
  const texts = question.content.map((item) => item.label ?? item.button).filter(Boolean);
  assert.ok(texts.some((text) => text.startsWith('Save changes to the project "Project Name"')), texts.join(' | '));
  assert.ok(['Close without Saving', 'Cancel', 'Save'].every((button) => texts.some((text) => text.replace('_', '') === button)),
    texts.join(' | '));
  await keysInto(APP_TITLE, answer);
}

test('closing with unsaved changes asks first: Cancel keeps the window, Close without Saving ends', { skip }, async () => {
  await withProgram(async (program, page) => {
    await closeWithChanges(program, page, 'Escape');
    await sleep(500);
    assert.equal(await program.ended(500), undefined, 'the program still runs');
    assert.ok(mainTitle()?.startsWith('*'));
    closeWindow(program);
    await keysInto(APP_TITLE, 'alt+w');
    assert.equal(await program.ended(5000), 0);
  });
});

test('closing with unsaved changes and choosing Save writes the project, then ends', { skip }, async () => {
  await withProgram(async (program, page) => {
    await closeWithChanges(program, page, 'Return');
    await page.windowShown('Save File', program.trace.length - 1);
    await keysInto('Save File', 'ctrl+a');
    xdotool('type', '--delay', '5', join(folder, 'on-close.zlp'));
    xdotool('key', '--clearmodifiers', 'Return');
    assert.equal(await program.ended(10000), 0);
    assert.match(readFileSync(join(folder, 'on-close.zlp'), 'utf8'), /wifi_sign/);
  });
});

test('a window without unsaved changes closes without a question; SIGTERM never asks', { skip }, async () => {
  await withProgram(async (program) => {
    closeWindow(program);
    assert.equal(await program.ended(5000), 0);
  });
  await withProgram(async (program, page) => {
    const from = program.trace.length;
    page.click('imgAddSVG');
    await page.windowShown('Open File', from);
    await page.choose(join(folder, 'wifi_sign.svg'));
    await waitFor(() => mainTitle()?.startsWith('*'), { what: 'the unsaved mark' });
    process.kill(program.pid, 'SIGTERM');
    assert.equal(await program.ended(5000), 0);
  });
});

test('editing by pointer and keys: a digit clicked and deleted goes from the screen, Ctrl+Z brings it back', { skip }, async () => {
  await withProgram(async (program, page) => {
    await loadProject(program, page, 'demo_clock.zlp');
    await waitFor(() => page.darkCanvasPixels() > 1000, { what: 'the demo drawn on the screen' });
    await sleep(500);
    const whole = page.darkCanvasPixels();
    // The first digit of the demo stands at (80, 150) of the canvas.
    const { left, top } = layout.places.canvas;
    page.program.click(left + 100, top + 190 + page.offset);
    await sleep(300);
    await program.keys('Delete');
    await waitFor(() => page.darkCanvasPixels() < whole - 100, { what: 'the digit gone from the screen' });
    await program.keys('ctrl+z');
    await waitFor(() => Math.abs(page.darkCanvasPixels() - whole) < whole / 50, { what: 'the digit back on the screen' });
    await sleep(300);
    await waitFor(() => mainTitle() === 'Demo clock - ZelTool - SegView', { what: 'the title without the mark: undone is as loaded' });
  });
});
