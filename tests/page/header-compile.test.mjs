// Every header the command line writes compiles: the example project, the test projects and
// variants of the example, for both templates, each checked by GCC (-fsyntax-only) as a firmware
// build includes it. Variants with names that are no C names are refused and write nothing, so no
// file can make the header include or define anything of its own.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, readdirSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { workedExampleProject, HOSTILE_NAMES } from './lib/projects.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const CLI = join(HERE, '..', '..', 'page', 'cli', 'zel-header.mjs');
const EXAMPLE = readFileSync(join(HERE, '..', '..', 'examples', 'demo_clock.zlp'), 'utf8');
const WREN = { pid: 'ZM32W100AA2AE', regValue: '', projName: 'PROJ_WREN' };
let dir;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'zel-compile-'));
});

after(() => rmSync(dir, { recursive: true, force: true }));

// The example project with `change(file, icons, uploads)` applied to its members.
function variant(change) {
  const file = JSON.parse(EXAMPLE);
  const icons = JSON.parse(file.imageListJSON);
  const uploads = JSON.parse(file.uploadImageListJSON);
  change(file, icons, uploads);
  file.imageListJSON = JSON.stringify(icons);
  file.uploadImageListJSON = JSON.stringify(uploads);
  return JSON.stringify(file);
}

const inWren = (file) => { file.PIDPairJSON = JSON.stringify(WREN); };
const VARIANTS = [
  ['the example', (file) => file],
  ['the example for WREN', inWren],
  ['two groups', (file, icons) => { icons[0].zone = 'HOURS'; icons[1].zone = 'HOURS'; icons[2].zone = '_MINUTES'; icons[3].zone = '_MINUTES'; }],
  // Only a file can put a group name on a symbol icon; the header ignores it.
  ['a group name on squares and an SVG icon', (file, icons) => { icons[4].zone = 'COLON'; icons[6].zone = 'CLOCK'; }],
  ['the same for WREN', (file, icons) => { inWren(file); icons[5].zone = 'COLON'; icons[7].zone = 'GAUGE'; }],
  ['no assignments', (file) => { file.tableJSON = file.tableJSON.replace(/>Dig_[^<]*</g, '><'); }],
  ['SVG files named otherwise', (file, icons, uploads) => { uploads[0].name = '_gauge'; uploads[1].name = 'Wifi2'; }],
];

function run(name, text) {
  const project = join(dir, name + '.zlp');
  const header = join(dir, name + '.h');
  writeFileSync(project, text);
  const result = spawnSync(process.execPath, [CLI, project, '-o', header], { encoding: 'utf8' });
  return { ...result, header };
}

// Compiles a header as firmware includes it: its types from stdint.h, NULL from stddef.h, and
// the 8051 compiler's `code` qualifier (WREN) defined away. Unassigned digit paths are written as
// NULL pairs, which that firmware's compiler takes as 0; GCC would warn on each.
let units = 0;
function compile(header) {
  const unit = join(dir, `unit${units++}.c`);
  writeFileSync(unit, `#include <stddef.h>\n#include <stdint.h>\n#define code\n#include "${header}"\n`);
  return spawnSync('gcc', ['-fsyntax-only', '-Wno-int-conversion', '-x', 'c', unit], { encoding: 'utf8' });
}

function assertCompiles(header, what) {
  const text = readFileSync(header, 'utf8');
  assert.doesNotMatch(text, /^\s*#\s*include/m, what + ': the header includes nothing');
  const result = compile(header);
  assert.equal(result.error, undefined, what + ': gcc runs');
  assert.equal(result.status, 0, what + ': ' + result.stderr);
  assert.doesNotMatch(result.stderr, /redefined/, what);
}

test('headers of the example and its variants compile', () => {
  VARIANTS.forEach(([what, change], index) => {
    const result = run('variant' + index, variant(change));
    assert.equal(result.status, 0, what + ': ' + result.stderr);
    assertCompiles(result.header, what);
  });
  const ignored = readFileSync(join(dir, 'variant3.h'), 'utf8');
  assert.ok(!ignored.includes('COLON') && ignored.includes('#define ZONE_CLOCK_DIG_CNT\t\t\t\t\t\t\t\t\t\t4\n'));
  assert.match(readFileSync(join(dir, 'variant6.h'), 'utf8'), /#define SYMBOL__gauge_1_7\t+\(\(8\)<<4 \| \(0\)<<0\)/);
});

test('headers of the test projects compile', () => {
  for (const [what, text] of [['worked example', workedExampleProject()], ['worked example, WREN', workedExampleProject(WREN)]]) {
    const result = run(what.replace(/\W/g, '_'), text);
    assert.equal(result.status, 0, what + ': ' + result.stderr);
    assertCompiles(result.header, what);
  }
  const golden = join(HERE, 'fixtures', 'headers');
  for (const name of readdirSync(golden)) assertCompiles(join(golden, name), name);
});

test('variants with names that are no C names write no header', () => {
  HOSTILE_NAMES.forEach(([what, name], index) => {
    const cases = [
      ['group', variant((file, icons) => { icons[1].zone = name; })],
      ['svg', variant((file, icons, uploads) => { uploads[0].name = name; })],
    ];
    for (const [where, text] of cases) {
      const result = run(`hostile${index}${where}`, text);
      assert.equal(result.status, 1, `${where}: ${what}`);
      assert.match(result.stderr, /is no C name/, `${where}: ${what}`);
      assert.ok(!existsSync(result.header), `${where}: ${what}`);
    }
  });
});
