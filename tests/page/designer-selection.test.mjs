// Working on several icons at once and the small stops of the editor: a rubber band or Shift+click
// selects several icons, which move, nudge, delete and undo together; copy, paste and duplicate;
// a readied library picture places once and shows so; the picked cell lets go when the work moves
// on; Tab out of a name field; zooming out leaves the page below the canvas where it was.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  designerSuite, dropIcon, pressPath, clickCell, canvasPoint, icons, selection, pictureSelector, cellSelector, until,
} from './lib/designer.mjs';

const { withDesigner } = designerSuite();

const selectedIndices = (page) => page.evaluate(() => {
  const active = window.zelPage.canvas.getActiveObject();
  if (!active) return [];
  const objects = active.type === 'activeSelection' ? active.getObjects() : [active];
  return objects.map((object) => object.icon.imageListIndex).sort();
});
const places = async (page) => (await icons(page)).map((icon) => [icon.left, icon.top]);
const historyLength = (page) => page.evaluate(() => window.zelPage.store.snapshot().done.length);

// A rubber band dragged over the canvas from (x1, y1) to (x2, y2), canvas pixels.
async function rubberBand(page, from, to) {
  const start = await canvasPoint(page, from.x, from.y);
  const end = await canvasPoint(page, to.x, to.y);
  await page.mouse.move(start.x, start.y);
  await page.mouse.down();
  await page.mouse.move((start.x + end.x) / 2, (start.y + end.y) / 2, { steps: 4 });
  await page.mouse.move(end.x, end.y, { steps: 4 });
  await page.mouse.up();
}

test('several icons, by rubber band or Shift+click, move, nudge and delete together, each one step undo takes back', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await dropIcon(page, 'IconSeven', { x: 200, y: 100 });
  await dropIcon(page, 'IconWifi', { x: 500, y: 300 });
  const start = await places(page);
  await rubberBand(page, { x: 40, y: 40 }, { x: 330, y: 260 });
  assert.deepEqual(await selectedIndices(page), [0, 1]);
  assert.equal(await page.textContent('#info_icon_uuid'), 'Dig_1, Dig_2');

  let steps = await historyLength(page);
  await page.keyboard.press('ArrowRight');
  await page.keyboard.press('Shift+ArrowDown');
  const nudged = await places(page);
  assert.deepEqual(nudged, [[start[0][0] + 1, start[0][1] + 10], [start[1][0] + 1, start[1][1] + 10], start[2]]);
  assert.equal(await historyLength(page), steps + 2, 'one step per key');
  assert.deepEqual(await selectedIndices(page), [0, 1], 'still selected together');

  // Dragged with the mouse: both move the same way, in one step.
  const grab = await canvasPoint(page, start[0][0] + 30, start[0][1] + 40);
  await pressPath(page, 0, 6);
  assert.deepEqual(await selectedIndices(page), [0, 1], 'a press inside the selection keeps it');
  await page.mouse.move(grab.x, grab.y);
  steps = await historyLength(page);
  const from = await canvasPoint(page, nudged[1][0] + 20, nudged[1][1] + 40);
  await page.mouse.move(from.x, from.y);
  await page.mouse.down();
  await page.mouse.move(from.x + 25, from.y + 15, { steps: 6 });
  await page.mouse.up();
  const dragged = await places(page);
  for (const k of [0, 1]) {
    assert.ok(Math.abs(dragged[k][0] - (nudged[k][0] + 25)) < 1 && Math.abs(dragged[k][1] - (nudged[k][1] + 15)) < 1, JSON.stringify(dragged));
  }
  assert.equal(await historyLength(page), steps + 1);

  // Shift+click adds the third; Delete deletes all three; one undo brings all three back.
  const wifi = await canvasPoint(page, start[2][0] + 30, start[2][1] + 30);
  await page.keyboard.down('Shift');
  await pressPath(page, 2, 0);
  await page.keyboard.up('Shift');
  assert.deepEqual(await selectedIndices(page), [0, 1, 2]);
  await page.keyboard.press('Delete');
  assert.deepEqual((await icons(page)).map((icon) => icon.type), ['EmptyIcon', 'EmptyIcon', 'EmptyIcon']);
  await page.keyboard.press('Control+Z');
  assert.deepEqual(await places(page), [dragged[0], dragged[1], start[2]]);
  // A move that ends outside the canvas is undone for all of them.
  await rubberBand(page, { x: 40, y: 40 }, { x: 360, y: 290 });
  assert.deepEqual(await selectedIndices(page), [0, 1]);
  const edge = await canvasPoint(page, dragged[0][0] + 20, dragged[0][1] + 40);
  await page.mouse.move(edge.x, edge.y);
  await page.mouse.down();
  await page.mouse.move(edge.x - 400, edge.y, { steps: 6 });
  await page.mouse.up();
  assert.deepEqual(await places(page), [dragged[0], dragged[1], start[2]]);
  assert.ok(wifi);
}));

test('Ctrl+C and Ctrl+V paste at the pointer; Ctrl+D duplicates beside, keeping the group name, wiring cleared', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconSeven', { x: 60, y: 100 });
  await pressPath(page, 0, 0);
  await page.fill('#info_zoneName', 'CLOCK');
  await clickCell(page, 0, 0);
  const [digit] = await icons(page);
  // A row of four: duplicated three times, each beside the one before.
  for (let k = 0; k < 3; k++) await page.keyboard.press('Control+D');
  let list = await icons(page);
  assert.deepEqual(list.map((icon) => [icon.uuid, icon.zone]), [['Dig_1', 'CLOCK'], ['Dig_2', 'CLOCK'], ['Dig_3', 'CLOCK'], ['Dig_4', 'CLOCK']]);
  const width = await page.evaluate(() => window.zelPage.project.imageList[0].group.getScaledWidth());
  list.forEach((icon, k) => {
    assert.equal(icon.top, digit.top);
    assert.ok(Math.abs(icon.left - (digit.left + k * (width + 10))) < 1e-6, `digit ${k + 1}`);
  });
  assert.ok(list.slice(1).every((icon) => icon.fills.every((fill) => fill === '#D0D0D0')), 'copies are not wired');
  assert.equal(await page.textContent(cellSelector(0, 0)), 'Dig_1_A');
  assert.deepEqual(await selectedIndices(page), [3]);

  // Copy two, paste with the pointer over the canvas: their top-left corner at the pointer.
  await rubberBand(page, { x: list[0].left - 8, y: list[0].top - 8 }, { x: list[1].left + 10, y: list[0].top + 100 });
  assert.deepEqual(await selectedIndices(page), [0, 1]);
  await page.keyboard.press('Control+C');
  const at = await canvasPoint(page, 400, 250);
  await page.mouse.move(at.x, at.y);
  await page.keyboard.press('Control+V');
  list = await icons(page);
  assert.equal(list.length, 6);
  assert.ok(Math.abs(list[4].left - 400) < 1 && Math.abs(list[4].top - 250) < 1, JSON.stringify(list[4]));
  assert.ok(Math.abs((list[5].left - list[4].left) - (list[1].left - list[0].left)) < 1e-6 && list[5].top === list[4].top);
  assert.deepEqual(await selectedIndices(page), [4, 5]);
  // One step for the paste of two.
  await page.keyboard.press('Control+Z');
  assert.equal((await icons(page)).length, 4);
}));

test('a paste beside the copy goes below it where the canvas ends to the right', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconSeven', { x: 920, y: 60 });
  await pressPath(page, 0, 0);
  await page.click('#imgCopy');
  await page.click('#imgPaste');
  const [original, pasted] = await icons(page);
  const height = await page.evaluate(() => window.zelPage.project.imageList[0].group.getScaledHeight());
  assert.equal(pasted.left, original.left);
  assert.ok(Math.abs(pasted.top - (original.top + height + 10)) < 1e-6);
}));

test('a readied library picture places one icon and lets go of its mark; Escape lets go without placing', () => withDesigner(async ({ page }) => {
  const frame = (title) => page.locator(pictureSelector(title)).evaluate((picture) => picture.classList.contains('selected'));
  const click = async (x, y) => {
    const point = await canvasPoint(page, x, y);
    await page.mouse.click(point.x, point.y);
  };
  await page.click(pictureSelector('IconPlus'));
  assert.equal(await frame('IconPlus'), true, 'readied: framed');
  await click(300, 200);
  assert.equal((await icons(page)).length, 1);
  assert.equal(await frame('IconPlus'), false, 'placed: the frame goes');
  await click(600, 300);
  assert.equal((await icons(page)).length, 1, 'nothing readied any more');

  await page.click(pictureSelector('IconMinus'));
  await page.keyboard.press('Escape');
  assert.equal(await frame('IconMinus'), false);
  await click(600, 300);
  assert.equal((await icons(page)).length, 1);
}));

test('the picked cell lets go when another icon is selected, a path is pressed, or a step is undone', () => withDesigner(async ({ page }) => {
  const cyan = () => page.evaluate(() => [...document.querySelectorAll('#table td.selected')].map((cell) => `${cell.dataset.com},${cell.dataset.seg}`));
  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await dropIcon(page, 'IconWifi', { x: 400, y: 100 });
  const steps = [
    ['another icon selected', () => pressPath(page, 1, 0)],
    ['undo', () => page.keyboard.press('Control+Z')],
  ];
  for (const [name, step] of steps) {
    await pressPath(page, 0, 1);
    await clickCell(page, 2, 3);
    assert.deepEqual(await cyan(), ['2,3'], name);
    assert.equal((await icons(page))[0].fills[1], '#9DFF00', `${name}: the cell's path in green`);
    await step();
    assert.deepEqual(await cyan(), [], name);
    assert.notEqual((await icons(page))[0].fills[1], '#9DFF00', `${name}: the green goes too`);
  }
}));

test('Tab or Enter out of the Group name field keeps the name and gives the canvas the focus without scrolling the page', () => withDesigner(async ({ page }) => {
  await page.setViewportSize({ width: 1400, height: 700 });
  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await dropIcon(page, 'IconSeven', { x: 200, y: 100 });
  for (const [index, key] of [[0, 'Tab'], [1, 'Enter']]) {
    await pressPath(page, index, 0);
    const scrolled = await page.evaluate(() => window.scrollY);
    await page.click('#info_zoneName');
    await page.keyboard.type('TIME');
    await page.keyboard.press(key);
    assert.equal(await page.evaluate(() => document.activeElement.id), 'canvasDiv', key);
    assert.equal(await page.evaluate(() => window.scrollY), scrolled, `${key}: the page stays`);
    assert.equal((await icons(page))[index].zone, 'TIME', key);
  }
}));

test('zooming out keeps the pane\'s height: the table below stays where it was', () => withDesigner(async ({ page }) => {
  const tableTop = () => page.locator('#tableDiv').evaluate((table) => table.getBoundingClientRect().top);
  const before = await tableTop();
  const pane = await page.locator('#canvasDiv').boundingBox();
  await page.mouse.move(pane.x + 100, pane.y + 100);
  for (let k = 0; k < 3; k++) await page.keyboard.press('Control+-');
  assert.ok(await page.evaluate(() => window.zelPage.canvas.getZoom() < 0.6));
  assert.equal(await tableTop(), before);
  await page.keyboard.press('Control+0');
  await until(async () => (await tableTop()) >= before - 1, 'the fitted glass');
}));
