// Editing on the canvas: placing, picking, deleting, copying, moving, resizing, nudging and
// naming icons.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  dropIcon, pressPath, icons, selection, infoPanel, clickCell, cellText, canvasPoint, pixelOfPath,
  designerSuite,
} from './lib/designer.mjs';

const { withDesigner } = designerSuite();

const SUFFIXES_27_TO_40 = '[\\]^_`abcdefgh';

test('a dropped icon is Dig_1 with its paths; after deleting it, the next one is Dig_2', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconSeven', { x: 200, y: 150 });
  let [seven] = await icons(page);
  assert.equal(seven.uuid, 'Dig_1');
  assert.deepEqual(seven.paths, ['A', 'B', 'C', 'D', 'E', 'F', 'G'].map((s) => 'Dig_1_' + s));
  assert.deepEqual(seven.symbols, ['', '', '', '', '', '', '']);
  assert.ok(seven.fills.every((f) => f === '#D0D0D0'));
  assert.deepEqual(await pixelOfPath(page, 0, 6), [0xd0, 0xd0, 0xd0]);
  assert.equal(seven.group.scaleX, 0.3);
  assert.equal(seven.width, undefined);
  // The drop point minus where the picture was grabbed.
  assert.ok(seven.left < 200 && seven.left > 180 && seven.top < 150 && seven.top > 130, `${seven.left}, ${seven.top}`);

  await pressPath(page, 0, 0);
  await page.click('#imgDeleteIcon');
  const [placeholder] = await icons(page);
  assert.equal(placeholder.type, 'EmptyIcon');
  assert.equal(placeholder.uuid, 'Dig_1');
  assert.deepEqual(placeholder.paths, []);
  assert.equal(placeholder.group.onCanvas, true);
  assert.deepEqual(await selection(page), { icon: null, path: null, canvasIcon: null });
  assert.equal((await infoPanel(page)).info_icon_uuid, '');

  await dropIcon(page, 'IconWifi', { x: 300, y: 150 });
  const list = await icons(page);
  assert.equal(list.length, 2);
  assert.equal(list[1].uuid, 'Dig_2');
  assert.deepEqual(list[1].paths, ['Dig_2_A']);
  assert.deepEqual(list[1].symbols, ['WIFI_2']);
}));

test('a 40-path dot matrix: suffixes past "Z" up to "h", the 31st path ending in two underscores', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconSx', { x: 100, y: 60 });
  const [matrix] = await icons(page);
  assert.equal(matrix.paths.length, 40);
  assert.equal(matrix.paths.slice(26).map((id) => id.slice(-1)).join(''), SUFFIXES_27_TO_40);
  assert.equal(matrix.paths[30], 'Dig_1__');
  assert.equal(matrix.symbols[0], 'S01_1');
  assert.equal(matrix.symbols[39], 'S40_1');

  // The 31st path assigned and picked back through its cell.
  await pressPath(page, 0, 30);
  assert.equal((await infoPanel(page)).info_path_uuid, '_');
  await clickCell(page, 3, 7);
  assert.equal(await cellText(page, 3, 7), 'Dig_1__');
  const fills = (await icons(page))[0].fills;
  assert.equal(fills[30], '#9DFF00');
  assert.ok(fills.every((f, i) => i === 30 || f === '#D0D0D0'));
}));

test('pressing paths: the pick colour moves, the panel follows, the group field for digits only', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await dropIcon(page, 'IconBattery', { x: 400, y: 100 });
  await pressPath(page, 0, 6);
  let [seven] = await icons(page);
  assert.equal(seven.fills[6], '#00EAFF');
  assert.deepEqual(await pixelOfPath(page, 0, 6), [0x00, 0xea, 0xff]);
  let panel = await infoPanel(page);
  assert.equal(panel.info_icon_uuid, 'Dig_1');
  assert.equal(panel.info_path_uuid, 'G');
  assert.equal(panel.zoneNameShown, true);
  assert.equal(panel.symbolNameShown, false);
  assert.equal(panel.info_address, '');
  assert.match(panel.info_coorTopLeft, /^\[\d+, \d+\]$/);

  await pressPath(page, 0, 1);
  [seven] = await icons(page);
  assert.equal(seven.fills[6], '#D0D0D0');
  assert.equal(seven.fills[1], '#00EAFF');

  // Another icon: the first one is deselected and recoloured; its kind shows the symbol field.
  await pressPath(page, 1, 2);
  const [first, battery] = await icons(page);
  assert.ok(first.fills.every((f) => f === '#D0D0D0'));
  assert.equal(battery.fills[2], '#00EAFF');
  panel = await infoPanel(page);
  assert.deepEqual([panel.info_icon_uuid, panel.info_path_uuid, panel.info_symbolName], ['Dig_2', 'C', 'BAT_2_2']);
  assert.equal(panel.zoneNameShown, false);
  assert.equal(panel.symbolNameShown, true);
  assert.deepEqual(await selection(page), { icon: 1, path: 2, canvasIcon: 1 });

  // A press on empty canvas deselects: the panel empties and both name fields hide.
  const empty = await canvasPoint(page, 900, 450);
  await page.mouse.click(empty.x, empty.y);
  panel = await infoPanel(page);
  assert.ok(Object.entries(panel).every(([key, value]) => key.endsWith('Shown') ? value === false : value === ''), JSON.stringify(panel));
  assert.deepEqual(await selection(page), { icon: null, path: null, canvasIcon: null });
  assert.ok((await icons(page))[1].fills.every((f) => f === '#D0D0D0'));
}));

test('copy and paste: each paste beside the one before, unwired, with its own ids, and selected', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconBattery', { x: 300, y: 200 });
  // Copy with nothing selected, then Paste: nothing is added.
  await page.click('#imgCopy');
  await page.click('#imgPaste');
  assert.equal((await icons(page)).length, 1);

  await pressPath(page, 0, 1);
  await clickCell(page, 0, 0);
  await pressPath(page, 0, 1);
  await page.evaluate(() => { document.getElementById('info_symbolName').value = 'BAR_ONE'; });
  await page.dispatchEvent('#info_symbolName', 'input');
  await page.click('#imgCopy');
  await page.click('#imgPaste');
  await page.click('#imgPaste');
  const list = await icons(page);
  assert.deepEqual(list.map((i) => i.uuid), ['Dig_1', 'Dig_2', 'Dig_3']);
  const width = await page.evaluate(() => window.zelPage.project.imageList[0].group.getScaledWidth());
  list.slice(1).forEach((copy, k) => {
    assert.equal(copy.type, 'IconBattery');
    assert.equal(copy.top, list[0].top);
    assert.ok(Math.abs(copy.left - (list[0].left + (k + 1) * (width + 10))) < 1e-6, `paste ${k + 1} beside the one before`);
    assert.equal(copy.zone, '');
    assert.ok(copy.fills.every((f) => f === '#D0D0D0'), 'unassigned');
  });
  assert.deepEqual(list[1].symbols, ['BAT_FRAME_2', 'BAT_1_2', 'BAT_2_2', 'BAT_3_2']);
  assert.deepEqual(list[2].paths, ['Dig_3_A', 'Dig_3_B', 'Dig_3_C', 'Dig_3_D']);
  assert.equal(await cellText(page, 0, 0), 'Dig_1_B');
  assert.deepEqual((await selection(page)).canvasIcon, 2, 'the last paste is selected');
}));

test('a pasted copy of a resized icon has its drawn size', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconPlus', { x: 300, y: 200 });
  await pressPath(page, 0, 0);
  await dragHandle(page, 0, 'br', 30, 30);
  const [resized] = await icons(page);
  assert.ok(resized.width > 60 && resized.height > 60, JSON.stringify(resized));
  await page.click('#imgCopy');
  await page.click('#imgPaste');
  const pasted = (await icons(page))[1];
  assert.deepEqual([pasted.width, pasted.height], [resized.width, resized.height]);
  const drawn = await page.evaluate(() => {
    const group = window.zelPage.project.imageList[1].group;
    return [Math.round(group.getScaledWidth()), Math.round(group.getScaledHeight())];
  });
  assert.deepEqual(drawn, [resized.width, resized.height]);
}));

// Drags corner `corner` of icon `index`'s selection box by (dx, dy).
async function dragHandle(page, index, corner, dx, dy) {
  const at = await page.evaluate(([index, corner]) => {
    const group = window.zelPage.project.imageList[index].group;
    group.setCoords();
    const point = group.oCoords[corner];
    const box = window.zelPage.canvas.upperCanvasEl.getBoundingClientRect();
    return { x: box.left + point.x, y: box.top + point.y };
  }, [index, corner]);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.mouse.move(at.x + dx / 2, at.y + dy / 2, { steps: 4 });
  await page.mouse.move(at.x + dx, at.y + dy, { steps: 4 });
  await page.mouse.up();
}

// Drags icon `index` by (dx, dy), holding it at path `pathIndex`.
async function dragIcon(page, index, pathIndex, dx, dy) {
  const { pathPoint } = await import('./lib/designer.mjs');
  const at = await pathPoint(page, index, pathIndex);
  await page.mouse.move(at.x, at.y);
  await page.mouse.down();
  await page.mouse.move(at.x + dx / 2, at.y + dy / 2, { steps: 4 });
  await page.mouse.move(at.x + dx, at.y + dy, { steps: 4 });
  await page.mouse.up();
}

test('a move ending outside the canvas is undone; one inside is kept', () => withDesigner(async ({ page }) => {
  // Dropping so that the icon hangs over the edge is accepted.
  await dropIcon(page, 'IconPlus', { x: 985, y: 250 });
  let [plus] = await icons(page);
  assert.ok(plus.left + 48 > 1000, 'hangs over the right edge');

  await dragIcon(page, 0, 0, -300, 0);
  [plus] = await icons(page);
  const inside = { left: plus.left, top: plus.top };
  assert.ok(inside.left + 48 < 1000, 'moved inside');
  assert.equal(plus.group.left, inside.left);
  const corners = (await infoPanel(page)).info_coorTopLeft;
  assert.equal(corners, `[${Math.round(inside.left)}, ${Math.round(inside.top)}]`);

  // Past the top edge: back to where the move started, readout included.
  await dragIcon(page, 0, 0, 0, -400);
  [plus] = await icons(page);
  assert.deepEqual([plus.left, plus.top, plus.group.left, plus.group.top], [inside.left, inside.top, inside.left, inside.top]);
  assert.equal((await infoPanel(page)).info_coorTopLeft, corners);
}));

test('a resize ending outside the canvas is undone; one inside records the drawn size', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconSquare', { x: 900, y: 400 });
  await pressPath(page, 0, 0);
  const [before] = await icons(page);
  await dragHandle(page, 0, 'br', 20, 20);
  let [square] = await icons(page);
  assert.equal(square.width, Math.round(224 * square.group.scaleX));
  assert.ok(square.width > before.group.scaleX * 224);
  const kept = { width: square.width, height: square.height, scaleX: square.group.scaleX };
  assert.equal((await infoPanel(page)).info_coorBottomRight,
    `[${Math.round(square.left) + kept.width}, ${Math.round(square.top) + kept.height}]`);

  // Beyond the bottom-right corner of the canvas: size and readout return.
  await dragHandle(page, 0, 'br', 150, 150);
  [square] = await icons(page);
  assert.deepEqual([square.width, square.height, square.group.scaleX], [kept.width, kept.height, kept.scaleX]);
  assert.equal((await infoPanel(page)).info_coorBottomRight,
    `[${Math.round(square.left) + kept.width}, ${Math.round(square.top) + kept.height}]`);

  // A first resize that is undone leaves no recorded size.
  await dropIcon(page, 'IconCircle', { x: 970, y: 100 });
  await pressPath(page, 1, 0);
  await dragHandle(page, 1, 'mr', 120, 0);
  const circle = (await icons(page))[1];
  assert.equal(circle.width, undefined);
  assert.equal(circle.group.scaleX, 0.05);
}));

test('arrow keys nudge the selected icon past the edge, also from inside the name fields', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconWifi', { x: 40, y: 40 }, { x: 13, y: 13 });
  await page.evaluate(() => window.zelPage.store.perform('moveIcon', { index: 0, left: 0, top: 0 }));
  // Without a selection the keys do nothing (and scroll nothing).
  await page.keyboard.press('ArrowDown');
  assert.deepEqual([(await icons(page))[0].left, (await icons(page))[0].top], [0, 0]);

  await pressPath(page, 0, 0);
  await page.keyboard.press('ArrowLeft');
  await page.keyboard.press('ArrowUp');
  let [wifi] = await icons(page);
  assert.deepEqual([wifi.left, wifi.top, wifi.group.left, wifi.group.top], [-1, -1, -1, -1]);
  assert.equal((await infoPanel(page)).info_coorTopLeft, '[-1, -1]');

  await page.focus('#info_symbolName');
  await page.evaluate(() => document.getElementById('info_symbolName').setSelectionRange(2, 2));
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('ArrowDown');
  [wifi] = await icons(page);
  assert.deepEqual([wifi.left, wifi.top], [1, 0]);
  const field = await page.evaluate(() => {
    const input = document.getElementById('info_symbolName');
    return [input.value, input.selectionStart];
  });
  assert.deepEqual(field, ['WIFI_1', 2]);
  assert.equal(await page.evaluate(() => window.scrollY), 0);
  // Delete deletes the picked icon unless a text field has the focus; Ctrl+Z brings it back.
  await page.focus('#info_symbolName');
  await page.keyboard.press('Delete');
  assert.equal((await icons(page))[0].type, 'IconWifi');
  await page.click('#projectName');
  await page.keyboard.press('Delete');
  assert.equal((await icons(page))[0].type, 'EmptyIcon');
  await page.keyboard.press('Control+Z');
  [wifi] = await icons(page);
  assert.deepEqual([wifi.type, wifi.left, wifi.top, wifi.group.onCanvas], ['IconWifi', 1, 0, true]);
}));

// Empties a text field as a user does: select all, then one Backspace.
async function clearField(page, selector) {
  await page.focus(selector);
  await page.keyboard.press('Control+A');
  await page.keyboard.press('Backspace');
}

test('names: project name prompt, group name, symbol name refusal', () => withDesigner(async ({ page, answers }) => {
  answers.push('<b>Clock</b> & Co', false, '');
  await page.click('#imgModifyProjName');
  assert.equal(await page.textContent('#projectName'), '<b>Clock</b> & Co');
  assert.equal(await page.locator('#projectName b').count(), 0);
  await page.click('#imgModifyProjName');
  await page.click('#imgModifyProjName');
  assert.equal(await page.textContent('#projectName'), '<b>Clock</b> & Co');

  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await dropIcon(page, 'IconWifi', { x: 300, y: 100 });
  await dropIcon(page, 'IconBattery', { x: 500, y: 100 });
  await pressPath(page, 0, 0);
  await page.fill('#info_zoneName', 'TIME');
  assert.equal((await icons(page))[0].zone, 'TIME');

  // A symbol another path carries is refused on the keystroke that completes it.
  await pressPath(page, 1, 0);
  await page.click('#info_symbolName', { clickCount: 3 });
  await page.keyboard.type('BAT_1_');
  assert.equal((await icons(page))[1].symbols[0], 'BAT_1_');
  const dialogs = [];
  page.on('dialog', (d) => dialogs.push(d.message()));
  await page.keyboard.type('3');
  assert.deepEqual(dialogs, ['The symbol name already exists, please enter a different name.']);
  assert.equal((await icons(page))[1].symbols[0], 'BAT_1_');
  // Back to its own symbol: no clash.
  await page.keyboard.press('Backspace');
  assert.equal(dialogs.length, 1);
  await page.keyboard.type('9');
  assert.equal((await icons(page))[1].symbols[0], 'BAT_1_9');

  // Clearing the field is refused while a digit's paths carry the empty symbol.
  await clearField(page, '#info_symbolName');
  assert.equal(dialogs.length, 2);
  assert.equal((await icons(page))[1].symbols[0], 'BAT_1_9');
  await pressPath(page, 0, 0);
  await page.click('#imgDeleteIcon');
  await pressPath(page, 1, 0);
  await clearField(page, '#info_symbolName');
  assert.equal(dialogs.length, 2);
  assert.equal((await icons(page))[1].symbols[0], '');
}));

test('deleting with the grid shown removes exactly that icon and keeps the grid whole', () => withDesigner(async ({ page }) => {
  await page.click('#showGrid');
  const gridLines = () => page.evaluate(() => window.zelPage.canvas.getObjects().filter((o) => o.isGridLine).length);
  const lines = await gridLines();
  assert.ok(lines > 100);
  await dropIcon(page, 'IconPlus', { x: 100, y: 100 });
  await dropIcon(page, 'IconMinus', { x: 300, y: 100 });
  await dropIcon(page, 'IconA', { x: 500, y: 100 });
  await pressPath(page, 1, 0);
  await clickCell(page, 0, 1);
  await pressPath(page, 0, 0);
  await clickCell(page, 0, 1);
  await pressPath(page, 1, 0);
  await page.click('#imgDeleteIcon');
  const list = await icons(page);
  assert.deepEqual(list.map((i) => i.type), ['IconPlus', 'EmptyIcon', 'IconA']);
  assert.ok(list.every((i) => i.group.onCanvas));
  assert.equal(await gridLines(), lines);
  assert.equal(await cellText(page, 0, 1), 'Dig_1_A');
  // The placeholder took the deleted icon's layer.
  const layers = await page.evaluate(() => {
    const objects = window.zelPage.canvas.getObjects();
    return window.zelPage.project.imageList.map((icon) => objects.indexOf(icon.group));
  });
  assert.deepEqual(layers, [lines, lines + 1, lines + 2]);
  // The grid lines cannot be picked.
  const selectable = await page.evaluate(() => window.zelPage.canvas.getObjects().filter((o) => o.isGridLine)
    .some((o) => o.selectable || o.evented));
  assert.equal(selectable, false);
  await page.click('#showGrid');
  assert.equal(await gridLines(), 0);
}));

test('the canvas size: shrinking below the icons is refused, enlarging keeps them in place', () => withDesigner(async ({ page, answers }) => {
  const size = () => page.evaluate(() => [window.zelPage.canvas.getWidth(), window.zelPage.canvas.getHeight()]);
  await dropIcon(page, 'IconPlus', { x: 500, y: 200 });
  const [plus] = await icons(page);
  const right = Math.round(plus.left + plus.group.scaleX * 224);
  const dialogs = [];
  page.on('dialog', (d) => dialogs.push(d.message()));

  await page.fill('#canvasWidth', String(right - 1));
  await page.click('#createCanvas');
  assert.deepEqual(dialogs, ['Uncorrected size will cut the icons on the canvas. Please redesign the value.']);
  assert.deepEqual(await size(), [1000, 500]);

  await page.fill('#canvasWidth', String(right));
  await page.fill('#canvasHeight', '300');
  await page.click('#createCanvas');
  assert.deepEqual(await size(), [right, 300]);

  await page.fill('#canvasWidth', '1400');
  await page.fill('#canvasHeight', '700');
  await page.click('#createCanvas');
  assert.deepEqual(await size(), [1400, 700]);
  const [after] = await icons(page);
  assert.deepEqual([after.left, after.top], [plus.left, plus.top]);

  // An entry that is no size puts the inputs back to the canvas size.
  await page.fill('#canvasHeight', '');
  await page.click('#createCanvas');
  assert.deepEqual(await size(), [1400, 700]);
  assert.equal(await page.inputValue('#canvasHeight'), '700');
  assert.equal(dialogs.length, 1);
  assert.equal(answers.length, 0);
}));
