// The command-line header generator: the same bytes as the golden files, clear refusals with a
// non-zero exit status.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { workedExampleProject, projectText, segmentTableMarkup } from './lib/projects.mjs';
import { LIMITS } from '../../page/src/model/limits.js';

const HERE = dirname(fileURLToPath(import.meta.url));
const CLI = join(HERE, '..', '..', 'page', 'cli', 'zel-header.mjs');
const golden = (name) => readFileSync(join(HERE, 'fixtures', 'headers', name));
let dir;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'zel-header-'));
});

after(() => rmSync(dir, { recursive: true, force: true }));

function projectFile(name, text) {
  const path = join(dir, name);
  writeFileSync(path, text);
  return path;
}

function run(...args) {
  const result = spawnSync(process.execPath, [CLI, ...args], { cwd: dir });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr.toString() };
}

test('the header on standard output, into a file, or into a folder under the series\' name', () => {
  const orca = projectFile('worked.zlp', workedExampleProject());
  const wren = projectFile('worked-wren.ZLP', workedExampleProject({ pid: 'X', regValue: '', projName: 'PROJ_WREN' }));
  const toStdout = run(orca);
  assert.equal(toStdout.status, 0, toStdout.stderr);
  assert.deepEqual(toStdout.stdout, golden('worked-orca.h'));

  assert.equal(run(wren, '-o', 'out.h').status, 0);
  assert.deepEqual(readFileSync(join(dir, 'out.h')), golden('worked-wren.h'));

  assert.equal(run(orca, '-d', '.').status, 0);
  assert.deepEqual(readFileSync(join(dir, 'lcdzone.h')), golden('worked-orca.h'));
  assert.equal(run(wren, '-d', '.').status, 0);
  assert.deepEqual(readFileSync(join(dir, 'LCDSubCommon.H')), golden('worked-wren.h'));
});

test('a byte-order mark before the project text is dropped, as the page\'s reader drops it', () => {
  const path = projectFile('bom.zlp', Buffer.concat([Buffer.from([0xEF, 0xBB, 0xBF]), Buffer.from(workedExampleProject())]));
  assert.deepEqual(run(path).stdout, golden('worked-orca.h'));
});

test('refused files give a message and exit status 1, and write nothing', () => {
  const cases = [
    ['not JSON', 'bad.zlp', '{"imageListJSON":', /not valid JSON/],
    ['wrong extension', 'worked.json', workedExampleProject(), /must end in \.zlp/],
    ['unknown picture', 'pic.zlp', projectText({ icons: [{ dataUrl: 'data:image/png;base64,AAAA' }] }), /icon Dig_1 uses a picture/],
    ['table with markup', 'table.zlp', projectText({ table: '<tbody><tr><td onclick="x()"></td></tr></tbody>' }), /segment table/],
    ['table of another grid', 'grid.zlp', projectText({ table: segmentTableMarkup({ com: 4 }) }), /does not fit the 8 COM and 48 SEG lines/],
    ['series not offered', 'kite.zlp', projectText({ part: { pid: 'K', projName: 'PROJ_KITE' } }), /"PROJ_KITE", which is not supported/],
    ['a group name that is no C name', 'zone.zlp', projectText({ icons: [{ type: 'IconSeven', zone: 'x\n#include "/etc/passwd"' }] }),
      /the group name "x\\n#include \\"\/etc\/passwd\\"" of icon Dig_1 is no C name/],
    ['an icon the canvas cannot draw', 'huge.zlp', projectText({ icons: [{ type: 'IconWifi', width: 1e308, height: 10 }] }),
      /icon Dig_1 has a position or size the canvas cannot draw/],
  ];
  for (const [what, name, text, message] of cases) {
    const result = run(projectFile(name, text), '-o', 'never.h');
    assert.equal(result.status, 1, what);
    assert.match(result.stderr, message, what);
    assert.ok(!existsSync(join(dir, 'never.h')), what);
  }
  // Past the page's limit, the file is refused before it is read.
  const large = projectFile('large.zlp', Buffer.alloc(16 * 1024 * 1024 + 1, 0x20));
  const tooLarge = run(large, '-o', 'never.h');
  assert.equal(tooLarge.status, 1);
  assert.match(tooLarge.stderr, /This project file is too large: 16\.0 MB, where a project file may have 16\.0 MB\./);
  assert.ok(!existsSync(join(dir, 'never.h')));
  const missing = run(join(dir, 'missing.zlp'));
  assert.equal(missing.status, 1);
  assert.match(missing.stderr, /missing\.zlp/);
});

test('wrong usage exits with status 2', () => {
  for (const args of [[], ['a.zlp', 'b.zlp'], ['a.zlp', '-x'], ['a.zlp', '-o', 'x', '-d', 'y']]) {
    const result = run(...args);
    assert.equal(result.status, 2, args.join(' '));
    assert.match(result.stderr, /usage: zel-header/);
  }
});

test('the README states the limits the page and the command line have', () => {
  const readme = readFileSync(join(HERE, '..', '..', 'README.md'), 'utf8');
  const mb = (bytes) => `${bytes / 1024 / 1024} MB`;
  const stated = [
    `${mb(LIMITS.projectFileBytes)}, ${LIMITS.icons} icons`, `${LIMITS.paths} paths in all`,
    `${LIMITS.svgPaths} paths in one SVG file`, `${LIMITS.pinConfigLines} pin-configuration lines`,
    `beyond ${LIMITS.iconPlace} pixels`, `from 1 to ${LIMITS.canvasSide}`, `${LIMITS.svgFileBytes / 1024} KB`,
    `of up to ${mb(LIMITS.pinConfigFileBytes)}`,
  ];
  for (const text of stated) assert.ok(readme.includes(text), text);
  assert.equal(LIMITS.iconSize, LIMITS.iconPlace);
});
