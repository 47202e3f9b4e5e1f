// The page's faces in Emulator Mode: the lost view and the way back, the connected chip with its
// warning, and the return to Create Mode with everything editable again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  designerSuite, openDesigner, pressPath, pathPoint, pixelOfPath, selection, icons,
} from './lib/designer.mjs';
import {
  wireDesign, hostWrites, startHost, stopHost, setSwitch, watchTimers, pageTimers, countRenders,
  renderCount, drawnText, litPaths, pathFills, shownElements, twelveWords,
} from './lib/emulator.mjs';

// One browser and one page server for the file.
const suite = designerSuite();

const DESIGN = [
  { kind: 'IconSeven', at: [40, 40], cells: [[0, 0], [1, 0], null, null, null, null, null] },
  { kind: 'IconWifi', at: [300, 60], cells: [[0, 1]] },
];

const CREATE_VIEW = ['canvasDiv', 'table', 'table_note', 'toolbarProject', 'toolbarCanvas', 'canvasSetting',
  'SVGSetting', 'seriesList', 'PIDList', 'info'];
const EMULATOR_VIEW = ['canvasDiv', 'fps', 'connectedPIDLabel'];
const LOST_VIEW = ['connLostMSG', 'connectedPIDLabel'];

async function withDesign(body) {
  const opened = await openDesigner(suite.browser, suite.server);
  try {
    await wireDesign(opened.page, DESIGN);
    await body(opened);
    assert.deepEqual(opened.errors, []);
  } finally {
    await opened.context.close();
  }
}

test('lost view while the host reports no connection, and back with the last colours', () => withDesign(async ({ page }) => {
  await watchTimers(page);
  // "disconnect" frames every 100 ms, in Create Mode too (the host itself sends a frame only when
  // it changed: the same frame again must change nothing either).
  await startHost(page, { connLost: 'disconnect', PIDValue: '' }, 100);
  await page.waitForTimeout(250);
  assert.deepEqual(await shownElements(page), CREATE_VIEW);
  await setSwitch(page, true);
  await page.waitForTimeout(250);
  assert.deepEqual(await shownElements(page), LOST_VIEW);
  assert.equal(await page.isVisible('text=Connection Lost.'), true);
  await stopHost(page);

  // Connected: the canvas returns with the register text drawn, as the frame arrives.
  const text = twelveWords({ 0: '00000001' });
  await hostWrites(page, { connLost: '', registerValue: text, PIDValue: '0x00F25841' });
  assert.equal(await drawnText(page), text);
  assert.deepEqual(await shownElements(page), EMULATOR_VIEW);
  assert.deepEqual(await litPaths(page), ['Dig_1_A']);

  // Lost again: the canvas goes, keeping its colours for the return.
  await hostWrites(page, { connLost: 'disconnect', PIDValue: '' });
  assert.deepEqual(await shownElements(page), LOST_VIEW);
  assert.equal(await drawnText(page), null);
  const lastColours = await pathFills(page);
  await countRenders(page);
  await hostWrites(page, { connLost: '' });
  assert.deepEqual(await shownElements(page), EMULATOR_VIEW);
  assert.deepEqual(await pathFills(page), lastColours);
  // One drawing with the same colours: WebKit puts a canvas shown again on the screen only when it
  // is drawn.
  assert.equal(await renderCount(page), 1);
  assert.equal(await drawnText(page), text);
  // The page followed every frame as it came: it never started a timer of its own.
  assert.deepEqual(await pageTimers(page), { started: [], live: [] });
}));

test('connLost texts in Create Mode change nothing', () => withDesign(async ({ page }) => {
  for (const text of ['disconnect', '', 'disconnect', 'something else']) {
    await hostWrites(page, { connLost: text });
    await page.waitForTimeout(30);
    assert.deepEqual(await shownElements(page), CREATE_VIEW, text);
  }
  assert.equal(await page.textContent('#fps_value'), '');
  // Create colours: assigned black, the rest grey.
  const fills = await pathFills(page);
  assert.deepEqual([fills.Dig_1_A, fills.Dig_1_B, fills.Dig_1_C], ['#000000', '#000000', '#D0D0D0']);
}));

test('the connected chip and the warning', () => withDesign(async ({ page }) => {
  assert.equal(await page.textContent('#PID'), 'ZM32L051LD2AE');
  await hostWrites(page, { connLost: '' });
  await setSwitch(page, true);
  const chip = async () => page.evaluate(() => ({
    connected: document.getElementById('connectedPID').textContent,
    label: !document.getElementById('connectedPIDLabel').classList.contains('hide'),
    warning: !document.getElementById('PIDnotMatchMSG').classList.contains('hide'),
  }));
  const cases = [
    ['the project\'s part', '0x00F25841', 'ZM32L051LD2AE', false],
    ['another part of the same series', '0x00F25851', 'ZM32L051CD2AE', true],
    ['unknown to the part table', '0x12345678', '', false],
    ['a part of another series', '0x00003030', 'ZM32F030CB2AE', true],
    ['lower-case digits', '0x00f25841', '', false],
    ['the project\'s part again', '0x00F25841', 'ZM32L051LD2AE', false],
    ['a part of another series again', '0x00003030', 'ZM32F030CB2AE', true],
    ['the empty text', '', '', false],
    ['another part once more', '0x00F25851', 'ZM32L051CD2AE', true],
    ['markup', '<b>0x00F25841</b>', '', false],
  ];
  for (const [name, text, connected, warning] of cases) {
    await hostWrites(page, { PIDValue: text });
    assert.deepEqual(await chip(), { connected, label: true, warning }, name);
  }
  assert.equal(await page.locator('#PIDValue b, #connectedPID b').count(), 0);
  assert.equal(await page.isVisible('text=PIDs are not match.'), false);
  await hostWrites(page, { PIDValue: '0x00F25851' });
  assert.equal(await page.isVisible('text=PIDs are not match.'), true);

  // Create Mode hides both, whatever the host writes.
  await setSwitch(page, false);
  assert.deepEqual((await chip()).label || (await chip()).warning, false);
  for (const text of ['0x00F25851', '', '0x12345678']) {
    await hostWrites(page, { PIDValue: text });
    const { label, warning } = await chip();
    assert.deepEqual([label, warning], [false, false], text);
  }
  // The switch itself looks at the chip text: the project's part is now the connected one.
  await page.selectOption('#PIDList', 'ZM32L051CD2AE');
  await hostWrites(page, { PIDValue: '0x00F25851' });
  await setSwitch(page, true);
  assert.deepEqual(await chip(), { connected: 'ZM32L051CD2AE', label: true, warning: false });
}));

test('Emulator Mode takes the selection away; Create Mode gives editing back', () => withDesign(async ({ page }) => {
  await page.check('#showGrid');
  await pressPath(page, 1, 0);
  assert.deepEqual(await selection(page), { icon: 1, path: 0, canvasIcon: 1 });
  const wifiAt = (await icons(page))[1].left;

  // Checked while disconnected: the lost view, and nothing can be nudged unseen.
  await hostWrites(page, { connLost: 'disconnect' });
  await setSwitch(page, true);
  assert.deepEqual(await selection(page), { icon: null, path: null, canvasIcon: null });
  await page.keyboard.press('ArrowRight');
  assert.equal((await icons(page))[1].left, wifiAt);

  // Connected: a press on the canvas selects nothing.
  const text = twelveWords({ 0: '00000100' });
  await hostWrites(page, { connLost: '', registerValue: text });
  assert.equal(await drawnText(page), text);
  assert.deepEqual(await litPaths(page), ['Dig_2_A']);
  const point = await pathPoint(page, 0, 0);
  await page.mouse.click(point.x, point.y);
  assert.deepEqual(await selection(page), { icon: null, path: null, canvasIcon: null });
  const interactive = () => page.evaluate(() => window.zelPage.canvas.getObjects().map((object) => ({
    grid: object.isGridLine === true, selectable: object.selectable, evented: object.evented,
  })));
  assert.ok((await interactive()).every((o) => !o.selectable && !o.evented));

  await setSwitch(page, false);
  assert.deepEqual(await shownElements(page), CREATE_VIEW);
  const fills = await pathFills(page);
  assert.deepEqual(Object.values(fills),
    ['#000000', '#000000', '#D0D0D0', '#D0D0D0', '#D0D0D0', '#D0D0D0', '#D0D0D0', '#000000']);
  // Drawn in them too: assigned black, unassigned grey.
  assert.deepEqual(await pixelOfPath(page, 0, 0), [0, 0, 0]);
  assert.deepEqual(await pixelOfPath(page, 0, 2), [0xd0, 0xd0, 0xd0]);
  assert.deepEqual(await pixelOfPath(page, 1, 0), [0, 0, 0]);
  const objects = await interactive();
  assert.ok(objects.some((o) => o.grid));
  for (const object of objects) {
    assert.deepEqual([object.selectable, object.evented], [!object.grid, !object.grid]);
  }
  await pressPath(page, 0, 2);
  assert.deepEqual(await selection(page), { icon: 0, path: 2, canvasIcon: 0 });
  assert.equal((await pathFills(page)).Dig_1_C, '#00EAFF');
}));
