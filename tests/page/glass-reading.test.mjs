// Reading the glass without a browser: digits through the header's own character maps, symbols
// on and off, the reading order, the paths lit exactly as the emulator view lights them, and the
// geometry the picture is drawn with.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import {
  FOURTEEN_SEGMENT_CHARACTERS, SEVEN_SEGMENT_CHARACTERS, characterValue,
} from '../../page/src/model/characterMaps.js';
import { digitTable, readDigit } from '../../page/src/model/glass/digitReading.js';
import { createGlassReader, zoneText, zonesText, symbolState } from '../../page/src/model/glass/glassReader.js';
import { readingOrder } from '../../page/src/model/glass/readingOrder.js';
import { glassGeometry } from '../../page/src/model/glass/iconGeometry.js';
import { pathOutline } from '../../page/cli/lib/pathOutline.mjs';
import { splitRegisterWords, getComsegListFromBoard, registerText } from '../../page/src/model/emulator/registerWords.js';
import { pathOfCellLine } from '../../page/src/model/ids.js';
import {
  DEMO_PROJECT, demoProject, demoWords, glassProject, wireInOrder, wordsLighting, digitPathIds, symbolPathIds,
} from './lib/glass.mjs';

const character = (entry) => String.fromCharCode(entry.code);

// Characters two of which share a pattern, and the one the glass reads for them.
const SHARED_PATTERNS = { O: '0', S: '5', '(': 'C', '[': 'C', ']': ')', j: 'J', k: 'K', l: 'L', x: 'X' };
// Characters whose value lights no segment of a fourteen-segment digit: they read as the blank.
// "." is bit 15, which the digit has no path for.
const READ_AS_BLANK = ' #$%&\',:;=.';

test('every character of both maps, lit on a digit, reads back as itself or the documented choice', () => {
  const cases = [
    ['IconSeven', SEVEN_SEGMENT_CHARACTERS, ''],
    ['IconFourteen', FOURTEEN_SEGMENT_CHARACTERS, READ_AS_BLANK],
  ];
  for (const [type, characters, blanks] of cases) {
    const project = wireInOrder(glassProject([{ type }]), ['Dig_1']);
    const reader = createGlassReader(project, pathOutline);
    for (const entry of characters) {
      const shown = character(entry);
      const expected = blanks.includes(shown) ? ' ' : SHARED_PATTERNS[shown] ?? shown;
      const state = reader.read(wordsLighting(project, digitPathIds(project, 'Dig_1', characterValue(entry))));
      assert.equal(zoneText(state, 'Dig_1'), expected, `${type} ${JSON.stringify(shown)} (${entry.value})`);
    }
  }
});

test('patterns no character has read "?", none lit reads a blank', () => {
  const seven = digitTable('IconSeven');
  const fourteen = digitTable('IconFourteen');
  const cases = [
    ['seven: nothing lit', seven, 0, ' '],
    ['seven: the middle bar alone', seven, 0x40, '?'],
    ['seven: "8" without its bottom', seven, 0x77, '?'],
    ['fourteen: nothing lit', fourteen, 0, ' '],
    ['fourteen: every segment', fourteen, 0x3FFF, '@'],
    ['fourteen: the lower-left diagonal alone', fourteen, 0x0800, '?'],
    ['fourteen: "0" with an upper-left diagonal', fourteen, 0x003F | 0x0040, '?'],
  ];
  for (const [what, table, pattern, expected] of cases) assert.equal(readDigit(table, pattern), expected, what);
  assert.equal(digitTable('IconWifi'), null);
});

test('the demo glass: the clock reads per zone in member order, the colon and the gauges as symbols', () => {
  const project = demoProject();
  const reader = createGlassReader(project, pathOutline);
  const state = reader.read(demoWords(project, '1234', ['COL_5', 'COL_6', 'battery_gauge_1_7', 'wifi_sign_1_8']));
  assert.equal(zoneText(state, 'CLOCK'), '1234');
  assert.equal(zonesText(state), '1234');
  assert.deepEqual(symbolState(state, 'COL_5'), { type: 'symbol', name: 'COL_5', on: true, assigned: true });
  assert.equal(symbolState(state, 'battery_gauge_2_7').on, false);
  // The clock, the colon, the battery and the Wi-Fi sign stand in one row: left to right.
  assert.deepEqual(state.items.map((item) => item.name), [
    'CLOCK', 'COL_5', 'COL_6',
    'battery_gauge_1_7', 'battery_gauge_2_7', 'battery_gauge_3_7', 'battery_gauge_4_7', 'battery_gauge_5_7',
    'wifi_sign_1_8', 'wifi_sign_2_8', 'wifi_sign_3_8', 'wifi_sign_4_8',
  ]);
  assert.equal(zoneText(reader.read(''), 'CLOCK'), '    ');
  assert.equal(zoneText(reader.read(demoWords(project, ' 9 0')), 'CLOCK'), ' 9 0');
});

test('zones: member order, not place, gives the characters; a digit without a group reads as a zone of its own', () => {
  // The zone's first member stands right of its second; a loose digit below them.
  const project = wireInOrder(glassProject([
    { type: 'IconSeven', left: 200, zone: 'TIME' },
    { type: 'IconSeven', left: 100, zone: 'TIME' },
    { type: 'IconFourteen', top: 300, left: 0 },
  ]), ['Dig_1', 'Dig_2', 'Dig_3']);
  const words = wordsLighting(project, [
    ...digitPathIds(project, 'Dig_1', 0x06), ...digitPathIds(project, 'Dig_2', 0x5B), ...digitPathIds(project, 'Dig_3', 0x0636),
  ]);
  const state = createGlassReader(project, pathOutline).read(words);
  assert.deepEqual(state.items.map((item) => [item.name, item.text]), [['TIME', '12'], ['Dig_3', 'H']]);
  assert.equal(zonesText(state), '12 H');
});

test('a digit with an unassigned path reads that segment as off', () => {
  // Dig_1_G (the middle bar) has no cell: an "8" shows as "0".
  const project = wireInOrder(glassProject([{ type: 'IconSeven', zone: 'N' }]), ['Dig_1']);
  project.table.removeUUIDfromCell('Dig_1_G');
  const state = createGlassReader(project, pathOutline).read('FFFFFFFF,'.repeat(12));
  assert.equal(zoneText(state, 'N'), '0');
});

test('a project with no digits: symbols only, and no zones text', () => {
  const project = glassProject([{ type: 'IconBattery' }, { type: 'IconWifi', left: 300 }], {
    Dig_1_A: [0, 0], Dig_1_B: [1, 0], Dig_2_A: [7, 47],
  });
  const state = createGlassReader(project, pathOutline).read(wordsLighting(project, ['Dig_1_B', 'Dig_2_A']));
  assert.deepEqual(state.items.map(({ name, on, assigned }) => [name, on, assigned]), [
    ['BAT_FRAME_1', false, true], ['BAT_1_1', true, true], ['BAT_2_1', false, false], ['BAT_3_1', false, false],
    ['WIFI_2', true, true],
  ]);
  assert.equal(zonesText(state), '');
  assert.equal(zoneText(state, 'Dig_1'), undefined);
});

test('paths light exactly as the emulator view lights them, shared cells and repeated ids included', () => {
  const project = demoProject();
  // One cell lists a path of the clock and one of the battery; a path listed in two cells.
  project.table.setCellText(7, 40, 'Dig_1_A\nDig_7_B');
  project.table.setCellText(6, 41, 'Dig_8_C\nDig_99_A\nnot an id');
  const reader = createGlassReader(project, pathOutline);
  let seed = 7;
  const random32 = () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed ^ (seed >>> 15)) >>> 0;
  };
  for (let round = 0; round < 200; round++) {
    const text = registerText(Array.from({ length: 12 }, () => (round % 2 ? random32() & random32() : random32())));
    const emulator = new Set();
    for (const { com, seg } of getComsegListFromBoard(splitRegisterWords(text))) {
      for (const id of project.table.pathIdsAt(com, seg)) {
        const path = pathOfCellLine(project.imageList, id);
        if (path) emulator.add(path.uuid);
      }
    }
    assert.deepEqual([...reader.read(text).lit].sort(), [...emulator].sort(), text);
  }
});

test('reading order: rows from top to bottom, left to right within a row', () => {
  const box = (name, left, top, width, height) => ({ name, extent: { left, top, right: left + width, bottom: top + height } });
  const cases = [
    ['one row of uneven tops', [box('b', 200, 30, 50, 50), box('a', 0, 0, 50, 50), box('c', 400, 10, 50, 100)], 'abc'],
    ['two rows', [box('d', 0, 200, 10, 10), box('b', 300, 0, 10, 10), box('a', 0, 5, 10, 10), box('c', 100, 150, 10, 10)], 'abcd'],
    // A tall icon keeps its row open for what begins beside it.
    ['a tall icon spans two lines', [box('c', 100, 60, 10, 10), box('a', 0, 0, 10, 100), box('b', 100, 0, 10, 10)], 'abc'],
    ['an icon that begins at the row\'s lowest edge starts the next row', [box('b', 0, 50, 10, 10), box('a', 100, 0, 10, 50)], 'ab'],
    ['equal places keep their order', [box('a', 0, 0, 10, 10), box('b', 0, 0, 10, 10)], 'ab'],
  ];
  for (const [what, items, expected] of cases) {
    assert.equal(readingOrder(items).map((item) => item.name).join(''), expected, what);
  }
});

test('icon frames match the canvas: the demo icons\' sizes are those fabric.js saved in the project file', () => {
  const project = demoProject();
  const saved = JSON.parse(JSON.parse(readFileSync(DEMO_PROJECT, 'utf8')).imageListJSON);
  glassGeometry(project.imageList, pathOutline).forEach(({ extent }, index) => {
    const { group } = saved[index];
    const what = project.imageList[index].uuid;
    assert.equal(extent.left, group.left, what);
    assert.equal(extent.top, group.top, what);
    assert.ok(Math.abs(extent.right - extent.left - group.width * group.scaleX) < 0.01, what);
    assert.ok(Math.abs(extent.bottom - extent.top - group.height * group.scaleY) < 0.01, what);
  });
  // A recorded drawn size stretches the icon to it.
  const [sized] = glassGeometry(glassProject([{ type: 'IconSeven', left: 10, top: 20, width: 100, height: 50 }]).imageList, pathOutline);
  assert.deepEqual(sized.extent, { left: 10, top: 20, right: 110, bottom: 70 });
});

test('path data is rebuilt from its numbers, or refused', () => {
  const cases = [
    ['absolute and relative commands', 'M 10 10 l 5 0 v 5 z', 'M10 10L15 10V15Z', { left: 10, top: 10, right: 15, bottom: 15 }],
    ['an arc', 'M0 0A5 5 0 0 1 10 0', null, { left: 0, top: -5, right: 10, bottom: 0 }],
    ['markup after the data', 'M0 0L10 10"/><script>alert(1)</script>', undefined],
    ['no commands', 'hello', undefined],
    ['empty', '', undefined],
    ['a number past every drawing', 'M0 0L1e400 0', undefined],
    ['not text', 42, undefined],
  ];
  for (const [what, data, rebuilt, box] of cases) {
    const outline = pathOutline(data);
    if (rebuilt === undefined) {
      assert.equal(outline, null, what);
      continue;
    }
    if (rebuilt !== null) assert.equal(outline.data, rebuilt, what);
    assert.match(outline.data, /^[MLHVCSQTAZ0-9 .e-]+$/, what);
    for (const side of Object.keys(box)) assert.ok(Math.abs(outline.box[side] - box[side]) < 1e-6, `${what}: ${side}`);
  }
});
