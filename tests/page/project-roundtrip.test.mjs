// Project files in the page: save and load give the project back; refused files change nothing
// and run nothing; the header button writes what the command line writes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  dropIcon, pressPath, clickCell, canvasPoint, typeConversionEntry, until, designerSuite,
} from './lib/designer.mjs';
import { downloadOf, chooseFile, loadProjectFile, projectState } from './lib/projectPage.mjs';
import { projectText, segmentTableMarkup, workedExampleProject } from './lib/projects.mjs';
import { headerFromProjectText } from '../../page/src/header/projectHeader.js';

const HERE = dirname(fileURLToPath(import.meta.url));
const fixture = (...parts) => readFileSync(join(HERE, 'fixtures', ...parts));
const LOAD_CONFIRM = 'Current project will be discarded. Are you sure to load another project?';
const { withDesigner } = designerSuite();

const PIN_CONFIG = 'MCU:ZM32L051CD2AE(LQFP64)\r\nPB.8:LCD_COM0\r\nPA.3:LCD_SEG5\r\nPA.4:LCD_SEG5\r\nPC.1:GPIO\r\n';

// A project touching every member: a deleted first icon, digits with a group name, a symbol, an
// SVG icon, assignments, a pin configuration, a conversion entry, a name, size, series and part.
async function buildFullProject(page, answers) {
  await page.focus('#seriesList');
  answers.push(true);
  await page.selectOption('#seriesList', 'PROJ_WREN');
  await page.selectOption('#PIDList', { index: 2 });
  await page.setInputFiles('#loadSVG', { name: 'logo.svg', mimeType: 'image/svg+xml', buffer: fixture('logo.svg') });
  await page.waitForFunction(() => window.zelPage.project.uploadImageList.length === 1);
  await dropIcon(page, 'logo', { x: 700, y: 60 });
  await dropIcon(page, 'IconPlus', { x: 40, y: 40 });
  await dropIcon(page, 'IconSeven', { x: 150, y: 60 });
  await dropIcon(page, 'IconBattery', { x: 400, y: 60 });
  await page.fill('#canvasWidth', '1200');
  await page.fill('#canvasHeight', '600');
  await page.click('#createCanvas');
  await pressPath(page, 1, 0);
  await page.click('#imgDeleteIcon');
  await pressPath(page, 2, 3);
  await page.fill('#info_zoneName', 'TIME');
  await clickCell(page, 2, 7);
  await pressPath(page, 3, 1);
  await clickCell(page, 0, 5);
  await pressPath(page, 0, 0);
  await clickCell(page, 0, 5);
  await page.keyboard.press('ArrowRight');
  await chooseFile(page, '#loadPinconfig', 'board.cfg', PIN_CONFIG);
  await page.waitForFunction(() => window.zelPage.project.pinConfigText !== null);
  answers.push('Meter');
  await page.click('#imgModifyProjName');
  await typeConversionEntry(page, 'conversion-seg-3', '12');
  // A picked cell and a marked library picture are selection, not project.
  await clickCell(page, 4, 4);
  // Nothing selected on the canvas, so that the file written after loading can equal this one.
  const empty = await canvasPoint(page, 1150, 550);
  await page.mouse.click(empty.x, empty.y);
  await page.click('#imgset img[title="IconA"]');
}

test('save, then load: the project comes back', () => withDesigner(async ({ page, answers, dialogs }) => {
  await buildFullProject(page, answers);
  const saved = await downloadOf(page, '#imgSaveProject');
  assert.equal(saved.name, 'Meter.zlp');
  const text = saved.bytes.toString('utf8');
  assert.notEqual(saved.bytes[0], 0xEF, 'no byte-order mark');
  assert.ok(!text.includes('class="selected"') && !text.includes('matched'), 'no selection state in the table');
  const before = await projectState(page);
  assert.equal(before.PID, 'ZM32L051CD2AE');
  assert.equal(before.headers.find((h) => h.startsWith('Seg 5')), 'Seg 5\n(PA.3)');

  answers.push(true);
  await page.click('#imgCreateProject');
  await page.focus('#projectName');
  await page.selectOption('#PIDList', { index: 0 });
  await loadProjectFile(page, 'Meter.zlp', text);
  await page.waitForFunction(() => window.zelPage.project.imageList.length === 4);
  assert.equal(dialogs.at(-1).message, LOAD_CONFIRM);
  const after = await projectState(page);
  // Symbols are not saved: the loaded paths carry their kinds' defaults, which these already had.
  assert.deepEqual(after, before);
  assert.deepEqual(after.icons.map((icon) => icon.type), ['logo', 'EmptyIcon', 'IconSeven', 'IconBattery']);
  assert.deepEqual(after.cells, { '0,5': 'Dig_1_A\nDig_4_B', '2,7': 'Dig_3_D' });
  assert.equal(after.icons[2].zone, 'TIME');

  // The file loads back into the same file.
  const again = await downloadOf(page, '#imgSaveProject');
  assert.ok(again.bytes.equals(saved.bytes), 'the same bytes');
}));

test('loaded icons keep indices, recorded sizes and assignments; capitals in the extension are fine', () => withDesigner(async ({ page }) => {
  const text = projectText({
    icons: [null, { type: 'IconSeven', top: 20.5, left: 30.25, zone: 'T' }, { type: 'IconWifi', top: 50, left: 300, width: 100, height: 60 }],
    table: segmentTableMarkup({ assigned: { '1,1': 'Dig_2_A\nDig_3_A', '7,47': 'Dig_2_G' }, labels: { 'Com 3': 'Com 3\n(PD.1)' } }),
    width: 800, height: 400, projectName: 'Sizes', conversion: ['4', null, null, null, null, null, null, null, '9'],
  });
  await loadProjectFile(page, 'SIZES.ZLP', text);
  await page.waitForFunction(() => window.zelPage.project.imageList.length === 3);
  const state = await projectState(page);
  assert.deepEqual(state.icons.map((i) => [i.uuid, i.type, i.top, i.left, i.zone]),
    [['Dig_1', 'EmptyIcon', undefined, undefined, ''], ['Dig_2', 'IconSeven', 20.5, 30.25, 'T'], ['Dig_3', 'IconWifi', 50, 300, '']]);
  assert.deepEqual([state.icons[2].width, state.icons[2].height], [100, 60]);
  const drawn = await page.evaluate(() => {
    const group = window.zelPage.project.imageList[2].group;
    return [Math.round(group.getScaledWidth()), Math.round(group.getScaledHeight())];
  });
  assert.deepEqual(drawn, [100, 60]);
  assert.deepEqual(state.cells, { '1,1': 'Dig_2_A\nDig_3_A', '7,47': 'Dig_2_G' });
  assert.deepEqual(state.icons[1].fills.slice(0, 2), ['#000000', '#D0D0D0']);
  assert.deepEqual([state.canvasInputs, state.canvasSize], [['800', '400'], [800, 400]]);
  assert.equal(state.conversion[0], '4');
  assert.equal(state.conversion[8], '9');
  assert.equal(state.headers[state.headers.indexOf('Com 2') + 1], 'Com 3\n(PD.1)');
  assert.equal(state.name, 'Sizes');
  assert.equal(state.dataCellsWithHandlers, 8 * 48);
  // Loaded cells are live data cells: picking one shows its paths in green.
  await page.click('#table tr:nth-child(3) > td:nth-child(3)');
  assert.deepEqual((await projectState(page)).icons[1].fills[0], '#9DFF00');
}));

test('refused files change nothing and run nothing', () => withDesigner(async ({ page, answers, dialogs }) => {
  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await pressPath(page, 0, 0);
  await clickCell(page, 1, 1);
  await typeConversionEntry(page, 'conversion-com-0', '2');
  const before = await projectState(page);
  const trap = (what) => `window.__ran = '${what}'`;
  const cases = [
    ['a wrong extension', 'p.json', projectText(), '檔案格式不符合!'],
    ['not JSON', 'p.zlp', '{"imageListJSON":"[]",', /not valid JSON/],
    ['an unknown picture', 'p.zlp', projectText({ icons: [{ type: 'IconWifi' }, { dataUrl: 'data:image/png;base64,AAAA' }] }),
      /icon Dig_2 uses a picture that is neither/],
    ['a script in the table', 'p.zlp', projectText({ table: `<tbody><script>${trap('script')}</script></tbody>` }), /segment table/],
    ['an event handler in the table', 'p.zlp', projectText({
      table: segmentTableMarkup().replace('draggable="true"', `draggable="true" onmouseover="${trap('handler')}"`),
    }), /segment table/],
    ['an image with an error handler', 'p.zlp', projectText({
      table: segmentTableMarkup({ assigned: { '0,0': 'x' } }).replace('>x<', `><img src="x" onerror="${trap('img')}"><`),
    }), /segment table/],
    ['a foreign element', 'p.zlp', projectText({ table: `<tbody><tr><iframe src="javascript:${trap('iframe')}"></iframe></tr></tbody>` }),
      /segment table/],
    ['a table of another size', 'p.zlp', projectText({ table: segmentTableMarkup({ seg: 40 }) }), /does not fit the 8 COM and 48 SEG lines of PROJ_ORCA/],
  ];
  for (const [what, name, text, message] of cases) {
    const count = dialogs.length;
    await loadProjectFile(page, name, text);
    await until(() => dialogs.length >= count + 2, what);
    const shown = dialogs.slice(count).map((d) => d.message);
    assert.equal(shown[0], LOAD_CONFIRM, what);
    if (typeof message === 'string') assert.equal(shown[1], message, what);
    else assert.match(shown[1] ?? '', message, what);
    assert.match(shown[1], /檔案格式不符合!|The current project is unchanged\.$/, what);
    assert.deepEqual(await projectState(page), before, what);
    assert.equal(await page.evaluate(() => window.__ran), undefined, what);
  }
  // Cancel at the question opens no chooser.
  answers.push(false);
  let opened = false;
  page.once('filechooser', () => { opened = true; });
  await page.click('#imgLoadProject');
  await page.waitForTimeout(100);
  assert.equal(opened, false);
}));

test('texts from a file go into the page as text', () => withDesigner(async ({ page }) => {
  // Names that go into the header are refused when they are no C names (header-names.test.mjs).
  const pin = '<img src=x onerror="window.__ran=1">';
  const text = projectText({
    projectName: '<b onmouseover="window.__ran=2">Bold</b>',
    table: segmentTableMarkup({ labels: { 'Seg 0': `Seg 0\n(${pin})` }, assigned: { '0,0': '<i>x</i>' } }),
    pinConfigText: `MCU:${pin}(X)\nP<b>:LCD_SEG1`,
  });
  await loadProjectFile(page, 'p.zlp', text);
  await page.waitForFunction(() => document.getElementById('projectName').textContent.includes('Bold'));
  const shown = await page.evaluate(() => ({
    name: document.getElementById('projectName').textContent,
    nameElements: document.getElementById('projectName').children.length,
    PID: document.getElementById('PID').textContent,
    cellElements: document.querySelectorAll('#table td *').length,
    seg0: document.querySelector('#table td[data-seg="0"]').textContent,
    seg1: document.querySelector('#table td[data-seg="1"]').textContent,
    data: document.querySelector('#table td[data-com="0"][data-seg="0"]').textContent,
  }));
  assert.deepEqual(shown, {
    name: '<b onmouseover="window.__ran=2">Bold</b>', nameElements: 0, PID: pin, cellElements: 0,
    seg0: `Seg 0\n(${pin})`, seg1: 'Seg 1\n(P<b>)', data: '<i>x</i>',
  });
  assert.equal(await page.evaluate(() => window.__ran), undefined);
}));

test('chip selection on load: the file\'s part, the first series without one, the current one for a series not offered', () => withDesigner(async ({ page, dialogs }) => {
  const chips = () => page.evaluate(() => ({
    series: document.getElementById('seriesList').value,
    part: document.getElementById('PIDList').value,
    parts: document.getElementById('PIDList').options.length,
    PID: document.getElementById('PID').textContent,
  }));
  await loadProjectFile(page, 'h.zlp', projectText({ part: { pid: 'ZM32L230SD3AE', regValue: '', projName: 'PROJ_HERON' } }));
  await page.waitForFunction(() => document.getElementById('seriesList').value === 'PROJ_HERON');
  const heron = await chips();
  assert.deepEqual(heron, { series: 'PROJ_HERON', part: heron.part, parts: 4, PID: heron.part });

  const count = dialogs.length;
  await loadProjectFile(page, 'k.zlp', projectText({ projectName: 'Kite', part: { pid: 'K1', regValue: '', projName: 'PROJ_KITE' } }));
  await page.waitForFunction(() => document.getElementById('projectName').textContent === 'Kite');
  assert.deepEqual(await chips(), heron);
  assert.equal(dialogs.at(-1).message,
    'This project was made for the series "PROJ_KITE", which is not supported here. The series PROJ_HERON is kept; please check the part.');
  assert.equal(dialogs.length, count + 1, 'the message alone: nothing was unsaved');

  await loadProjectFile(page, 'old.zlp', projectText({ projectName: 'Old', part: null }));
  await page.waitForFunction(() => document.getElementById('projectName').textContent === 'Old');
  const first = await chips();
  assert.equal(first.series, 'PROJ_ORCA');
  assert.equal(first.parts, 18);
  assert.equal(first.PID, first.part);
}));

test('a pin configuration labels plain headers once and survives save and load', () => withDesigner(async ({ page, answers }) => {
  const headers = () => page.evaluate(() => [...document.querySelectorAll('#table td[data-clickable=false]')].map((c) => c.textContent));
  await chooseFile(page, '#loadPinconfig', 'a.cfg', 'PA.1:LCD_SEG3\nMCU:ZM32L051ED2AE(QFN48)\nPB.0:LCD_COM0\nPB.9:LCD_SEG3\nPC.0:LCD_SEG60\n');
  await page.waitForFunction(() => document.getElementById('PID').textContent === 'ZM32L051ED2AE');
  let shown = await headers();
  assert.equal(shown[4], 'Seg 3\n(PA.1)');
  assert.equal(shown[49], 'Com 0\n(PB.0)');
  assert.equal(shown.filter((h) => h.includes('(')).length, 2);
  assert.equal(await page.locator('#table td[draggable=true]:not(:empty)').count(), 0, 'data cells are never labelled');
  // A second import (of another part: agreed to) replaces the text, the part and the pins.
  await chooseFile(page, '#loadPinconfig', 'b.cfg', 'MCU:ZM32L051LD2AE(LQFP48)\nPD.7:LCD_SEG3\nPD.6:LCD_SEG4');
  await page.waitForFunction(() => document.getElementById('PID').textContent === 'ZM32L051LD2AE');
  shown = await headers();
  assert.deepEqual([shown[4], shown[5], shown[49]], ['Seg 3\n(PD.7)', 'Seg 4\n(PD.6)', 'Com 0']);

  const saved = await downloadOf(page, '#imgSaveProject');
  await page.click('#imgCreateProject');
  assert.equal((await headers())[4], 'Seg 3');
  await loadProjectFile(page, saved.name, saved.bytes.toString('utf8'));
  await page.waitForFunction(() => document.getElementById('PID').textContent === 'ZM32L051LD2AE');
  assert.deepEqual((await headers()).slice(0, 6), ['', 'Seg 0', 'Seg 1', 'Seg 2', 'Seg 3\n(PD.7)', 'Seg 4\n(PD.6)']);
  assert.equal(await page.evaluate(() => window.zelPage.project.pinConfigText), 'MCU:ZM32L051LD2AE(LQFP48)\nPD.7:LCD_SEG3\nPD.6:LCD_SEG4');

  // A project without a pin configuration loads without one.
  await loadProjectFile(page, 'plain.zlp', projectText({ projectName: 'Plain' }));
  await page.waitForFunction(() => document.getElementById('projectName').textContent === 'Plain');
  assert.equal(await page.evaluate(() => window.zelPage.project.pinConfigText), null);
  assert.ok(!JSON.parse((await downloadOf(page, '#imgSaveProject')).bytes.toString('utf8')).hasOwnProperty('pinConfigText'));
}));

test('the header button writes what the command line writes', () => withDesigner(async ({ page }) => {
  const cases = [
    [workedExampleProject(), 'lcdzone.h', 'worked-orca.h'],
    [workedExampleProject({ pid: 'ZM32W100AA2AE', regValue: '', projName: 'PROJ_WREN' }), 'LCDSubCommon.H', 'worked-wren.h'],
  ];
  for (const [text, name, golden] of cases) {
    await loadProjectFile(page, 'worked.zlp', text);
    await page.waitForFunction(() => window.zelPage.project.imageList.length === 4);
    const header = await downloadOf(page, '#imgGenerateHeaderFile');
    assert.equal(header.name, name);
    assert.deepEqual(header.bytes, fixture('headers', golden));
    assert.deepEqual(header.bytes, Buffer.from(headerFromProjectText(text).text));
  }
}));
