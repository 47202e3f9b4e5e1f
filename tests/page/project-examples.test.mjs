// The example project for the simulator's demo boards: it loads as the designer would load it and
// is wired as the demo firmware draws.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { readProjectFile } from '../../page/src/model/projectFile.js';
import { fitsGrid, tableDataCells } from '../../page/src/model/tableMarkup.js';
import { headerFromProjectText } from '../../page/src/header/projectHeader.js';

const EXAMPLES = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'examples');
const text = readFileSync(join(EXAMPLES, 'demo_clock.zlp'), 'utf8');

test('the demo project is wired as the demo firmware draws', () => {
  const project = readProjectFile(text);
  assert.ok(fitsGrid(project.table, { com: 8, seg: 48 }));
  const cells = Object.fromEntries(tableDataCells(project.table).filter((c) => c.text).map((c) => [`${c.seg}/${c.com}`, c.text]));
  const expected = {};
  for (let k = 0; k < 4; k++) {
    ['A', 'F', 'E', 'D'].forEach((s, com) => { expected[`${2 * k}/${com}`] = `Dig_${k + 1}_${s}`; });
    ['B', 'G', 'C'].forEach((s, com) => { expected[`${2 * k + 1}/${com}`] = `Dig_${k + 1}_${s}`; });
  }
  Object.assign(expected, {
    '3/3': 'Dig_5_A\nDig_6_A',
    '8/0': 'Dig_7_A', '8/1': 'Dig_7_B', '8/2': 'Dig_7_C', '8/3': 'Dig_7_D', '9/0': 'Dig_7_E',
    '10/0': 'Dig_8_A', '10/1': 'Dig_8_B', '10/2': 'Dig_8_C', '10/3': 'Dig_8_D',
  });
  assert.deepEqual(cells, expected);
  assert.deepEqual(project.uploads.map((svg) => [svg.name, svg.pathList.length]), [['battery_gauge', 5], ['wifi_sign', 4]]);
  assert.equal(project.part.regValue, '0x00F25841');
  assert.equal(project.pinConfigText, readFileSync(join(EXAMPLES, 'demo_board.cfg'), 'utf8'));
  assert.equal(project.table.rows[0][11].text, 'Seg 10\n(PC.2)');
});

test('its header names the clock zone and every symbol', () => {
  const header = headerFromProjectText(text);
  assert.equal(header.name, 'lcdzone.h');
  assert.match(header.text, /#define ZONE_CLOCK_DIG_CNT\t{10}4\n/);
  assert.match(header.text, /#define SYMBOL_battery_gauge_5_7\t{10}\(\(9\)<<4 \| \(0\)<<0\)\n/);
  assert.match(header.text, /#define SYMBOL_wifi_sign_4_8\t{10}\(\(10\)<<4 \| \(3\)<<0\)\n/);
});
