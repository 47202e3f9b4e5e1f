// zel-lcd on words given on the command line: what it prints, what it refuses, what it waits
// for, and the pictures it writes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { ROOT, DEMO_PROJECT, demoProject, demoWords } from './lib/glass.mjs';
import { projectText, segmentTableMarkup, svgRecord } from './lib/projects.mjs';
import { parseXml, allElements } from './lib/xml.mjs';

const CLI = join(ROOT, 'page', 'cli', 'zel-lcd.mjs');
const DEMO_1234 = demoWords(demoProject(), '1234', ['COL_5', 'COL_6', 'battery_gauge_1_7', 'battery_gauge_5_7', 'wifi_sign_1_8']);
let dir;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'zel-lcd-'));
});

after(() => rmSync(dir, { recursive: true, force: true }));

function projectFile(name, text) {
  const path = join(dir, name);
  writeFileSync(path, text);
  return path;
}

function run(...args) {
  const result = spawnSync(process.execPath, [CLI, ...args], { cwd: dir, encoding: 'utf8', timeout: 60000 });
  return { status: result.status, stdout: result.stdout, stderr: result.stderr };
}

test('the glass as one line and as one JSON object', () => {
  const line = run(DEMO_PROJECT, '--words', DEMO_1234);
  assert.equal(line.status, 0, line.stderr);
  assert.equal(line.stdout, 'CLOCK: "1234"  COL_5: on  COL_6: on  battery_gauge_1_7: on  battery_gauge_2_7: off  ' +
    'battery_gauge_3_7: off  battery_gauge_4_7: off  battery_gauge_5_7: on  wifi_sign_1_8: on  wifi_sign_2_8: off  ' +
    'wifi_sign_3_8: off  wifi_sign_4_8: off\n');
  const json = run(DEMO_PROJECT, '--words', DEMO_1234, '--json');
  assert.equal(json.status, 0, json.stderr);
  assert.deepEqual(JSON.parse(json.stdout), {
    zones: { CLOCK: '1234' },
    symbols: {
      COL_5: true, COL_6: true, battery_gauge_1_7: true, battery_gauge_2_7: false, battery_gauge_3_7: false,
      battery_gauge_4_7: false, battery_gauge_5_7: true, wifi_sign_1_8: true, wifi_sign_2_8: false, wifi_sign_3_8: false,
      wifi_sign_4_8: false,
    },
  });
  // The host's text with its last comma, without it, lower case and blanks around the words.
  const loose = run(DEMO_PROJECT, '--words', ' ' + DEMO_1234.slice(0, -1).toLowerCase().replaceAll(',', ' , '));
  assert.equal(loose.stdout, line.stdout);
});

test('expectations on words: met exits 0, unmet exits 1 and says what was seen', () => {
  const cases = [
    [['--zone', 'CLOCK', '--expect', '1234'], 0, null],
    [['--expect', '1234', '--expect-on', 'COL_5', '--expect-off', 'battery_gauge_2_7'], 0, null],
    [['--zone', 'CLOCK', '--expect', '1235'], 1, /the glass does not show CLOCK reads "1235" \(last seen "1234"\)/],
    [['--expect', '12 34'], 1, /the zones read "12 34" \(last seen "1234"\)/],
    [['--expect-off', 'COL_5', '--expect-on', 'wifi_sign_4_8'], 1, /COL_5 off \(last seen on\), wifi_sign_4_8 on \(last seen off\)/],
  ];
  for (const [args, status, message] of cases) {
    const result = run(DEMO_PROJECT, '--words', DEMO_1234, ...args);
    assert.equal(result.status, status, args.join(' ') + result.stderr);
    assert.match(result.stdout, /^CLOCK: "1234"/, args.join(' '));
    if (message) assert.match(result.stderr, message, args.join(' '));
  }
});

test('wrong usage exits with status 2 and the usage', () => {
  const cases = [
    [[], /no project file/],
    [[DEMO_PROJECT, 'other.zlp'], /one project file only/],
    [[DEMO_PROJECT, '--bogus'], /unknown option --bogus/],
    [[DEMO_PROJECT, '--words'], /--words needs a value/],
    [[DEMO_PROJECT, '--words', 'A,B'], /"A" is no word of eight hexadecimal digits/],
    [[DEMO_PROJECT, '--words', ','], /--words has no words/],
    [[DEMO_PROJECT, '--words', DEMO_1234, '--adapter', '0'], /--adapter and --id read a live glass/],
    [[DEMO_PROJECT, '--words', DEMO_1234, '--watch'], /--watch follows a live glass/],
    [[DEMO_PROJECT, '--adapter', '0', '--id', '1A'], /exclude each other/],
    [[DEMO_PROJECT, '--adapter', 'first'], /--adapter takes the adapter's number/],
    [[DEMO_PROJECT, '--id', '12345678Z'], /--id takes the adapter ID in hexadecimal/],
    [[DEMO_PROJECT, '--watch', '--expect', '1234'], /exclude each other/],
    [[DEMO_PROJECT, '--words', DEMO_1234, '--zone', 'CLOCK'], /--zone names the zone --expect reads/],
    [[DEMO_PROJECT, '--words', DEMO_1234, '--timeout', '0'], /--timeout takes a number of seconds/],
    [[DEMO_PROJECT, '--words', DEMO_1234, '--timeout', 'soon'], /--timeout takes a number of seconds/],
    [[DEMO_PROJECT, '--words', DEMO_1234, '--svg', 'a.svg', '--svg', 'b.svg'], /--svg stands twice/],
    [[DEMO_PROJECT, '--words', DEMO_1234, '--zone', 'TIME', '--expect', '1'], /the project has no zone TIME/],
    [[DEMO_PROJECT, '--words', DEMO_1234, '--expect-on', 'BAT_FRAME_7'], /the project has no symbol BAT_FRAME_7/],
  ];
  for (const [args, message] of cases) {
    const result = run(...args);
    assert.equal(result.status, 2, args.join(' '));
    assert.match(result.stderr, message, args.join(' '));
    assert.match(result.stderr, /usage: zel-lcd PROJECT\.zlp/, args.join(' '));
    assert.equal(result.stdout, '', args.join(' '));
  }
  const help = run('--help');
  assert.equal(help.status, 0);
  assert.match(help.stdout, /^usage: zel-lcd/);
});

test('expectations the project cannot meet are wrong usage', () => {
  const symbolsOnly = projectFile('symbols.zlp', projectText({
    icons: [{ type: 'IconWifi' }, { type: 'IconSound', left: 200 }],
    table: segmentTableMarkup({ assigned: { '0,0': 'Dig_1_A' } }),
  }));
  const cases = [
    [['--expect', '12'], /the project has no digits to read/],
    [['--expect-on', 'SOUND_2'], /the symbol SOUND_2 has no COM and SEG: it never lights/],
  ];
  for (const [args, message] of cases) {
    const result = run(symbolsOnly, '--words', '00000000', ...args);
    assert.equal(result.status, 2, args.join(' '));
    assert.match(result.stderr, message);
  }
  // Off it always is.
  assert.equal(run(symbolsOnly, '--words', '00000001', '--expect-off', 'SOUND_2', '--expect-on', 'WIFI_1').status, 0);
});

test('refused projects exit with status 1 and the designer\'s message', () => {
  const cases = [
    ['not JSON', projectFile('bad.zlp', '{"imageListJSON":'), /not valid JSON/],
    ['wrong extension', projectFile('demo.json', readFileSync(DEMO_PROJECT)), /must end in \.zlp/],
    ['unknown picture', projectFile('pic.zlp', projectText({ icons: [{ dataUrl: 'data:image/png;base64,AAAA' }] })),
      /icon Dig_1 uses a picture/],
    ['a series not offered', projectFile('kite.zlp', projectText({ part: { pid: 'K', projName: 'PROJ_KITE' } })),
      /"PROJ_KITE", which is not supported/],
    ['missing', join(dir, 'missing.zlp'), /missing\.zlp/],
  ];
  for (const [what, path, message] of cases) {
    const result = run(path, '--words', DEMO_1234, '--svg', 'never.svg');
    assert.equal(result.status, 1, what);
    assert.match(result.stderr, message, what);
    assert.ok(!existsSync(join(dir, 'never.svg')), what);
  }
});

// The fill of every path of the picture, by path id.
function fills(svgText) {
  const svg = parseXml(svgText);
  return Object.fromEntries(allElements(svg).filter((e) => e.name === 'path').map((e) => [e.attributes.id, e.attributes.fill]));
}

test('--svg: the design with the lit paths in the light colour, the others dark', () => {
  const result = run(DEMO_PROJECT, '--words', DEMO_1234, '--svg', 'glass.svg');
  assert.equal(result.status, 0, result.stderr);
  const svg = parseXml(readFileSync(join(dir, 'glass.svg'), 'utf8'));
  assert.equal(svg.name, 'svg');
  assert.equal(svg.namespace, 'http://www.w3.org/2000/svg');
  assert.deepEqual([svg.attributes.width, svg.attributes.height], ['1000', '500']);
  const paint = fills(readFileSync(join(dir, 'glass.svg'), 'utf8'));
  const lit = Object.keys(paint).filter((id) => paint[id] === '#000000').sort();
  // "1" is B C; "2" A B D E G; "3" A B C D G; "4" B C F G; the colon squares; the battery's
  // outline and last bar; the Wi-Fi dot.
  assert.deepEqual(lit, [
    'Dig_1_B', 'Dig_1_C', 'Dig_2_A', 'Dig_2_B', 'Dig_2_D', 'Dig_2_E', 'Dig_2_G', 'Dig_3_A', 'Dig_3_B', 'Dig_3_C',
    'Dig_3_D', 'Dig_3_G', 'Dig_4_B', 'Dig_4_C', 'Dig_4_F', 'Dig_4_G', 'Dig_5_A', 'Dig_6_A', 'Dig_7_A', 'Dig_7_E', 'Dig_8_A',
  ]);
  assert.ok(Object.values(paint).every((fill) => fill === '#000000' || fill === '#F0F0F0'));
  assert.equal(Object.keys(paint).length, 4 * 7 + 2 + 5 + 4);
});

test('project data cannot change the picture\'s markup', () => {
  const hostile = '"/><script>alert(1)</script><path d="M0 0';
  const project = projectFile('hostile.zlp', projectText({
    projectName: '</title><script>alert(2)</script>\u0001&',
    uploads: [svgRecord('logo', ['M0 0H9V9Z', hostile, 'M 1 1 L 1e999 1'])],
    icons: [{ dataUrl: svgRecord('logo', ['M0 0H9V9Z', hostile, 'M 1 1 L 1e999 1']).dataURL }],
    table: segmentTableMarkup({ assigned: { '0,0': 'Dig_1_A\nDig_1_B' } }),
  }));
  const result = run(project, '--words', '00000001', '--svg', 'hostile.svg');
  assert.equal(result.status, 0, result.stderr);
  const text = readFileSync(join(dir, 'hostile.svg'), 'utf8');
  const svg = parseXml(text);
  const names = allElements(svg).map((element) => element.name);
  assert.ok(!names.includes('script'), text);
  assert.equal(svg.children.find((e) => e.name === 'title').text, '</title><script>alert(2)</script>\uFFFD&');
  // The paths that are no path data are left out of the picture; the good one is lit.
  assert.deepEqual(fills(text), { Dig_1_A: '#000000' });
});

test('--png: a PNG of the canvas size, through rsvg-convert', () => {
  const result = run(DEMO_PROJECT, '--words', DEMO_1234, '--png', 'glass.png', '--svg', 'glass2.svg');
  assert.equal(result.status, 0, result.stderr);
  const png = readFileSync(join(dir, 'glass.png'));
  assert.deepEqual([...png.subarray(0, 8)], [0x89, 0x50, 0x4E, 0x47, 0x0D, 0x0A, 0x1A, 0x0A]);
  assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1000, 500]);
  const unwritable = run(DEMO_PROJECT, '--words', DEMO_1234, '--png', join(dir, 'no', 'such', 'glass.png'));
  assert.equal(unwritable.status, 1);
  assert.match(unwritable.stderr, /rsvg-convert could not write/);
});
