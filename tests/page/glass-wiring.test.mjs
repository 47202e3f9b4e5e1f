// Wiring a design from its glass's pin table, without a browser: the table as a datasheet's copy
// gives it (tabs, commas, blanks, either way round), the names placed on the design's digits and
// symbols through the conversion table, every name that cannot be placed said, and the whole
// glass wired in one step that undo takes back. The demo glass's table wires the demo exactly as
// its example project is wired: the same header, byte for byte.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readPinTable, PinTableError } from '../../page/src/model/glassPinTable.js';
import { planGlassWiring, comparableName } from '../../page/src/model/glassWiring.js';
import { projectFromFileText } from '../../page/src/model/savedProject.js';
import { createProjectStore } from '../../page/src/model/projectStore.js';
import { SegmentTable } from '../../page/src/model/segmentTable.js';
import { glassGeometry } from '../../page/src/model/glass/iconGeometry.js';
import { createLCDZoneH } from '../../page/src/header/createLCDZone.js';
import { pathOutline } from '../../page/cli/lib/pathOutline.mjs';
import { projectText } from './lib/projects.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const DEMO = readFileSync(join(ROOT, 'examples', 'demo_clock.zlp'), 'utf8');
const DEMO_PINS = readFileSync(join(ROOT, 'examples', 'demo_clock_pins.csv'), 'utf8');

const cells = (table) => table.entries.map(({ name, lcdCom, lcdSeg }) => `${lcdSeg}/${lcdCom}:${name}`);

test('a pin table reads the same whether its cells are apart by tabs, commas, semicolons or blanks', () => {
  const expected = ['5/1:1A', '5/2:1F', '5/3:1E', '5/4:1D', '6/1:1B', '6/2:1G', '6/3:1C', '7/4:COL'];
  const cases = [
    ['tabs (a spreadsheet)', 'PIN\tCOM1\tCOM2\tCOM3\tCOM4\n5\t1A\t1F\t1E\t1D\n6\t1B\t1G\t1C\t\n7\t\t\t\tCOL\n'],
    ['commas (a .csv file), CR LF', 'PIN,COM1,COM2,COM3,COM4\r\n5,1A,1F,1E,1D\r\n6,1B,1G,1C,\r\n7,,,,COL\r\n'],
    ['quoted cells', '"Pin No.","COM 1","COM 2","COM 3","COM 4"\n"5","1A","1F","1E","1D"\n6,1B,1G,1C\n7,-,-,-,COL\n'],
    ['semicolons', 'PIN;COM1;COM2;COM3;COM4\n5;1A;1F;1E;1D\n6;1B;1G;1C;\n7;;;;COL\n'],
    ['blanks (a PDF), "-" for an empty cell', 'Pin No.   COM1 COM2 COM3 COM4\nPIN5  1A 1F 1E 1D\nPIN6  1B  1G  1C\nPIN7 - - - COL\n'],
    ['a byte-order mark and notes around the table', '\uFEFFGlass ZL-4D\n\nPIN,COM1,COM2,COM3,COM4\n5,1A,1F,1E,1D\n6,1B,1G,1C,\n7,,,,COL\n'],
    ['COM pins listed as rows', 'PIN,COM1,COM2,COM3,COM4\n1,COM1,,,\n2,,COM2,,\n5,1A,1F,1E,1D\n6,1B,1G,1C,\n7,,,,COL\n'],
    ['the other way round: a row per COM line', 'PIN,5,6,7\nCOM1,1A,1B,\nCOM2,1F,1G,\nCOM3,1E,1C,\nCOM4,1D,,COL\n'],
    ['the other way round, with blanks', 'PIN 1 2 5 6 7\nCOM1 COM1 - 1A 1B -\nCOM2 - COM2 1F 1G -\nCOM3 - - 1E 1C -\nCOM4 - - 1D - COL\n'],
  ];
  for (const [name, text] of cases) {
    assert.deepEqual(cells(readPinTable(text)).sort(), expected.slice().sort(), name);
  }
});

test('a pin table says which line each name stands on, and which rows it could not read', () => {
  const table = readPinTable('PIN,COM0\n3,1A\nthe colon,COL\n\n4,1B\n');
  assert.deepEqual(table.entries.map(({ name, line }) => [name, line]), [['1A', 2], ['1B', 5]]);
  assert.deepEqual(table.problems, [{ line: 3, text: 'the row "the colon" names no pin number' }]);
});

test('text that holds no pin table is refused with the reason', () => {
  const cases = [
    ['nothing', '', /is empty/],
    ['blank lines', '\n  \n\t\n', /is empty/],
    ['no header row', '5,1A,1B\n6,2A,2B\n', /names the COM lines/],
    ['prose', 'Pin 5 drives 1A on COM1.', /names the COM lines/],
    ['far too long', 'PIN,COM0\n' + '1,1A\n'.repeat(3000), /too large for a glass's pin table/],
  ];
  for (const [name, text, message] of cases) {
    assert.throws(() => readPinTable(text), (error) => error instanceof PinTableError && message.test(error.message), name);
  }
});

test('names compare without letter case, underscores and leading zeros', () => {
  const same = [['S1', 'S01'], ['BAT2', 'BAT_2'], ['bat_frame', 'BAT_FRAME'], ['wifi-sign 1', 'WIFI_SIGN_1']];
  for (const [a, b] of same) assert.equal(comparableName(a), comparableName(b), `${a} ${b}`);
  assert.notEqual(comparableName('S1'), comparableName('S10'));
});

// A project of four digits in a row (given out of order), a colon of two squares, a battery and
// a dot matrix, with `conversion` entries (COM lines first, then SEG lines).
function glassProject(conversion = {}) {
  const entries = Array(56).fill(null);
  for (const [index, value] of Object.entries(conversion)) entries[index] = value;
  return projectFromFileText(projectText({
    conversion: entries,
    icons: [
      { type: 'IconSeven', left: 300, top: 10 }, { type: 'IconSeven', left: 10, top: 10 },
      { type: 'IconSeven', left: 100, top: 12 }, { type: 'IconSeven', left: 200, top: 8 },
      { type: 'IconSquare', left: 190, top: 30 }, { type: 'IconSquare', left: 190, top: 60 },
      { type: 'IconBattery', left: 400, top: 10 }, { type: 'IconSx', left: 500, top: 10 },
    ],
  }));
}

// The plan of `text` for `project`, with the icons' extents from their outlines.
function plan(project, text) {
  const geometry = glassGeometry(project.imageList, pathOutline);
  return planGlassWiring(project, readPinTable(text), { extentOf: (icon) => geometry[icon.imageListIndex].extent });
}

const wired = (result) => Object.fromEntries(result.wires.map(({ name, com, seg, pathIds }) => [name, `${com}/${seg} ${pathIds.join(' ')}`]));

test('names go to digits in reading order and to symbols by name, through the conversion table', () => {
  // Glass COM1-4 on MCU COM 0-3, glass pins 5-7 on MCU SEG 10-12; pin 9 on MCU SEG 9 as numbered.
  const project = glassProject({ 0: '1', 1: '2', 2: '3', 3: '4', [8 + 10]: '5', [8 + 11]: '6', [8 + 12]: '7' });
  const result = plan(project, 'PIN,COM1,COM2,COM3,COM4\n5,1A,2G,4B,COL\n6,BAT2,bat_frame,S1,s_40\n9,3D,,,\n');
  assert.deepEqual(wired(result), {
    '1A': '0/10 Dig_2_A', // the leftmost digit is digit 1
    '2G': '1/10 Dig_3_G',
    '4B': '2/10 Dig_1_B',
    COL: '3/10 Dig_5_A Dig_6_A', // both dots of the colon
    BAT2: '0/11 Dig_7_C',
    bat_frame: '1/11 Dig_7_A',
    S1: '2/11 Dig_8_A',
    s_40: '3/11 Dig_8_h',
    '3D': '0/9 Dig_4_D',
  });
  assert.deepEqual(result.unplaced, []);
});

test('every name that cannot be placed is said with its reason, and nothing of it is wired', () => {
  const project = glassProject({ 0: '1', 8: '5', 9: '5' });
  const result = plan(project, [
    'PIN,COM1,COM2,COM3',
    '3,1DP,5A,XYZ', //   a seven-segment digit has no DP; there is no fifth digit; no such symbol
    '4,1A,1A,', //       the second names a segment wired already
    '5,2A,,', //         the conversion table gives glass SEG 5 to two MCU lines
    '60,3A,,', //        no MCU SEG line is glass pin 60
    '7,,,4A', //         glass COM 3 is MCU COM 3, as numbered
  ].join('\n'));
  assert.deepEqual(result.unplaced.map(({ name, why }) => [name, why]), [
    ['1DP', 'digit 1 has no segment DP'],
    ['5A', 'the design has no digit 5 (it has 4)'],
    ['XYZ', 'no digit segment or symbol of the design has this name'],
    ['1A', 'its segment is already wired by pin 4, COM 1'],
    ['2A', 'the conversion table gives glass SEG 5 to MCU SEG 0 and 1'],
    ['3A', 'no MCU SEG line is glass SEG 60 (see the conversion table)'],
  ]);
  assert.deepEqual(wired(result), { '1A': '0/4 Dig_2_A', '4A': '3/7 Dig_1_A' });
  // Glass COM 0 has no MCU line: MCU COM 0 is glass COM 1, and the glass's own 0 is taken.
  const noCom = plan(project, 'PIN,COM0\n4,1B\n');
  assert.deepEqual(noCom.unplaced.map(({ why }) => why), ['no MCU COM line is glass COM 0 (see the conversion table)']);
  assert.ok(result.unnamed.includes('Dig_8_A') && !result.unnamed.includes('Dig_2_A'));
});

test('the demo glass\'s pin table wires the demo, cleared of its wiring, exactly as the example: the same header', () => {
  const example = projectFromFileText(DEMO);
  const cleared = projectFromFileText(DEMO);
  cleared.table = SegmentTable.empty(cleared.table.counts);
  const store = createProjectStore(cleared);
  const result = plan(store.project, DEMO_PINS);
  assert.deepEqual(result.unplaced, []);
  assert.deepEqual(result.unnamed, []);
  assert.ok(store.perform('wireGlass', { wires: result.wires }));
  const header = (project) => createLCDZoneH(project.series, project.imageList, (id) => project.table.searchCellbyUUID(id));
  assert.equal(header(store.project), header(example));
  assert.deepEqual(store.project.table.rows, example.table.rows.map((row, r) => row.map((text, c) => (r === 0 || c === 0 ? cleared.table.rows[r][c] : text))));
  // One step: undo takes the whole wiring back; wiring again what is wired changes nothing.
  assert.ok(store.perform('wireGlass', { wires: result.wires }) === null);
  store.undo();
  assert.equal(store.project.table.assignedIds().size, 0);
  assert.equal(store.canUndo(), false);
});
