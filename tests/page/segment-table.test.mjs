// The segment table as the model holds it: assignments, look-ups, pin labels, and the markup a
// project file carries, written byte for byte as the page has always written it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { SegmentTable } from '../../page/src/model/segmentTable.js';
import { parseTableMarkup, serializeTableMarkup, fitsGrid } from '../../page/src/model/tableMarkup.js';
import { readPinConfigSteps } from '../../page/src/model/pinConfigLines.js';
import { applyPinConfig } from '../../page/src/model/pinConfig.js';
import { conversionEntries, convertedCom, convertedSeg } from '../../page/src/model/conversion.js';
import {
  createZLP, projectFileText, checkedProjectFileText, readProjectFile, ProjectFileError,
} from '../../page/src/model/projectFile.js';
import { createProject, chipsOfSeries } from '../../page/src/model/project.js';

const GRID = { com: 8, seg: 48 };
const EXAMPLE = JSON.parse(readFileSync(join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'examples', 'demo_clock.zlp'), 'utf8'));

function filledCells(table) {
  return Array.from(table.dataCells()).filter((cell) => cell.text !== '').map(({ com, seg, text }) => `${com},${seg}:${text}`);
}

test('an empty table: header texts, empty data cells', () => {
  const table = SegmentTable.empty({ com: 2, seg: 3 });
  assert.deepEqual(table.rows, [['', 'Seg 0', 'Seg 1', 'Seg 2'], ['Com 0', '', '', ''], ['Com 1', '', '', '']]);
  assert.deepEqual(table.assignedIds(), new Set());
});

test('assigning moves a path to its new cell, keeping cells sorted; deleting an icon spares Dig_10', () => {
  const table = SegmentTable.empty(GRID);
  table.assign('Dig_2_A', 4, 4);
  table.assign('Dig_10_A', 4, 4);
  table.assign('Dig_1_A', 0, 0);
  table.assign('Dig_1_B', 0, 0);
  assert.deepEqual(filledCells(table), ['0,0:Dig_1_A\nDig_1_B', '4,4:Dig_10_A\nDig_2_A']);
  // Assigned again to the cell it is in, then to another one.
  table.assign('Dig_2_A', 4, 4);
  table.assign('Dig_1_A', 7, 47);
  assert.deepEqual(filledCells(table), ['0,0:Dig_1_B', '4,4:Dig_10_A\nDig_2_A', '7,47:Dig_1_A']);
  assert.deepEqual(table.searchCellbyUUID('Dig_1_A'), { com: 7, seg: 47 });
  assert.deepEqual(table.cellsOfIcon('Dig_1').map(({ com, seg }) => [com, seg]), [[0, 0], [7, 47]]);
  table.removeIcon('Dig_1');
  assert.deepEqual(filledCells(table), ['4,4:Dig_10_A\nDig_2_A']);
  assert.equal(table.searchCellbyUUID('Dig_1_A'), null);
  assert.deepEqual(table.assignedIds(), new Set(['Dig_10_A', 'Dig_2_A']));
});

test('swapping cells exchanges their texts; a cell swapped with itself stays', () => {
  const table = SegmentTable.empty(GRID);
  table.setCellText(0, 3, 'Dig_1_B\nDig_1_C\nDig_1_D');
  table.setCellText(1, 1, 'Dig_1_A');
  table.swap({ com: 0, seg: 3 }, { com: 4, seg: 9 });
  table.swap({ com: 1, seg: 1 }, { com: 1, seg: 1 });
  assert.deepEqual(filledCells(table), ['1,1:Dig_1_A', '4,9:Dig_1_B\nDig_1_C\nDig_1_D']);
  assert.deepEqual(table.searchCellbyUUID('Dig_1_C'), { com: 4, seg: 9 });
});

test('a path\'s cell is the first, in row-major order, that lists it', () => {
  const table = SegmentTable.empty(GRID);
  table.setCellText(0, 1, 'Dig_10_A\nDig_2_A');
  table.setCellText(0, 2, 'Dig_1_A');
  table.setCellText(1, 0, 'Dig_1_A');
  const cases = [['Dig_1_A', { com: 0, seg: 2 }], ['Dig_2_A', { com: 0, seg: 1 }], ['Dig_10_A', { com: 0, seg: 1 }],
    ['Dig_3_A', null], ['Dig_1', null]];
  for (const [id, cell] of cases) assert.deepEqual(table.searchCellbyUUID(id), cell, id);
  const pairs = [[[0, 1], ['Dig_10_A', 'Dig_2_A']], [[8, 0], []], [[-1, 0], []], [[0, 48], []]];
  for (const [[com, seg], ids] of pairs) assert.deepEqual(table.pathIdsAt(com, seg), ids, `${com},${seg}`);
});

test('pin labels: each plain header once, with its first pin; other cells untouched', () => {
  const table = SegmentTable.empty(GRID);
  table.setCellText(0, 0, 'Dig_1_A');
  table.labelPins(readPinConfigSteps('PA.1:LCD_SEG3\nMCU:P(X)\nPB.0:LCD_COM0\nPB.9:LCD_SEG3\nPC.0:LCD_SEG60\nPD.1:LCD_SEG 4'));
  assert.equal(table.rows[0][4], 'Seg 3\n(PA.1)');
  assert.equal(table.rows[1][0], 'Com 0\n(PB.0)');
  assert.equal(table.rows[0][5], 'Seg 4');
  assert.equal(table.rows.flat().filter((text) => text.includes('(')).length, 2);
  assert.equal(table.cellText(0, 0), 'Dig_1_A');
  // A later import labels only headers that are still plain.
  table.labelPins(readPinConfigSteps('PD.7:LCD_SEG3\nPD.6:LCD_SEG4'));
  assert.deepEqual(table.rows[0].slice(4, 6), ['Seg 3\n(PA.1)', 'Seg 4\n(PD.6)']);
});

test('a pin configuration goes into a project: text, labels, and the part when it names one', () => {
  const project = createProject(chipsOfSeries('PROJ_ORCA'), { width: 1000, height: 500 });
  const listed = project.partLabel;
  assert.equal(applyPinConfig(project, 'PA.1:LCD_SEG3'), null);
  assert.equal(project.partLabel, listed);
  assert.equal(applyPinConfig(project, 'MCU:ZM32L051ED2AE(QFN48)\r\nPB.0:LCD_COM0\r\nMCU:bad'), 'ZM32L051ED2AE');
  assert.deepEqual([project.partLabel, project.pinConfigText], ['ZM32L051ED2AE', 'MCU:ZM32L051ED2AE(QFN48)\r\nPB.0:LCD_COM0\r\nMCU:bad']);
  assert.deepEqual([project.table.rows[0][4], project.table.rows[1][0]], ['Seg 3\n(PA.1)', 'Com 0\n(PB.0)']);
});

test('the markup of a table is what the page has always written, byte for byte', () => {
  // The example project was saved by the page when the markup was the document's own.
  const parsed = parseTableMarkup(EXAMPLE.tableJSON);
  assert.equal(serializeTableMarkup(SegmentTable.fromMarkupTable(parsed, GRID)), EXAMPLE.tableJSON);
  // Texts that markup would read otherwise are written as references and read back as they were.
  const table = SegmentTable.empty(GRID);
  const texts = ['<b>&amp;</b>', 'a\u00A0b "q" \'s\'', 'Dig_1_A\r\nDig_1_B'];
  texts.forEach((text, k) => table.setCellText(k, k, text));
  table.labelPins([{ position: 'Seg 9', pin: '<PA&1>' }]);
  const markup = serializeTableMarkup(table);
  assert.ok(markup.includes('<td data-com="0" data-seg="0" draggable="true">&lt;b&gt;&amp;amp;&lt;/b&gt;</td>'));
  assert.ok(markup.includes('>a&nbsp;b "q" \'s\'</td>'));
  const back = parseTableMarkup(markup);
  assert.ok(fitsGrid(back, GRID));
  assert.deepEqual(SegmentTable.fromMarkupTable(back, GRID).rows, table.rows);
});

test('conversion entries: what a number input holds, one per line of the series', () => {
  const cases = [
    [null, null], [undefined, null], ['', null], [3, '3'], ['12', '12'], ['-0.5', '-0.5'], ['.5', '.5'], ['1e3', '1e3'],
    ['5.', null], ['+5', null], [' 5', null], ['0x10', null], ['abc', null], ['1e400', null], [Infinity, null], [{}, null],
  ];
  for (const [value, entry] of cases) {
    assert.deepEqual(conversionEntries([value], { com: 1, seg: 0 }), [entry], String(value));
  }
  const entries = conversionEntries(['4', null, '9'], { com: 2, seg: 2 });
  assert.deepEqual(entries, ['4', null, '9', null]);
  assert.deepEqual([convertedCom(entries, 0), convertedCom(entries, 1)], ['4', 1]);
  assert.deepEqual([convertedSeg(entries, { com: 2, seg: 2 }, 0), convertedSeg(entries, { com: 2, seg: 2 }, 1)], ['9', 1]);
});

test('the file text of a project takes every member from the model', () => {
  const project = createProject(chipsOfSeries('PROJ_WREN'), { width: 640, height: '480' });
  project.table.assign('Dig_1_A', 2, 3);
  project.conversion[0] = '5';
  project.projectName = 'Meter';
  applyPinConfig(project, 'MCU:X(Y)');
  const file = JSON.parse(projectFileText(project));
  assert.equal(projectFileText(project), createZLP([], serializeTableMarkup(project.table), [], 'MCU:X(Y)', 'Meter', 640, '480',
    project.part, project.conversion, 'X'));
  assert.equal(JSON.parse(file.PIDPairJSON).projName, 'PROJ_WREN');
  assert.equal(JSON.parse(file.inputOfConversionTableJSON).length, 56);
});

test('a project whose file would be past the limit a load accepts is not saved', () => {
  const limit = 16 * 1024 * 1024;
  const project = createProject(chipsOfSeries('PROJ_ORCA'), { width: 1000, height: 500 });
  project.projectName = '';
  project.projectName = 'x'.repeat(limit - 8 - projectFileText(project).length);
  const text = checkedProjectFileText(project);
  assert.equal(text.length, limit - 8);
  assert.equal(readProjectFile(text).projectName, project.projectName);
  // Bytes count, not characters: five euro signs in place of five letters are ten bytes more.
  project.projectName = project.projectName.slice(5) + '\u20AC'.repeat(5);
  assert.throws(() => checkedProjectFileText(project), (error) => error instanceof ProjectFileError &&
    /^This project cannot be saved: its file would have 16\.0 MB, where a project file may have 16\.0 MB\./.test(error.message));
});
