// Header generation: the generated files byte for byte against hand-checked golden files, the
// zone and symbol rules, and the choice of template and file name.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  createLCDZoneH, createORCALCDZoneH, createWRENLCDZoneH, getHeaderName, HeaderNameError,
} from '../../page/src/header/createLCDZone.js';
import { buildZoneList, buildSymbolSet } from '../../page/src/header/zones.js';
import { SegmentTable } from '../../page/src/model/segmentTable.js';
import { createIcon, createEmptyIcon, kindFromUploadImage } from '../../page/src/struct/Icon.js';
import { findKindByType } from '../../page/src/struct/icons/index.js';
import { HOSTILE_NAMES } from './lib/projects.mjs';

const GOLDEN = join(dirname(fileURLToPath(import.meta.url)), 'fixtures', 'headers');
const golden = (name) => readFileSync(join(GOLDEN, name), 'utf8');

function icon(type, index, zone = '') {
  const made = createIcon(findKindByType(type), index);
  made.zone = zone;
  return made;
}

// The cell lookup of a segment table with the assignments { 'Dig_1_A': [com, seg], ... }.
function cellsOf(assigned) {
  const table = SegmentTable.empty({ com: 8, seg: 48 });
  for (const [id, [com, seg]] of Object.entries(assigned)) table.assign(id, com, seg);
  return (pathId) => table.searchCellbyUUID(pathId);
}

// Two seven-segment digits "TIME", a battery whose frame sits on COM 3, SEG 10, and a
// fourteen-segment digit "TXT"; a few digit paths assigned, the rest not.
const workedExample = {
  icons: [icon('IconSeven', 0, 'TIME'), icon('IconSeven', 1, 'TIME'), icon('IconBattery', 2), icon('IconFourteen', 3, 'TXT')],
  cellOf: cellsOf({ Dig_1_A: [0, 0], Dig_1_B: [1, 0], Dig_2_G: [7, 47], Dig_4_N: [2, 5], Dig_3_A: [3, 10] }),
};

test('golden headers, byte for byte', () => {
  const svg = kindFromUploadImage({ name: 'logo', pathList: ['M0 0H1V1Z', 'M2 2H3V3Z'], dataURL: 'data:image/svg+xml;base64,AA==' });
  const logo = createIcon(svg, 4);
  const mixed = {
    icons: [icon('IconSeven', 0, 'MIX'), createEmptyIcon(1), icon('IconWifi', 2), icon('IconFourteen', 3, 'MIX'), logo],
    cellOf: cellsOf({ Dig_4_N: [6, 30], Dig_5_B: [4, 20] }),
  };
  const none = () => null;
  const cases = [
    ['the worked example, ORCA', 'PROJ_ORCA', workedExample, 'worked-orca.h'],
    ['the same project for HERON', 'PROJ_HERON', workedExample, 'worked-orca.h'],
    ['the same project for WREN', 'PROJ_WREN', workedExample, 'worked-wren.h'],
    ['an empty project, ORCA', 'PROJ_ORCA', { icons: [], cellOf: none }, 'empty-orca.h'],
    ['an empty project, WREN', 'PROJ_WREN', { icons: [], cellOf: none }, 'empty-wren.h'],
    ['a zone of seven and fourteen segments; an unassigned Wi-Fi; an SVG icon', 'PROJ_ORCA', mixed, 'mixed-orca.h'],
  ];
  for (const [what, series, project, file] of cases) {
    assert.equal(createLCDZoneH(series, project.icons, project.cellOf), golden(file), what);
  }
});

test('line endings: LF only; the ORCA file ends without a line feed, the WREN file with one', () => {
  const orca = createORCALCDZoneH(workedExample.icons, workedExample.cellOf);
  const wren = createWRENLCDZoneH(workedExample.icons, workedExample.cellOf);
  for (const text of [orca, wren]) assert.ok(!text.includes('\r'));
  assert.ok(orca.endsWith('#endif  /* __LCDZONE_H */'));
  assert.ok(wren.endsWith('extern const uint16_t *Zone_TextDisplay[];\n'));
  assert.match(orca, /#define ZONE_TIME_DIGIT\t{10}0\n#define ZONE_TXT_DIGIT\t{10}1\n/);
  assert.match(orca, /#define SYMBOL_BAT_FRAME_3\t{10}\(\(10\)<<4 \| \(3\)<<0\)\n/);
});

test('template and file name follow the series text', () => {
  const cases = [
    ['PROJ_ORCA', 'lcdzone.h', 'orca'], ['PROJ_HERON', 'lcdzone.h', 'orca'], ['PROJ_WREN', 'LCDSubCommon.H', 'wren'],
    ['ORCA_WREN', 'lcdzone.h', 'orca'], ['PROJ_KITE', 'lcdzone.h', 'empty'], ['', 'lcdzone.h', 'empty'],
  ];
  const { icons, cellOf } = workedExample;
  const texts = { orca: createORCALCDZoneH(icons, cellOf), wren: createWRENLCDZoneH(icons, cellOf), empty: '' };
  for (const [series, name, template] of cases) {
    assert.equal(getHeaderName(series), name, series);
    assert.equal(createLCDZoneH(series, icons, cellOf), texts[template], series);
  }
});

test('zones follow first appearance; members are the digits of the name; other icons\' group names are ignored', () => {
  const icons = [
    icon('IconFourteen', 0, 'B'), icon('IconSeven', 1, 'A'), icon('IconSeven', 2, ''), createEmptyIcon(3),
    icon('IconSeven', 4, 'B'), icon('IconPlus', 5, 'C'), icon('IconSeven', 6, 'a'), icon('IconWifi', 7, 'A'),
  ];
  const zones = buildZoneList(icons).map((z) => [z.name, z.kind, z.digitCount, z.segmentCount, z.members.map((m) => m.uuid)]);
  assert.deepEqual(zones, [
    ['B', 'IconFourteen', 2, 14, ['Dig_1', 'Dig_5']],
    ['A', 'IconSeven', 1, 7, ['Dig_2']],
    ['a', 'IconSeven', 1, 7, ['Dig_7']],
  ]);
  // A group name on a symbol icon (only a file can put one there) would name tables the header
  // never writes: the header has no trace of it.
  const text = createORCALCDZoneH(icons, () => null);
  assert.match(text, /#define ZONE_a_DIGIT\t{10}2\n/);
  assert.ok(!text.includes('ZONE_C_'));
  assert.ok(!text.includes('auCDigitMap'));
});

test('symbols: assigned paths of non-digit icons only, in list and path order; a shared cell gives equal numbers', () => {
  const icons = [icon('IconBattery', 0), icon('IconSeven', 1), icon('IconArrow', 2), createEmptyIcon(3)];
  const cellOf = cellsOf({ Dig_1_C: [2, 4], Dig_1_A: [2, 4], Dig_2_A: [0, 0], Dig_3_G: [7, 47] });
  assert.deepEqual(buildSymbolSet(icons, cellOf), [
    { symbol: 'BAT_FRAME_1', com: 2, seg: 4 },
    { symbol: 'BAT_2_1', com: 2, seg: 4 },
    { symbol: 'CIRCLE_RIGHT_3', com: 7, seg: 47 },
  ]);
});

test('the writer refuses a group or symbol name that would not give a C identifier', () => {
  for (const [what, name] of HOSTILE_NAMES.filter(([, n]) => n !== '7seg')) {
    const zoned = [icon('IconSeven', 0, name)];
    const symbol = icon('IconWifi', 0);
    symbol.pathList[0].symbol = name;
    for (const [where, icons, cellOf] of [['group', zoned, () => null], ['symbol', [symbol], () => ({ com: 0, seg: 0 })]]) {
      for (const series of ['PROJ_ORCA', 'PROJ_WREN']) {
        assert.throws(() => createLCDZoneH(series, icons, cellOf), (error) => error instanceof HeaderNameError &&
          error.message.startsWith('The header file cannot be written: "') && error.message.endsWith('" is not a C identifier.'),
        `${where} ${what} ${series}`);
      }
    }
  }
  // Inside the identifiers it makes, a name may begin with a digit; an unassigned symbol path
  // writes nothing, so its name does not matter.
  assert.match(createLCDZoneH('PROJ_ORCA', [icon('IconSeven', 0, '7seg')], () => null), /#define ZONE_7seg_DIGIT/);
  const unassigned = icon('IconWifi', 0);
  unassigned.pathList[0].symbol = 'a b';
  assert.doesNotThrow(() => createLCDZoneH('PROJ_ORCA', [unassigned], () => null));
});
