// The project model without a canvas: ids and suffixes, id parsing, memory address and bit,
// cell texts, icon records and symbols.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { iconUuid, uuidSuffix, pathUuid, parsePathId, pathSymbol } from '../../page/src/model/ids.js';
import { getPathAddress, getPathRegBit } from '../../page/src/model/memoryMap.js';
import {
  addUUIDintoCell, cellTextWithout, cellTextWithoutPrefix, cellPathIds,
} from '../../page/src/model/cellText.js';
import {
  createIcon, createEmptyIcon, kindFromUploadImage, checkDuplicatedSymbolName,
} from '../../page/src/struct/Icon.js';
import UploadImage from '../../page/src/struct/UploadImage.js';
import ComSeg from '../../page/src/struct/ComSeg.js';

test('path suffixes run past "Z" through the character codes', () => {
  const cases = [[0, 'A'], [25, 'Z'], [26, '['], [27, '\\'], [28, ']'], [29, '^'], [30, '_'], [31, '`'],
    [32, 'a'], [39, 'h']];
  for (const [index, suffix] of cases) assert.equal(uuidSuffix(index), suffix, `path index ${index}`);
  assert.equal(iconUuid(0), 'Dig_1');
  assert.equal(pathUuid(0, 0), 'Dig_1_A');
  assert.equal(pathUuid(9, 30), 'Dig_10__');
});

test('every id of a 40-path icon maps back to its icon and path index', () => {
  for (const iconIndex of [0, 8, 9, 99, 1233]) {
    for (let pathIndex = 0; pathIndex < 40; pathIndex++) {
      assert.deepEqual(parsePathId(pathUuid(iconIndex, pathIndex)), { iconIndex, pathIndex });
    }
  }
});

test('lines that are no path id are not parsed', () => {
  for (const line of ['', 'Dig_1', 'Dig_1_', 'Seg 4', 'Dig_x_A', '(PA1)']) {
    assert.equal(parsePathId(line), null, JSON.stringify(line));
  }
});

test('address and bit follow the display-memory layout of the mapped series', () => {
  const cases = [
    // [com, seg, series, address, bit]
    ['0', '0', 'PROJ_ORCA', '0x400bb020', '0'],
    ['3', '5', 'PROJ_ORCA', '0x400bb024', '11'],
    ['0', '12', 'PROJ_WREN', '0x400bb02c', '0'],
    ['2', '15', 'PROJ_HERON', '0x400bb02c', '26'],
    ['7', '47', 'PROJ_ORCA', '0x400bb04c', '31'],
    ['7', '44', 'PROJ_ORCA', '0x400bb04c', '7'],
    ['1', '5', 'PROJ_FINCH', '', '9'],
    ['null', 'null', 'PROJ_ORCA', '', ''],
    ['3', 'null', 'PROJ_ORCA', '', ''],
    ['null', '3', 'PROJ_ORCA', '0x400bb020', ''],
  ];
  for (const [com, seg, series, address, bit] of cases) {
    assert.equal(getPathAddress(seg, series), address, `address of SEG ${seg} in ${series}`);
    assert.equal(getPathRegBit(com, seg), bit, `bit of COM ${com} SEG ${seg}`);
  }
});

test('cell texts stay sorted in plain character order without a trailing line feed', () => {
  let text = addUUIDintoCell('', 'Dig_2_A');
  assert.equal(text, 'Dig_2_A');
  text = addUUIDintoCell(text, 'Dig_10_A');
  assert.equal(text, 'Dig_10_A\nDig_2_A');
  // Upper case before "[", "_" and lower case: character codes, not the locale's order.
  text = addUUIDintoCell(text, 'Dig_2_a');
  text = addUUIDintoCell(text, 'Dig_2__');
  text = addUUIDintoCell(text, 'Dig_2_Z');
  assert.equal(text, 'Dig_10_A\nDig_2_A\nDig_2_Z\nDig_2__\nDig_2_a');
  // CR LF lines from a stored table are read as lines too.
  assert.equal(addUUIDintoCell('Dig_3_B\r\nDig_3_A', 'Dig_1_A'), 'Dig_1_A\nDig_3_A\nDig_3_B');
  assert.deepEqual(cellPathIds(text), ['Dig_10_A', 'Dig_2_A', 'Dig_2_Z', 'Dig_2__', 'Dig_2_a']);
  assert.deepEqual(cellPathIds(''), []);
});

test('removing ids from cell texts', () => {
  const text = 'Dig_10_A\nDig_1_A\nDig_1_B\nDig_2_A';
  assert.equal(cellTextWithout(text, 'Dig_1_A'), 'Dig_10_A\nDig_1_B\nDig_2_A');
  assert.equal(cellTextWithout('Dig_1_A', 'Dig_1_A'), '');
  assert.equal(cellTextWithout(text, 'Dig_7_A'), text);
  // Deleting icon Dig_1 leaves Dig_10 untouched.
  assert.equal(cellTextWithoutPrefix(text, 'Dig_1_'), 'Dig_10_A\nDig_2_A');
});

const SEVEN = { type: 'IconSeven', scale: 0.3, symbolBases: [], paths: ['M0 0', 'M1 1', 'M2 2', 'M3 3', 'M4 4', 'M5 5', 'M6 6'], dataUrl: 'data:seven' };
const WIFI = { type: 'IconWifi', scale: 0.28, symbolBases: ['WIFI'], paths: ['M0 0'], dataUrl: 'data:wifi' };

test('a new icon carries ids, suffixes and symbols, as plain data', () => {
  const digit = createIcon(SEVEN, 0);
  assert.equal(digit.uuid, 'Dig_1');
  assert.equal(digit.imageListIndex, 0);
  assert.equal(digit.segNum, 7);
  assert.equal(digit.scale, 0.3);
  assert.equal(digit.zone, '');
  assert.deepEqual(digit.pathList.map((p) => p.uuid), ['Dig_1_A', 'Dig_1_B', 'Dig_1_C', 'Dig_1_D', 'Dig_1_E', 'Dig_1_F', 'Dig_1_G']);
  assert.ok(digit.pathList.every((p) => p.symbol === ''));
  assert.deepEqual(digit.pathList.map((p) => p.pathListIndex), [0, 1, 2, 3, 4, 5, 6]);
  const wifi = createIcon(WIFI, 2);
  assert.equal(wifi.pathList[0].symbol, 'WIFI_3');
  assert.equal(wifi.pathList[0].uuidSuffix, 'A');
  assert.deepEqual(Object.keys(wifi), ['type', 'segNum', 'pathList', 'uuid', 'imageListIndex', 'scale', 'zone']);
  // Nothing but data: a copy through JSON is the same record.
  assert.deepEqual(JSON.parse(JSON.stringify(wifi)), wifi);
});

test('an icon from a loaded SVG takes its name as type and name_k_n as symbols', () => {
  const svg = new UploadImage(['M0 0', 'M1 1', 'M2 2'], 'data:image/svg+xml;base64,AA', 'logo');
  const icon = createIcon(kindFromUploadImage(svg), 4);
  assert.equal(icon.type, 'logo');
  assert.equal(icon.scale, 1);
  assert.deepEqual(icon.pathList.map((p) => p.symbol), ['logo_1_5', 'logo_2_5', 'logo_3_5']);
  assert.deepEqual(Object.keys(svg), ['pathList', 'dataURL', 'name']);
});

test('a placeholder keeps its index and has no paths, scale or picture', () => {
  const empty = createEmptyIcon(0);
  assert.equal(empty.type, 'EmptyIcon');
  assert.equal(empty.uuid, 'Dig_1');
  assert.deepEqual(empty.pathList, []);
  assert.equal(empty.scale, 0);
  assert.equal('dataUrl' in empty, false);
});

test('duplicate symbols are found over all icons; digits share the empty symbol', () => {
  const list = [createIcon(SEVEN, 0), createEmptyIcon(1), createIcon(WIFI, 2)];
  assert.equal(checkDuplicatedSymbolName(list, 'WIFI_3'), true);
  assert.equal(checkDuplicatedSymbolName(list, 'WIFI_1'), false);
  assert.equal(checkDuplicatedSymbolName(list, ''), true);
  assert.equal(checkDuplicatedSymbolName([createIcon(WIFI, 0)], ''), false);
});

test('ComSeg text form and path symbols', () => {
  const pair = new ComSeg();
  pair.setValue(8, 48);
  assert.equal(String(pair), '8, 48');
  assert.equal(pathSymbol('BAT_FRAME', 0), 'BAT_FRAME_1');
  assert.equal(pathSymbol('', 3), '');
});
