// The chip lists in the page, series changes, and starting a new project.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  dropIcon, pressPath, icons, clickCell, assignments, typeConversionEntry, designerSuite, until,
} from './lib/designer.mjs';

const { withDesigner } = designerSuite();

const NEW_PROJECT = 'Current project will be discarded. Are you sure to create new project?';

const chips = (page) => page.evaluate(() => ({
  series: document.getElementById('seriesList').value,
  parts: [...document.getElementById('PIDList').options].map((o) => o.value),
  part: document.getElementById('PIDList').value,
  PID: document.getElementById('PID').textContent,
}));

const tableShape = (page) => page.evaluate(() => ({
  segment: [...document.getElementById('table').rows].map((r) => r.cells.length),
  conversion: document.getElementById('conversionTable').rows.length,
  empty: [...document.querySelectorAll('#table td[draggable=true]')].every((c) => c.textContent === '') &&
    [...document.querySelectorAll('#conversionTable input')].every((i) => i.value === ''),
}));

// A small project: two icons, assignments, a name, a conversion entry.
async function buildProject(page, answers) {
  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await dropIcon(page, 'IconWifi', { x: 300, y: 100 });
  await pressPath(page, 0, 0);
  await clickCell(page, 0, 0);
  await pressPath(page, 1, 0);
  await clickCell(page, 2, 3);
  answers.push('Meter');
  await page.click('#imgModifyProjName');
  await typeConversionEntry(page, 'conversion-com-1', '5');
}

test('choosing a part shows it in the PID label', () => withDesigner(async ({ page }) => {
  const start = await chips(page);
  assert.equal(start.parts.length, 18);
  await page.selectOption('#PIDList', start.parts[4]);
  assert.equal((await chips(page)).PID, start.parts[4]);
}));

test('a series change answered Cancel keeps the project; a second Cancel returns to the focus-time entry', () => withDesigner(async ({ page, answers, dialogs }) => {
  await buildProject(page, answers);
  const before = { chips: await chips(page), cells: await assignments(page), icons: await icons(page) };
  await page.focus('#seriesList');
  answers.push(false);
  await page.selectOption('#seriesList', 'PROJ_WREN');
  assert.equal(dialogs.at(-1).message, NEW_PROJECT);
  assert.deepEqual(await chips(page), before.chips);
  answers.push(false);
  await page.selectOption('#seriesList', 'PROJ_HERON');
  assert.deepEqual(await chips(page), before.chips);
  assert.deepEqual(await assignments(page), before.cells);
  assert.deepEqual((await icons(page)).map((i) => i.uuid), before.icons.map((i) => i.uuid));
  assert.equal(await page.textContent('#projectName'), 'Meter');
  assert.equal(await page.inputValue('#conversion-com-1'), '5');
}));

test('a series change answered OK gives an empty project for the new series', () => withDesigner(async ({ page, answers }) => {
  await buildProject(page, answers);
  await page.click('#showGrid');
  await page.fill('#canvasWidth', '900');
  await pressPath(page, 1, 0);
  await page.click('#imgCopy');
  await page.focus('#seriesList');
  answers.push(true);
  await page.selectOption('#seriesList', 'PROJ_WREN');
  const after = await chips(page);
  assert.equal(after.series, 'PROJ_WREN');
  assert.equal(after.parts.length, 15);
  assert.equal(after.part, after.parts[0]);
  assert.equal(after.PID, after.parts[0]);
  assert.deepEqual(await tableShape(page), { segment: Array(9).fill(49), conversion: 57, empty: true });
  assert.deepEqual(await icons(page), []);
  assert.equal(await page.textContent('#projectName'), 'Project Name');
  // The grid is drawn again on the recreated canvas; the size inputs and the clipboard stay.
  const state = await page.evaluate(() => ({
    grid: window.zelPage.canvas.getObjects().filter((o) => o.isGridLine).length > 0,
    width: window.zelPage.canvas.getWidth(),
    clipboard: window.zelPage.editor.clipboard && window.zelPage.editor.clipboard.icons.map((icon) => icon.type).join(),
  }));
  assert.deepEqual(state, { grid: true, width: 900, clipboard: 'IconWifi' });

  await page.click('#imgPaste');
  assert.deepEqual((await icons(page)).map((i) => i.uuid), ['Dig_1']);

  // Still focused, and with the pasted icon unsaved: a later change answered Cancel returns to
  // the series the project now has.
  await page.focus('#seriesList');
  answers.push(false);
  await page.selectOption('#seriesList', 'PROJ_HERON');
  await until(async () => (await chips(page)).series === 'PROJ_WREN', 'back to the project\'s series');
  assert.equal((await chips(page)).parts.length, 15);

  // After the list lost the focus, a change made by script asks nothing and changes nothing.
  await page.click('#projectName');
  await page.evaluate(() => {
    const list = document.getElementById('seriesList');
    list.value = 'PROJ_HERON';
    list.dispatchEvent(new Event('change'));
  });
  assert.equal((await chips(page)).parts.length, 15);
}));

test('"Create new project": Cancel keeps everything, OK starts empty', () => withDesigner(async ({ page, answers, dialogs }) => {
  await buildProject(page, answers);
  await page.selectOption('#PIDList', { index: 3 });
  const before = { chips: await chips(page), cells: await assignments(page) };
  answers.push(false);
  await page.click('#imgCreateProject');
  assert.equal(dialogs.at(-1).message, NEW_PROJECT);
  assert.deepEqual(await chips(page), before.chips);
  assert.deepEqual(await assignments(page), before.cells);
  assert.equal((await icons(page)).length, 2);
  assert.equal(await page.textContent('#projectName'), 'Meter');

  await page.click('#imgset img[title="IconWifi"]');
  answers.push(true);
  await page.click('#imgCreateProject');
  assert.deepEqual(await icons(page), []);
  assert.deepEqual(await assignments(page), {});
  assert.equal(await page.textContent('#projectName'), 'Project Name');
  assert.equal(await page.inputValue('#conversion-com-1'), '');
  // The chip selection stays; the library mark and the panel are cleared.
  assert.deepEqual(await chips(page), before.chips);
  assert.equal(await page.locator('#imgset .selected').count(), 0);
  assert.equal(await page.textContent('#info_icon_uuid'), '');
  // Ids start again at Dig_1.
  await dropIcon(page, 'IconPlus', { x: 100, y: 100 });
  assert.deepEqual((await icons(page)).map((i) => i.uuid), ['Dig_1']);
}));
