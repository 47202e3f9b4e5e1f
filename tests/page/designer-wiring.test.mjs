// Wiring in the page: the glass's pin table pasted into its dialog wires the demo as its example is
// wired (the same header), the preview naming what it cannot place; the wiring written on the
// glass; a pin configuration for another part than the project's asks first.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { spawnSync } from 'node:child_process';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { designerSuite, until, cellSelector } from './lib/designer.mjs';
import { downloadOf, chooseFile, loadProjectFile } from './lib/projectPage.mjs';
import { COLOR_WIRING_LABEL as LABEL_COLOUR, COLOR_WIRING_UNWIRED as UNWIRED_COLOUR } from '../../page/src/model/colours.js';

const { withDesigner } = designerSuite();
const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const DEMO = readFileSync(join(ROOT, 'examples', 'demo_clock.zlp'), 'utf8');
const DEMO_PINS = readFileSync(join(ROOT, 'examples', 'demo_clock_pins.csv'), 'utf8');
// The header of the demo as the command line writes it.
const DEMO_HEADER = spawnSync(process.execPath, [join(ROOT, 'page', 'cli', 'zel-header.mjs'), join(ROOT, 'examples', 'demo_clock.zlp')],
  { timeout: 60000 }).stdout;

// The demo project with every data cell of its segment table emptied (its pin labels kept).
function demoUnwired() {
  const file = JSON.parse(DEMO);
  file.tableJSON = file.tableJSON.replace(/(draggable="true">)[^<]*(<\/td>)/g, '$1$2');
  return JSON.stringify(file);
}

async function load(page, text, name) {
  await loadProjectFile(page, 'p.zlp', text);
  await until(async () => (await page.textContent('#projectName')) === name, 'the project');
}

const dataCells = (page) => page.evaluate(() => [...window.zelPage.project.table.dataCells()].filter((cell) => cell.text).length);

test('the demo glass\'s pin table, pasted into the dialog, wires the demo as its example: the same header; one undo takes it back', () => withDesigner(async ({ page }) => {
  await load(page, demoUnwired(), 'Demo clock');
  assert.equal(await dataCells(page), 0);
  await page.click('#imgWireTable');
  await page.locator('#pinTableWiring').waitFor();
  assert.equal(await page.isDisabled('#pinTableWire'), true, 'nothing to wire yet');
  assert.match(await page.textContent('#pinTablePreview'), /is empty/);
  // Pasted as a datasheet copy comes: with a row that cannot be placed.
  await page.locator('#pinTableText').evaluate((area, text) => { area.value = text; }, DEMO_PINS + '11,5A,,,');
  await page.dispatchEvent('#pinTableText', 'input');
  await until(async () => /38 names wire 39 segments/.test(await page.textContent('#pinTablePreview')), 'the preview');
  assert.deepEqual(await page.locator('#pinTableUnplaced li').allTextContents(),
    ['5A (pin 11, COM 0): the design has no digit 5 (it has 4)']);
  // Enter in the table is a new line, not "Wire".
  await page.focus('#pinTableText');
  await page.keyboard.press('End');
  await page.keyboard.press('Enter');
  assert.equal(await page.locator('#pinTableWiring').count(), 1);
  await page.click('#pinTableWire');
  assert.equal(await page.locator('#pinTableWiring').count(), 0);
  assert.equal(await page.textContent('#confirmation'), 'Wired 39 segments');
  assert.equal(await page.textContent(cellSelector(3, 3)), 'Dig_5_A\nDig_6_A');
  assert.deepEqual((await downloadOf(page, '#imgGenerateHeaderFile')).bytes, DEMO_HEADER);
  await page.keyboard.press('Control+Z');
  assert.equal(await dataCells(page), 0);
}));

test('the pin table from a .csv file; text that holds no table says why and wires nothing', () => withDesigner(async ({ page }) => {
  await load(page, demoUnwired(), 'Demo clock');
  await page.click('#imgWireTable');
  await page.locator('#pinTableText').fill('Pin 5 drives 1A on COM1.');
  await until(async () => /names the COM lines/.test(await page.textContent('#pinTablePreview')), 'the reason');
  assert.equal(await page.isDisabled('#pinTableWire'), true);
  await chooseFile(page, '#pinTableFile', 'demo_clock_pins.csv', DEMO_PINS);
  await until(async () => /38 names wire 39 segments/.test(await page.textContent('#pinTablePreview')), 'the file read');
  assert.equal(await page.inputValue('#pinTableText'), DEMO_PINS);
  await page.keyboard.press('Escape');
  assert.equal(await page.locator('#pinTableWiring').count(), 0);
  assert.equal(await dataCells(page), 0, 'Cancel wires nothing');
}));

test('the wiring on the glass: each segment\'s COM and SEG written over it, unwired ones marked', () => withDesigner(async ({ page }) => {
  // Pixels of the canvas in exactly `colour`.
  const pixelsOf = (colour) => page.evaluate((colour) => {
    const canvas = window.zelPage.canvas.lowerCanvasEl;
    const { data } = canvas.getContext('2d').getImageData(0, 0, canvas.width, canvas.height);
    const want = [1, 3, 5].map((at) => parseInt(colour.slice(at, at + 2), 16));
    let count = 0;
    for (let i = 0; i < data.length; i += 4) if (want.every((value, c) => Math.abs(data[i + c] - value) < 8)) count++;
    return count;
  }, colour);
  await load(page, DEMO, 'Demo clock');
  const shown = async (on, side = 'mcu') => {
    await page.selectOption('#wiringSide', side);
    await page.setChecked('#showWiring', on);
    await page.waitForTimeout(100);
    return { labels: await pixelsOf(LABEL_COLOUR), unwired: await pixelsOf(UNWIRED_COLOUR) };
  };
  assert.deepEqual(await shown(false), { labels: 0, unwired: 0 });
  const wired = await shown(true);
  assert.ok(wired.labels > 500 && wired.unwired === 0, JSON.stringify(wired));
  // The glass's numbers: the same, until the conversion table gives others.
  assert.ok((await shown(true, 'glass')).labels > 500);
  await load(page, demoUnwired(), 'Demo clock');
  const unwired = await shown(true);
  assert.ok(unwired.labels === 0 && unwired.unwired > 500, JSON.stringify(unwired));
  // Emulator Mode shows the lit glass alone.
  await page.click('.switch .slider');
  await page.waitForTimeout(200);
  assert.equal(await pixelsOf(UNWIRED_COLOUR), 0);
}));

test('a pin configuration for another part asks first: Cancel changes nothing, OK takes its part and pins', () => withDesigner(async ({ page, answers, dialogs }) => {
  const chips = () => page.evaluate(() => ({
    PID: document.getElementById('PID').textContent,
    part: document.getElementById('PIDList').value,
    seg0: document.querySelector('#table td[data-com="-1"][data-seg="0"]').textContent,
    text: window.zelPage.project.pinConfigText,
  }));
  await load(page, DEMO, 'Demo clock');
  const demo = await chips();
  assert.deepEqual([demo.PID, demo.part, demo.seg0], ['ZM32L051LD2AE', 'ZM32L051LD2AE', 'Seg 0\n(PA.0)']);
  const foreign = 'MCU:FOO123(LQFP48)\nPB.3:LCD_SEG0\n';
  answers.push(false);
  await chooseFile(page, '#loadPinconfig', 'foo.cfg', foreign);
  await until(() => dialogs.length > 0, 'the question');
  assert.equal(dialogs.at(-1).message, 'This pin configuration is for the part FOO123, but the project\'s part is ' +
    'ZM32L051LD2AE. FOO123 is not a part of the series PROJ_ORCA. Apply the pin configuration anyway?');
  assert.deepEqual(await chips(), demo);

  await chooseFile(page, '#loadPinconfig', 'foo.cfg', foreign);
  await until(async () => (await chips()).PID === 'FOO123', 'the import');
  assert.deepEqual(await chips(), { PID: 'FOO123', part: 'ZM32L051LD2AE', seg0: 'Seg 0\n(PB.3)', text: foreign });
  assert.equal(await page.textContent('#table td[data-com="-1"][data-seg="1"]'), 'Seg 1', 'the old pins go');
  // A part of the series becomes the project's part; the same part asks nothing.
  const listed = 'MCU:ZM32L051ED2AE(QFN48)\nPB.4:LCD_SEG0\n';
  await chooseFile(page, '#loadPinconfig', 'ed.cfg', listed);
  await until(async () => (await chips()).PID === 'ZM32L051ED2AE', 'the import of a listed part');
  assert.equal((await chips()).part, 'ZM32L051ED2AE');
  const asked = dialogs.length;
  await chooseFile(page, '#loadPinconfig', 'ed.cfg', listed.replace('PB.4', 'PB.5'));
  await until(async () => (await chips()).seg0 === 'Seg 0\n(PB.5)', 'the same part again');
  assert.equal(dialogs.length, asked);
  // A new project shows its part, not the pin configuration's.
  await page.click('#imgCreateProject');
  await until(async () => (await chips()).text === null, 'the new project');
  assert.equal((await chips()).PID, (await chips()).part);
}));
