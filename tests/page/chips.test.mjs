// The chip tables: the supported-series table, the part table's row rule and parsing, and the
// chip-ID lookup.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import SupportedProj from '../../page/src/db/SupportedProj.js';
import PartNumID from '../../page/src/db/PartNumID.js';
import {
  parseSeriesList, parseSeriesComSegCount, isPartRow, parsePartRow, parseCompletePIDList,
  pidPairsOfSeries, findPIDPairsByChipId,
} from '../../page/src/model/chipTables.js';

test('the supported-series table: three CR LF lines with names and line counts', () => {
  assert.equal(SupportedProj, '{"PROJ_ORCA", 8, 48}\r\n{"PROJ_WREN", 8, 48}\r\n{"PROJ_HERON", 8, 48}');
  assert.deepEqual(parseSeriesList(SupportedProj), ['PROJ_ORCA', 'PROJ_WREN', 'PROJ_HERON']);
  for (const series of ['PROJ_ORCA', 'PROJ_WREN', 'PROJ_HERON']) {
    const counts = parseSeriesComSegCount(series, SupportedProj);
    assert.deepEqual([counts.com, counts.seg], [8, 48], series);
  }
});

test('series counts are read between the commas and up to the brace, blanks skipped', () => {
  const table = '{"PROJ_A", 4, 32}\n{"PROJ_AB",  6,40 }\n{"PROJ_C", 12, 7x}';
  const cases = [['PROJ_A', 4, 32], ['PROJ_AB', 6, 40], ['PROJ_C', 12, 7]];
  for (const [series, com, seg] of cases) {
    const counts = parseSeriesComSegCount(series, table);
    assert.deepEqual([counts.com, counts.seg], [com, seg], series);
  }
  // The first line that contains the name wins.
  assert.equal(parseSeriesComSegCount('PROJ_A', '{"PROJ_AB", 6, 40}\n{"PROJ_A", 4, 32}').com, 6);
});

test('the row rule', () => {
  const cases = [
    ['\t{"ZM32L051LD2AE", 0x00F25841, PROJ_ORCA},', true],
    ['\t{"ZM32L051LD2AE", 0x00F25841, PROJ_ORCA},\t// LQFP48', true],
    ['  {"X1", 0x00000001, PROJ_X}', true],
    ['\t//{"ZM32L051LD1AE", 0x00F25840, PROJ_ORCA},', false],
    ['{"AT_LINE_START", 0x00000002, PROJ_X},', false],
    ['\t{"ZM51L99SB6AE", PART_ID_UNKNOWN, PROJ_WREN},', false],
    ['\t{"NO_SERIES", 0x00000003, proj_lower},', false],
    ['\t{"NO_CLOSE", 0x00000004, PROJ_X', false],
    ['#define PART_ROW(part, id, prj) {part, id, prj}', false],
    ['const S_PART_NUM_ID g_asOrcaPartNumID[] = {', false],
    ['typedef struct {', false],
    ['', false],
  ];
  for (const [line, row] of cases) assert.equal(isPartRow(line), row, JSON.stringify(line));
});

test('row parsing drops the comma and blank before the series and stops at the last brace', () => {
  const pair = parsePartRow('\t{"ZM32L051LD2AE", 0x00F25841, PROJ_ORCA},\t// LQFP48');
  assert.deepEqual({ ...pair }, { pid: 'ZM32L051LD2AE', regValue: '0x00F25841', projName: 'PROJ_ORCA' });
  // Parsed exactly as the rule says, whatever the spacing.
  assert.deepEqual({ ...parsePartRow('\t{"A B", 0x0000ABCD,PROJ_Q}') }, { pid: 'A B', regValue: '0x0000ABC', projName: 'PROJ_Q' });
});

test('the part table the page carries', () => {
  const pairs = parseCompletePIDList(PartNumID);
  const count = (series) => pidPairsOfSeries(pairs, series).length;
  assert.deepEqual([count('PROJ_ORCA'), count('PROJ_WREN'), count('PROJ_HERON')], [18, 15, 4]);
  assert.deepEqual({ ...pidPairsOfSeries(pairs, 'PROJ_ORCA')[0] },
    { pid: pidPairsOfSeries(pairs, 'PROJ_ORCA')[0].pid, regValue: '0x00F25841', projName: 'PROJ_ORCA' });
  const series = new Set(pairs.map((p) => p.projName));
  assert.ok(series.size > 10, 'rows of further series');
  for (const pair of pairs) {
    assert.match(pair.regValue, /^0x[0-9A-F]{8}$/, pair.pid);
    assert.match(pair.projName, /^PROJ_[A-Z]+$/, pair.pid);
    assert.match(pair.pid, /^[A-Z0-9]+$/);
  }
  const ids = pairs.map((p) => p.regValue);
  assert.equal(new Set(ids).size, ids.length, 'no chip ID twice');
  const parts = pairs.map((p) => p.pid);
  assert.equal(new Set(parts).size, parts.length, 'no part number twice');
  // The table holds lines the rule skips: commented-out rows and rows of other shapes.
  const lines = PartNumID.split(/\r\n|\n/);
  assert.ok(lines.some((l) => l.includes('//{"') && !isPartRow(l)));
  assert.ok(lines.some((l) => l.includes('{"') && !l.includes('//{') && !isPartRow(l)));
  assert.ok(lines.length > pairs.length + 20);
});

test('chip-ID lookup: exact text over every series', () => {
  const pairs = parseCompletePIDList(PartNumID);
  const [orca] = pidPairsOfSeries(pairs, 'PROJ_ORCA');
  assert.deepEqual(findPIDPairsByChipId(pairs, '0x00F25841'), [orca]);
  assert.deepEqual(findPIDPairsByChipId(pairs, '0x00f25841'), []);
  assert.deepEqual(findPIDPairsByChipId(pairs, ''), []);
  // A commented-out row names nothing.
  assert.deepEqual(findPIDPairsByChipId(pairs, '0x00F25840'), []);
  const other = pairs.find((p) => !['PROJ_ORCA', 'PROJ_WREN', 'PROJ_HERON'].includes(p.projName));
  assert.deepEqual(findPIDPairsByChipId(pairs, other.regValue), [other]);
});
