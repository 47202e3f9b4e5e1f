// The segment table (assigning, picking, swapping, marks) and the conversion table's pop-up.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  dropIcon, pressPath, icons, selection, infoPanel, clickCell, cellText, cellSelector,
  assignments, pictureSelector, pixelOfPath, designerSuite,
} from './lib/designer.mjs';

const { withDesigner } = designerSuite();

async function assign(page, iconIndex, pathIndex, com, seg) {
  await pressPath(page, iconIndex, pathIndex);
  await clickCell(page, com, seg);
}

const markedCells = (page) => page.$$eval('#table td.matched', (cells) => cells.map((c) => `${c.dataset.com},${c.dataset.seg}`));

test('ids in a cell sort in plain character order; deleting Dig_1 keeps Dig_10', () => withDesigner(async ({ page }) => {
  for (let i = 0; i < 10; i++) await dropIcon(page, 'IconSquare', { x: 30 + 90 * i, y: 100 });
  await assign(page, 1, 0, 4, 4);
  await assign(page, 9, 0, 4, 4);
  assert.equal(await cellText(page, 4, 4), 'Dig_10_A\nDig_2_A');
  await assign(page, 0, 0, 4, 4);
  assert.equal(await cellText(page, 4, 4), 'Dig_10_A\nDig_1_A\nDig_2_A');
  // Shown one id per line.
  const lines = await page.locator(cellSelector(4, 4)).evaluate((cell) => cell.getClientRects()[0].height > 50);
  assert.equal(lines, true);

  await pressPath(page, 0, 0);
  await page.click('#imgDeleteIcon');
  assert.equal(await cellText(page, 4, 4), 'Dig_10_A\nDig_2_A');
}));

test('assigning, re-assigning, and assigning to the cell that already holds the path', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await assign(page, 0, 0, 0, 0);
  assert.deepEqual(await assignments(page), { '0,0': 'Dig_1_A' });
  let panel = await infoPanel(page);
  assert.deepEqual([panel.info_com_mcu, panel.info_seg_mcu, panel.info_com_lcd, panel.info_seg_lcd, panel.info_address, panel.info_bit],
    ['0', '0', '0', '0', '0x400bb020', '0']);

  await assign(page, 0, 0, 0, 0);
  assert.deepEqual(await assignments(page), { '0,0': 'Dig_1_A' });

  await assign(page, 0, 0, 3, 5);
  assert.deepEqual(await assignments(page), { '3,5': 'Dig_1_A' });
  panel = await infoPanel(page);
  assert.deepEqual([panel.info_com_mcu, panel.info_seg_mcu, panel.info_address, panel.info_bit], ['3', '5', '0x400bb024', '11']);

  await assign(page, 0, 1, 7, 47);
  panel = await infoPanel(page);
  assert.deepEqual([panel.info_address, panel.info_bit], ['0x400bb04c', '31']);

  // Pressing an assigned path shows its cell; an unassigned one empties the six fields.
  await pressPath(page, 0, 0);
  panel = await infoPanel(page);
  assert.deepEqual([panel.info_com_mcu, panel.info_seg_mcu, panel.info_bit], ['3', '5', '11']);
  await pressPath(page, 0, 4);
  panel = await infoPanel(page);
  assert.deepEqual([panel.info_com_mcu, panel.info_seg_mcu, panel.info_com_lcd, panel.info_seg_lcd, panel.info_address, panel.info_bit],
    ['', '', '', '', '', '']);
  const fills = (await icons(page))[0].fills;
  assert.deepEqual(fills, ['#000000', '#000000', '#D0D0D0', '#D0D0D0', '#00EAFF', '#D0D0D0', '#D0D0D0']);
}));

test('right after an assignment the icon stays selected: Copy and Delete act on it, the Symbol name field on nothing', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconWifi', { x: 100, y: 100 });
  await assign(page, 0, 0, 1, 1);
  assert.deepEqual(await selection(page), { icon: null, path: null, canvasIcon: 0 });
  // No path is picked: the symbol field names none.
  await page.fill('#info_symbolName', 'SIGNAL');
  assert.deepEqual((await icons(page))[0].symbols, ['WIFI_1']);
  await page.click('#imgCopy');
  await page.click('#imgPaste');
  assert.deepEqual((await icons(page)).map((i) => i.type), ['IconWifi', 'IconWifi']);
  await page.click('#imgDeleteIcon');
  assert.deepEqual((await icons(page)).map((i) => i.type), ['IconWifi', 'EmptyIcon'], 'the pasted copy, selected, is deleted');
  // Pressing a path again picks anew.
  await pressPath(page, 0, 0);
  assert.deepEqual(await selection(page), { icon: 0, path: 0, canvasIcon: 0 });
  await page.fill('#info_symbolName', 'SIGNAL');
  assert.deepEqual((await icons(page))[0].symbols, ['SIGNAL']);
}));

test('red-border marks follow the selected icon', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconBattery', { x: 100, y: 100 });
  await dropIcon(page, 'IconWifi', { x: 400, y: 100 });
  await assign(page, 0, 1, 0, 1);
  await assign(page, 0, 2, 0, 2);
  assert.deepEqual(await markedCells(page), ['0,1', '0,2']);
  await assign(page, 1, 0, 5, 5);
  assert.deepEqual(await markedCells(page), ['5,5']);
  const look = await page.locator(cellSelector(5, 5)).evaluate((cell) => {
    const s = getComputedStyle(cell);
    return [s.borderTopWidth, s.borderTopColor];
  });
  assert.deepEqual(look, ['3px', 'rgb(255, 0, 0)']);
  await pressPath(page, 0, 3);
  assert.deepEqual(await markedCells(page), ['0,1', '0,2']);
  const empty = await page.locator('.upper-canvas').boundingBox();
  await page.mouse.click(empty.x + 900, empty.y + 450);
  assert.deepEqual(await markedCells(page), []);
}));

test('picking a cell shows its paths in green and clears the previous green', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await dropIcon(page, 'IconArrow', { x: 400, y: 100 });
  await assign(page, 0, 0, 2, 2);
  await assign(page, 1, 4, 2, 2);
  await assign(page, 0, 3, 6, 9);
  const fillsOf = async () => (await icons(page)).map((i) => i.fills);
  let [seven, arrow] = await fillsOf();
  assert.equal(seven[3], '#9DFF00');
  assert.equal(seven[0], '#000000');
  assert.equal(arrow[4], '#000000');
  assert.deepEqual(await pixelOfPath(page, 0, 3), [0x9d, 0xff, 0x00]);

  await clickCell(page, 2, 2);
  [seven, arrow] = await fillsOf();
  assert.deepEqual([seven[0], seven[3], arrow[4]], ['#9DFF00', '#000000', '#9DFF00']);
  assert.deepEqual([await pixelOfPath(page, 0, 0), await pixelOfPath(page, 0, 3)], [[0x9d, 0xff, 0x00], [0, 0, 0]]);
  const picked = await page.$$eval('#table td.selected', (cells) => cells.map((c) => getComputedStyle(c).backgroundColor));
  assert.deepEqual(picked, ['rgb(0, 255, 255)']);

  // An empty cell colours nothing green.
  await clickCell(page, 7, 40);
  [seven, arrow] = await fillsOf();
  assert.ok([...seven, ...arrow].every((f) => f === '#000000' || f === '#D0D0D0'));
  // A click without a picked path never changes an assignment.
  assert.deepEqual(await assignments(page), { '2,2': 'Dig_1_A\nDig_2_E', '6,9': 'Dig_1_D' });
}));

test('dragging a cell onto another swaps their contents; onto itself changes nothing', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconBattery', { x: 100, y: 100 });
  await assign(page, 0, 1, 0, 3);
  await assign(page, 0, 2, 0, 3);
  await assign(page, 0, 3, 0, 3);
  await assign(page, 0, 0, 1, 1);
  const panel = await infoPanel(page);

  await page.dragAndDrop(cellSelector(0, 3), cellSelector(4, 9));
  assert.deepEqual(await assignments(page), { '1,1': 'Dig_1_A', '4,9': 'Dig_1_B\nDig_1_C\nDig_1_D' });
  assert.deepEqual(await infoPanel(page), panel);
  // The icon is still selected on the canvas: its marks follow the paths.
  assert.deepEqual(await markedCells(page), ['1,1', '4,9']);

  await page.dragAndDrop(cellSelector(4, 9), cellSelector(1, 1));
  assert.deepEqual(await assignments(page), { '1,1': 'Dig_1_B\nDig_1_C\nDig_1_D', '4,9': 'Dig_1_A' });
  // The picked cell (1,1) now holds the bars: they are green, the frame is black.
  assert.deepEqual((await icons(page))[0].fills, ['#000000', '#9DFF00', '#9DFF00', '#9DFF00']);
  assert.deepEqual(await pixelOfPath(page, 0, 2), [0x9d, 0xff, 0x00]);

  await page.dragAndDrop(cellSelector(1, 1), cellSelector(1, 1));
  assert.deepEqual(await assignments(page), { '1,1': 'Dig_1_B\nDig_1_C\nDig_1_D', '4,9': 'Dig_1_A' });
  // Header cells take no part.
  await page.dragAndDrop(cellSelector(1, 1), '#table tr:nth-child(1) > td:nth-child(3)');
  assert.equal(await page.textContent('#table tr:nth-child(1) > td:nth-child(3)'), 'Seg 1');
}));

test('a cell click takes the mark off the library picture; Delete loaded SVG then does nothing', () => withDesigner(async ({ page }) => {
  const dialogs = [];
  page.on('dialog', (d) => dialogs.push(d.message()));
  await page.click(pictureSelector('IconWifi'));
  assert.equal(await page.getAttribute(pictureSelector('IconWifi'), 'class'), 'libraryPicture selected');
  const border = await page.locator(pictureSelector('IconWifi')).evaluate((p) => getComputedStyle(p).borderTopColor);
  assert.equal(border, 'rgb(255, 0, 0)');
  await page.click('#imgDeleteSVG');
  assert.deepEqual(dialogs, ['Can not remove the default icon.']);
  await clickCell(page, 2, 2);
  assert.equal(await page.locator('#imgset .selected').count(), 0);
  await page.click('#imgDeleteSVG');
  assert.equal(dialogs.length, 1);
}));

test('the conversion pop-up: entries feed the LCD side of the panel and survive closing', () => withDesigner(async ({ page }) => {
  await dropIcon(page, 'IconPlus', { x: 100, y: 100 });
  await assign(page, 0, 0, 0, 12);
  await page.click('#imgConversionTable');
  await page.waitForSelector('#popup-info', { state: 'visible' });
  const popup = await page.evaluate(() => ({
    fixed: getComputedStyle(document.querySelector('.mfp-wrap')).position,
    closeOutside: document.querySelector('.mfp-close') !== null && !document.querySelector('#popup-info .mfp-close'),
    background: getComputedStyle(document.getElementById('popup-info')).backgroundColor,
    margins: [getComputedStyle(document.getElementById('popup-info')).marginLeft, getComputedStyle(document.getElementById('popup-info')).marginRight],
  }));
  assert.deepEqual(popup, { fixed: 'fixed', closeOutside: true, background: 'rgb(255, 255, 255)', margins: ['100px', '100px'] });
  await page.fill('#conversion-com-0', '3');
  await page.fill('#conversion-seg-12', '40');
  // A click on the dimmed background does not close it.
  await page.mouse.click(5, 500);
  assert.equal(await page.isVisible('#popup-info'), true);
  await page.click('#saveConversionBtn');
  await page.waitForSelector('#popup-info', { state: 'hidden' });

  await pressPath(page, 0, 0);
  let panel = await infoPanel(page);
  assert.deepEqual([panel.info_com_mcu, panel.info_seg_mcu, panel.info_com_lcd, panel.info_seg_lcd, panel.info_address],
    ['0', '12', '3', '40', '0x400bb02c']);

  await page.click('#imgConversionTable');
  await page.waitForSelector('#popup-info', { state: 'visible' });
  assert.equal(await page.inputValue('#conversion-com-0'), '3');
  await page.fill('#conversion-com-0', '');
  await page.click('.mfp-close');
  await page.waitForSelector('#popup-info', { state: 'hidden' });
  await pressPath(page, 0, 0);
  panel = await infoPanel(page);
  assert.deepEqual([panel.info_com_lcd, panel.info_seg_lcd], ['0', '40']);
  // The entries change no assignment.
  assert.deepEqual(await assignments(page), { '0,12': 'Dig_1_A' });
}));
