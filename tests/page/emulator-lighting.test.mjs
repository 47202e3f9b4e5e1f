// The emulator view lights the design from the register text of the host's frames: which paths
// light, and when the page redraws (at each frame that changed the text, at once, and never
// between frames).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { designerSuite, openDesigner, pathPoint, pixelOfPath } from './lib/designer.mjs';
import {
  wireDesign, hostWrites, startHost, stopHost, setSwitch, watchTimers, pageTimers, countRenders,
  renderCount, drawnText, pathFills, litPaths, twelveWords, ZERO_WORD,
} from './lib/emulator.mjs';

// One browser and one page server for the file.
const suite = designerSuite();

// Cells chosen around the cases: 02025D1F lights (0,0) (4,0) (0,1) (6,1) (1,2) (1,3) but not
// (5,0) or (1,1); (0,8) holds two paths, its neighbours (1,8) and (0,9) one each.
const DESIGN = [
  { kind: 'IconSeven', at: [40, 40], cells: [[0, 0], [4, 0], [5, 0], [0, 1], [1, 1], [6, 1], [1, 2]] },
  { kind: 'IconBattery', at: [250, 60], cells: [[0, 8], [0, 8], [1, 8], [0, 9]] },
  { kind: 'IconWifi', at: [500, 60], cells: [[1, 3]] },
  { kind: 'IconSquare', at: [700, 60], cells: [[7, 47]] },
  { kind: 'IconCircle', at: [800, 60], cells: [] },
];
const ALL_ASSIGNED = ['Dig_1_A', 'Dig_1_B', 'Dig_1_C', 'Dig_1_D', 'Dig_1_E', 'Dig_1_F', 'Dig_1_G',
  'Dig_2_A', 'Dig_2_B', 'Dig_2_C', 'Dig_2_D', 'Dig_3_A', 'Dig_4_A'];

async function withEmulator(body) {
  const opened = await openDesigner(suite.browser, suite.server);
  try {
    await wireDesign(opened.page, DESIGN);
    await hostWrites(opened.page, { connLost: '', registerValue: '', PIDValue: '' });
    await setSwitch(opened.page, true);
    assert.equal(await drawnText(opened.page), '');
    await body(opened);
    assert.deepEqual(opened.errors, []);
  } finally {
    await opened.context.close();
  }
}

// One frame with the register text `text`: drawn as it arrives.
async function draw(page, text) {
  await hostWrites(page, { registerValue: text });
  assert.equal(await drawnText(page), text);
}

test('each register text lights exactly the paths of its cells', () => withEmulator(async ({ page }) => {
  const cases = [
    ['word 2 = 00000001: COM 0, SEG 8, a cell with two paths', twelveWords({ 2: '00000001' }), ['Dig_2_A', 'Dig_2_B']],
    ['word 0 = 02025D1F', twelveWords({ 0: '02025D1F' }),
      ['Dig_1_A', 'Dig_1_B', 'Dig_1_D', 'Dig_1_F', 'Dig_1_G', 'Dig_3_A']],
    ['the top bit of the last word: COM 7, SEG 47', twelveWords({ 11: '80000000' }), ['Dig_4_A']],
    ['every bit set', 'FFFFFFFF,'.repeat(12), ALL_ASSIGNED],
    ['twelve zero words', twelveWords(), []],
    ['lower-case digits', twelveWords({ 0: '02025d1f' }),
      ['Dig_1_A', 'Dig_1_B', 'Dig_1_D', 'Dig_1_F', 'Dig_1_G', 'Dig_3_A']],
    ['an unreadable word keeps the later words in place', 'XYZ,00000000,00000001,', ['Dig_2_A', 'Dig_2_B']],
    ['words past the twelfth have no cells', ZERO_WORD.repeat(12) + 'FFFFFFFF,'.repeat(3), []],
    ['markup stays text', '<img src=x onerror="document.title=1">,', []],
    ['a very long text', twelveWords({ 2: '00000001' }) + 'FFFFFFFF,'.repeat(20000), ['Dig_2_A', 'Dig_2_B']],
  ];
  for (const [name, text, lit] of cases) {
    // From a fully lit picture, so that a path left over from an earlier case shows.
    await draw(page, 'FFFFFFFF,'.repeat(12) + name);
    await draw(page, text);
    assert.deepEqual(await litPaths(page), lit, name);
    const fills = await pathFills(page);
    for (const [id, fill] of Object.entries(fills)) {
      if (!lit.includes(id)) assert.equal(fill, '#F0F0F0', `${name}: ${id}`);
    }
  }
  assert.equal(await page.title(), 'Seg-tool');
  assert.equal(await page.locator('#registerValue img').count(), 0);
}));

test('the canvas shows the lit paths after one render per changed text', () => withEmulator(async ({ page }) => {
  const pixelAt = (iconIndex, pathIndex) => pixelOfPath(page, iconIndex, pathIndex);
  await countRenders(page);
  // The top and upper-right segments of the digit: COM 0 and COM 4 of SEG 0.
  await draw(page, twelveWords({ 0: '00000001' }));
  assert.equal(await renderCount(page), 1);
  assert.deepEqual(await pixelAt(0, 0), [0, 0, 0]);
  assert.deepEqual(await pixelAt(0, 1), [0xf0, 0xf0, 0xf0]);
  await draw(page, twelveWords({ 0: '00000010' }));
  assert.equal(await renderCount(page), 2);
  assert.deepEqual(await pixelAt(0, 0), [0xf0, 0xf0, 0xf0]);
  assert.deepEqual(await pixelAt(0, 1), [0, 0, 0]);
}));

// Path id → a point well inside the path, in canvas pixels (the canvas moves on the page when
// the views change), for every path of the design.
async function pathPoints(page) {
  const ids = await page.evaluate(() => window.zelPage.project.imageList
    .map((icon, iconIndex) => icon.pathList.map((path, pathIndex) => [path.uuid, iconIndex, pathIndex])).flat());
  const box = await page.evaluate(() => window.zelPage.canvas.lowerCanvasEl.getBoundingClientRect().toJSON());
  const points = {};
  for (const [id, iconIndex, pathIndex] of ids) {
    const { x, y } = await pathPoint(page, iconIndex, pathIndex);
    points[id] = { x: x - box.left, y: y - box.top };
  }
  return points;
}

// Path id → the colour the canvas shows inside it, as "#RRGGBB".
async function drawnColours(page, points) {
  return page.evaluate((points) => {
    const context = window.zelPage.canvas.lowerCanvasEl.getContext('2d');
    const hex = (value) => value.toString(16).toUpperCase().padStart(2, '0');
    return Object.fromEntries(Object.entries(points).map(([id, { x, y }]) => {
      const [r, g, b] = context.getImageData(x, y, 1, 1).data;
      return [id, `#${hex(r)}${hex(g)}${hex(b)}`];
    }));
  }, points);
}

// Icons that change often are drawn differently from icons that rarely change, and each way keeps
// state between redraws; whatever the history, the canvas must show every path's current colour.
test('the canvas shows the current colours after any history of texts and views', () => withEmulator(async ({ page }) => {
  const points = await pathPoints(page);
  const emulatorColours = (lit) => Object.fromEntries(Object.keys(points)
    .map((id) => [id, lit.includes(id) ? '#000000' : '#F0F0F0']));
  const createColours = Object.fromEntries(Object.keys(points)
    .map((id) => [id, ALL_ASSIGNED.includes(id) ? '#000000' : '#D0D0D0']));
  // Word 11 flips the square's path (COM 7, SEG 47) on and off: the digit stays the same.
  const square = (on, digitWord) => twelveWords({ 0: digitWord, 11: on ? '80000000' : '00000000' });
  const quietDigit = Array.from({ length: 10 }, (_, k) => [
    `the square flips (${k + 1}), the digit stays`, () => draw(page, square(k % 2 === 0, '00000011')),
    k % 2 === 0 ? ['Dig_1_A', 'Dig_1_B', 'Dig_4_A'] : ['Dig_1_A', 'Dig_1_B']]);
  const steps = [
    ['the digit lights one path', () => draw(page, square(false, '00000001')), ['Dig_1_A']],
    ['the digit changes again at once', () => draw(page, square(false, '00000011')), ['Dig_1_A', 'Dig_1_B']],
    ...quietDigit,
    ['the digit changes after a quiet while', () => draw(page, square(true, '00000010')), ['Dig_1_B', 'Dig_4_A']],
    ['every segment on', () => draw(page, 'FFFFFFFF,'.repeat(12)), ALL_ASSIGNED],
    ['back to Create Mode', () => setSwitch(page, false), 'create'],
    ['Emulator Mode again, same text', async () => {
      await setSwitch(page, true);
      assert.equal(await drawnText(page), 'FFFFFFFF,'.repeat(12));
    }, ALL_ASSIGNED],
    ['a new text', () => draw(page, square(false, '00000001')), ['Dig_1_A']],
    ['Create Mode and back, text changed meanwhile', async () => {
      await setSwitch(page, false);
      await hostWrites(page, { registerValue: square(true, '00000010') });
      await setSwitch(page, true);
      assert.equal(await drawnText(page), square(true, '00000010'));
    }, ['Dig_1_B', 'Dig_4_A']],
    ['lost view and back', async () => {
      await hostWrites(page, { connLost: 'disconnect' });
      await hostWrites(page, { connLost: '' });
    }, ['Dig_1_B', 'Dig_4_A']],
    ['everything off', () => draw(page, twelveWords()), []],
  ];
  for (const [name, step, lit] of steps) {
    await step();
    const expected = lit === 'create' ? createColours : emulatorColours(lit);
    assert.deepEqual(await drawnColours(page, points), expected, name);
  }
}));

test('a frame that leaves the register text as it is draws nothing and keeps the FPS readout', () => withEmulator(async ({ page }) => {
  const text = twelveWords({ 0: '02025D1F' });
  await draw(page, text);
  const fps = await page.textContent('#fps_value');
  assert.match(fps, /^\d+$/);
  assert.ok(Number(fps) >= 1 && Number(fps) <= 50, fps);
  // A readout the page did not write shows whether it writes again.
  await page.evaluate(() => { document.getElementById('fps_value').textContent = 'kept'; });
  await countRenders(page);
  // The same frame over and over, frames that change only the other texts, and frames without a
  // reading (the host's empty register text before its first one: the page keeps its own).
  await startHost(page, { registerValue: text }, 15);
  await page.waitForTimeout(200);
  assert.ok(await stopHost(page) >= 5);
  for (const texts of [{ PIDValue: '0x00F25841' }, { connLost: 'connected' }, { connLost: '' }, { registerValue: '' }]) {
    await hostWrites(page, texts);
  }
  assert.equal(await renderCount(page), 0);
  assert.equal(await page.textContent('#fps_value'), 'kept');
  assert.equal(await page.textContent('#registerValue'), text);
  assert.equal(await drawnText(page), text);
  assert.deepEqual(await litPaths(page), ['Dig_1_A', 'Dig_1_B', 'Dig_1_D', 'Dig_1_F', 'Dig_1_G', 'Dig_3_A']);
  // A changed text draws once and writes the readout.
  await draw(page, twelveWords());
  assert.equal(await renderCount(page), 1);
  assert.match(await page.textContent('#fps_value'), /^\d+$/);
}));

test('leaving and re-entering Emulator Mode draws the unchanged text at once', () => withEmulator(async ({ page }) => {
  const text = twelveWords({ 2: '00000001' });
  await draw(page, text);
  await setSwitch(page, false);
  assert.equal(await drawnText(page), null);
  // Create colours meanwhile: everything assigned is black again.
  assert.deepEqual(await litPaths(page), ALL_ASSIGNED);
  await countRenders(page);
  await setSwitch(page, true);
  assert.equal(await drawnText(page), text);
  assert.deepEqual(await litPaths(page), ['Dig_2_A', 'Dig_2_B']);
  // Drawn whole, once: the colours are set before the drawing.
  assert.equal(await renderCount(page), 1);
}));

test('no timer runs in the emulator view, whatever the frames and however often the view is entered', () => withEmulator(async ({ page }) => {
  await setSwitch(page, false);
  await watchTimers(page);
  await setSwitch(page, true);
  for (const word of ['00000001', '00000100', '80000000']) {
    await draw(page, twelveWords({ 11: word }));
  }
  // Frames arrive now and again, then stop: between them and after them nothing runs.
  for (const connLost of ['', 'connected']) {
    await startHost(page, { connLost, registerValue: twelveWords({ 11: '80000000' }) }, 15);
    await page.waitForTimeout(150);
    await stopHost(page);
  }
  await page.waitForTimeout(200);
  assert.deepEqual(await litPaths(page), ['Dig_4_A']);
  await setSwitch(page, false);
  await setSwitch(page, true);
  await setSwitch(page, false);
  await setSwitch(page, true);
  await page.waitForTimeout(100);
  assert.deepEqual(await pageTimers(page), { started: [], live: [] });
  // And the view still follows the next frame at once.
  await draw(page, twelveWords({ 0: '00000001' }));
  assert.deepEqual(await litPaths(page), ['Dig_1_A']);
}));
