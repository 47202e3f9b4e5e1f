// Decoding the host's register text into lit (COM, SEG) pairs and lit paths, without a browser.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  splitRegisterWords, readRegisterWord, getComsegListFromBoard,
} from '../../page/src/model/emulator/registerWords.js';
import { framesPerSecond } from '../../page/src/model/emulator/frameRate.js';
import { Wiring } from '../../page/src/model/emulator/wiring.js';
import { SegmentTable } from '../../page/src/model/segmentTable.js';

const pairs = (text) => getComsegListFromBoard(splitRegisterWords(text)).map((p) => [p.com, p.seg]);
const zeros = (n) => '00000000,'.repeat(n);

test('byte b of word k is SEG 4k + b; bit n of that byte is COM n', () => {
  // 02025D1F: SEG 0 = 1F, SEG 1 = 5D, SEG 2 = 02, SEG 3 = 02.
  assert.deepEqual(pairs('02025D1F,' + zeros(11)), [
    [0, 0], [1, 0], [2, 0], [3, 0], [4, 0],
    [0, 1], [2, 1], [3, 1], [4, 1], [6, 1],
    [1, 2],
    [1, 3],
  ]);
  assert.deepEqual(pairs(zeros(2) + '00000001,' + zeros(9)), [[0, 8]]);
  // The high digit of a byte holds COM 4-7; the last word's top bit is COM 7, SEG 47.
  assert.deepEqual(pairs(zeros(11) + '80000000,'), [[7, 47]]);
  assert.deepEqual(pairs('000000F0,'), [[4, 0], [5, 0], [6, 0], [7, 0]]);
});

test('the pairs run SEG ascending, COM ascending within a SEG, over every word', () => {
  const list = pairs('FFFFFFFF,'.repeat(12));
  assert.equal(list.length, 8 * 48);
  const order = list.map(([com, seg]) => seg * 8 + com);
  assert.deepEqual(order, order.slice().sort((a, b) => a - b));
  assert.deepEqual(list.at(-1), [7, 47]);
});

test('texts that light nothing', () => {
  const cases = {
    'the empty text': '',
    'twelve zero words': zeros(12),
    'commas only': ',,,',
    'no text at all': null,
  };
  for (const [name, text] of Object.entries(cases)) assert.deepEqual(pairs(text), [], name);
});

test('texts the host never writes', () => {
  const cases = [
    // Lower-case digits name the same number.
    ['lower-case digits', '02025d1f,', pairs('02025D1F,')],
    // A word that is not eight hexadecimal digits lights nothing and keeps its place.
    ['another character in word 0', '0202XD1F,00000000,00000001,', [[0, 8]]],
    ['a blank inside a word', '0202 D1F,00000001,', [[0, 4]]],
    ['a word too short', '1,00000001,', [[0, 4]]],
    ['a word too long', '000000001,00000001,', [[0, 4]]],
    ['a sign', '+0000001,-0000001,', []],
    ['markup', '<b>FF</b>,00000001,', [[0, 4]]],
    // Empty pieces are no words: the words after them move up.
    ['empty pieces', ',,00000001,,00000002,', [[0, 0], [1, 4]]],
    ['no comma after the last word', '00000000,00000001', [[0, 4]]],
    // Words past the twelfth go on counting: the segment table has no cells for them.
    ['a thirteenth word', zeros(12) + '00000101,', [[0, 48], [0, 49]]],
  ];
  for (const [name, text, expected] of cases) assert.deepEqual(pairs(text), expected, name);
});

test('word reading and splitting', () => {
  assert.deepEqual(splitRegisterWords('0502310D,00000000,'), ['0502310D', '00000000']);
  assert.equal(readRegisterWord('FFFFFFFF'), 0xffffffff);
  assert.equal(readRegisterWord('0502310D'), 0x0502310d);
  for (const word of ['', 'FFFFFFF', 'GFFFFFFF', ' FFFFFFF', '0x00FFFF', 'FFFFFFFF\n']) {
    assert.equal(readRegisterWord(word), null, JSON.stringify(word));
  }
});

test('the FPS readout allows 20 ms for the host', () => {
  assert.deepEqual([0, 1.2, 5, 30].map(framesPerSecond), [50, 47, 40, 20]);
});

// Cells: COM 0 SEG 0 lists A; COM 0 SEG 8 lists B and C; COM 1 SEG 8 lists C again (a path in two
// cells is lit while either bit is set); COM 7 SEG 47 lists D.
function wiredTable() {
  const table = SegmentTable.empty({ com: 8, seg: 48 });
  const cell = (com, seg, text) => { table.rows[com + 1][seg + 1] = text; };
  cell(0, 0, 'Dig_1_A');
  cell(0, 8, 'Dig_2_B\nDig_2_C');
  cell(1, 8, 'Dig_2_C');
  cell(7, 47, 'Dig_4_D');
  return table;
}

test('the wiring lights the paths of the set bits, as the words decode', () => {
  const wiring = new Wiring(wiredTable());
  const lit = (text) => ['Dig_1_A', 'Dig_2_B', 'Dig_2_C', 'Dig_4_D', 'Dig_9_Z'].filter((id) => wiring.isLit(wiring.values(text), id));
  const cases = [
    ['nothing', zeros(12), []],
    ['COM 0, SEG 0', '00000001,' + zeros(11), ['Dig_1_A']],
    ['COM 0, SEG 8: a cell with two paths', zeros(2) + '00000001,' + zeros(9), ['Dig_2_B', 'Dig_2_C']],
    ['COM 1, SEG 8: the path in two cells', zeros(2) + '00000002,' + zeros(9), ['Dig_2_C']],
    ['COM 7, SEG 47', zeros(11) + '80000000,', ['Dig_4_D']],
    ['every bit', 'FFFFFFFF,'.repeat(12), ['Dig_1_A', 'Dig_2_B', 'Dig_2_C', 'Dig_4_D']],
    ['an unreadable word keeps the later words in place', 'XYZ,00000000,00000001,', ['Dig_2_B', 'Dig_2_C']],
    ['words past the table', zeros(12) + 'FFFFFFFF,'.repeat(3), []],
    ['a short text', '00000001', ['Dig_1_A']],
  ];
  for (const [name, text, expected] of cases) assert.deepEqual(lit(text), expected, name);
  assert.equal(wiring.values('FFFFFFFF,'.repeat(20000)).length, 12);
});

test('the paths a changed bit may change, and only those', () => {
  const wiring = new Wiring(wiredTable());
  const changed = (before, after) => [...wiring.changedPaths(wiring.values(before), wiring.values(after))].sort();
  const cases = [
    ['the same text', zeros(12), zeros(12), []],
    ['a bit without a cell', zeros(12), '00000100,' + zeros(11), []],
    ['COM 0, SEG 0 on', zeros(12), '00000001,' + zeros(11), ['Dig_1_A']],
    ['the top bit of the last word off', zeros(11) + '80000000,', zeros(12), ['Dig_4_D']],
    ['both cells of C', zeros(2) + '00000001,' + zeros(9), zeros(2) + '00000002,' + zeros(9), ['Dig_2_B', 'Dig_2_C']],
    ['everything', zeros(12), 'FFFFFFFF,'.repeat(12), ['Dig_1_A', 'Dig_2_B', 'Dig_2_C', 'Dig_4_D']],
  ];
  for (const [name, before, after, expected] of cases) assert.deepEqual(changed(before, after), expected, name);
});
