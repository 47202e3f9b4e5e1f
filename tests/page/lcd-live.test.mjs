// zel-lcd on a live glass, against a stand-in for `zelctl lcd --json` that prints readings on a
// schedule (fixtures/zelctl/zelctl-standin.mjs, put in place with $ZEL_ZELCTL): one reading,
// waiting for an expectation, following changes, and ending zelctl whatever happens.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, writeFileSync, readFileSync, rmSync, mkdirSync, symlinkSync, existsSync, chmodSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { startGroup, endGroup, processEnded } from '../lib/processes.mjs';
import { ROOT, DEMO_PROJECT, demoProject, demoWords } from './lib/glass.mjs';
import { splitRegisterWords } from '../../page/src/model/emulator/registerWords.js';
import { findZelctl, AdapterError } from '../../page/cli/lcd/zelctl.mjs';
import { startSimulator } from '../program/lib/live.mjs';

const CLI = join(ROOT, 'page', 'cli', 'zel-lcd.mjs');
const STANDIN = join(ROOT, 'tests', 'page', 'fixtures', 'zelctl', 'zelctl-standin.mjs');
const demo = demoProject();
// The demo glass's words (the list zelctl prints) for the clock `text` and the symbols `on`.
const words = (text, on = []) => splitRegisterWords(demoWords(demo, text, on));
let dir;
let plans = 0;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'zel-lcd-live-'));
});

after(() => rmSync(dir, { recursive: true, force: true }));

function planFile(plan) {
  const file = join(dir, `plan-${++plans}.json`);
  writeFileSync(file, JSON.stringify(plan));
  return file;
}

// The stand-in's own record: its pid and the arguments zel-lcd gave it.
function standinRun(file) {
  return JSON.parse(readFileSync(file + '.run', 'utf8'));
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Runs zel-lcd with the stand-in; `whileRunning(child, output)` may act on it before it ends.
// Resolves to { status, signal, stdout, stderr, ms, run } once it has ended (or after 30 s, when
// it is ended and the test fails).
async function runLive(plan, args, whileRunning = null) {
  const file = planFile(plan);
  const started = Date.now();
  const child = startGroup(process.execPath, [CLI, DEMO_PROJECT, ...args], {
    cwd: dir, env: { ...process.env, ZEL_ZELCTL: STANDIN, ZEL_STANDIN_PLAN: file },
  });
  const output = { stdout: '', stderr: '' };
  child.stdout.on('data', (chunk) => { output.stdout += chunk; });
  child.stderr.on('data', (chunk) => { output.stderr += chunk; });
  const exited = new Promise((resolve) => child.once('exit', (status, signal) => resolve({ status, signal })));
  try {
    if (whileRunning) await whileRunning(child, output);
    const ended = await Promise.race([exited, sleep(30000).then(() => null)]);
    assert.ok(ended, 'zel-lcd did not end: ' + output.stderr);
    return { ...ended, ...output, ms: Date.now() - started, run: existsSync(file + '.run') ? standinRun(file) : null };
  } finally {
    await endGroup(child);
  }
}

async function until(condition, what, ms = 20000) {
  const deadline = Date.now() + ms;
  while (!condition()) {
    if (Date.now() > deadline) assert.fail('waited in vain for ' + what);
    await sleep(20);
  }
}

test('one reading: zelctl lcd --json once, with the adapter named; the same as the words offline', async () => {
  const reading = words('1234', ['COL_5']);
  const cases = [
    [['--adapter', '1'], ['lcd', '--json', '--adapter', '1']],
    [['--id', '1A2b3C4d', '--json'], ['lcd', '--json', '--id', '1A2b3C4d']],
  ];
  for (const [args, zelctlArgs] of cases) {
    const live = await runLive({ readings: [{ words: reading, chip: '0x00F25841' }] }, args);
    assert.equal(live.status, 0, live.stderr);
    assert.deepEqual(live.run.args, zelctlArgs);
    assert.ok(processEnded(live.run.pid), 'zelctl ended');
    const offline = await runLive({}, ['--words', reading.join(','), ...args.filter((a) => a === '--json')]);
    if (args.includes('--json')) {
      const { chip, ...glass } = JSON.parse(live.stdout);
      assert.equal(chip, '0x00F25841');
      assert.deepEqual(glass, JSON.parse(offline.stdout));
      assert.equal(glass.zones.CLOCK, '1234');
    } else {
      assert.equal(live.stdout, offline.stdout);
      assert.match(live.stdout, /^CLOCK: "1234"  COL_5: on  COL_6: on  battery_gauge_1_7: off/);
    }
    assert.equal(offline.run, null, 'offline starts no zelctl');
  }
  // Words as numbers read the same.
  const numbers = await runLive({ readings: [{ words: reading.map((w) => parseInt(w, 16)) }] }, ['--json']);
  assert.equal(JSON.parse(numbers.stdout).zones.CLOCK, '1234');
});

test('--expect: exits 0 as soon as the glass shows the text, the symbols as asked', async () => {
  const plan = {
    readings: [
      { after: 0, words: words('1233') },
      { after: 300, words: words('1234') },
      { after: 600, words: words('1234', ['COL_5', 'COL_6']) },
      { after: 900, words: words('1235', ['COL_5', 'COL_6']) },
    ],
  };
  const cases = [
    [['--zone', 'CLOCK', '--expect', '1234'], /^CLOCK: "1234"  COL_5: off/, 300],
    [['--expect', '1234', '--expect-on', 'COL_5'], /^CLOCK: "1234"  COL_5: on/, 600],
    [['--expect-on', 'COL_6', '--expect-off', 'battery_gauge_1_7', '--json'], /"CLOCK":"1234"/, 600],
  ];
  for (const [args, shown, after] of cases) {
    const result = await runLive(plan, [...args, '--timeout', '20']);
    assert.equal(result.status, 0, args.join(' ') + ': ' + result.stderr);
    assert.equal(result.stdout.trim().split('\n').length, 1, args.join(' '));
    assert.match(result.stdout, shown, args.join(' '));
    assert.ok(result.ms >= after && result.ms < 10000, `${args.join(' ')}: ${result.ms} ms`);
    assert.deepEqual(result.run.args, ['lcd', '--json', '--watch']);
    assert.ok(processEnded(result.run.pid), 'zelctl ended');
  }
});

test('--expect that never comes true: exit 1 after the time-out with the last text seen; zelctl ended', async () => {
  const plan = { readings: [{ after: 0, words: words('1233') }, { after: 200, words: words('1235') }] };
  const result = await runLive(plan, ['--zone', 'CLOCK', '--expect', '1234', '--timeout', '1', '--svg', 'last.svg']);
  assert.equal(result.status, 1);
  assert.match(result.stderr, /not seen within 1 s: CLOCK reads "1234" \(last seen "1235"\)/);
  assert.match(result.stdout, /^CLOCK: "1235"/);
  assert.ok(result.ms >= 1000, `${result.ms} ms`);
  assert.ok(processEnded(result.run.pid));
  assert.match(readFileSync(join(dir, 'last.svg'), 'utf8'), /<path id="Dig_4_A"[^>]*fill="#000000"/);

  // A zelctl that ignores SIGTERM is killed.
  // (Time enough for the stand-in to start even on a busy machine: it must run to be killed.)
  const stubborn = await runLive({ ...plan, ignoreTerm: true }, ['--expect', '1234', '--timeout', '3']);
  assert.equal(stubborn.status, 1);
  assert.ok(stubborn.run, 'the stand-in ran');
  assert.ok(processEnded(stubborn.run.pid), 'the stubborn zelctl was killed');
});

test('--watch: a line for every change of the glass, until interrupted; zelctl ended', async () => {
  const plan = {
    readings: [
      { after: 0, words: words('1234') },
      { after: 100, words: words('1234') },
      { after: 200, words: [...words('1234').slice(0, 11), '80000000'] }, // SEG 47, which nothing uses
      { after: 300, words: words('1235') },
      { after: 400, words: words('1235', ['wifi_sign_1_8']) },
    ],
  };
  for (const signal of ['SIGINT', 'SIGTERM']) {
    const result = await runLive(plan, ['--watch', '--adapter', '0'], async (child, output) => {
      await until(() => output.stdout.split('\n').length > 3, 'three lines');
      process.kill(child.pid, signal);
    });
    assert.equal(result.status, 0, result.stderr);
    assert.equal(result.stderr, '');
    assert.deepEqual(result.stdout.trim().split('\n').map((line) => line.slice(0, 36)), [
      'CLOCK: "1234"  COL_5: off  COL_6: of',
      'CLOCK: "1235"  COL_5: off  COL_6: of',
      'CLOCK: "1235"  COL_5: off  COL_6: of',
    ]);
    assert.match(result.stdout.trim().split('\n')[2], /wifi_sign_1_8: on/);
    assert.deepEqual(result.run.args, ['lcd', '--json', '--watch', '--adapter', '0']);
    assert.ok(processEnded(result.run.pid), `zelctl ended after ${signal}`);
  }
});

test('interrupted while it waits, zel-lcd ends zelctl too', async () => {
  const result = await runLive({ readings: [{ after: 0, words: words('1233') }] }, ['--expect', '1234'], async (child) => {
    await until(() => existsSync(join(dir, `plan-${plans}.json.run`)), 'zelctl to start');
    await sleep(300);
    process.kill(child.pid, 'SIGINT');
  });
  assert.equal(result.status, 1);
  assert.ok(processEnded(result.run.pid));
});

test('a failed adapter exits 1 with zelctl\'s reason; zelctl never outlives zel-lcd', async () => {
  const cases = [
    ['zelctl fails', { end: 1, stderr: 'zelctl: no adapter found' }, [], /zelctl lcd --json ended with status 1 without a reading: zelctl: no adapter found/],
    ['zelctl fails after readings', { readings: [{ words: words('1233') }], end: 1, stderr: 'target lost' },
      ['--expect', '1234'], /ended with status 1 without a reading: target lost; last seen: CLOCK: "1233"/],
    ['no reading in time', { end: 'stay' }, ['--timeout', '0.5'], /no reading from zelctl within 0\.5 s/],
    ['a line that is no reading', { raw: '{"chip": "0x1", "words": ["XYZ"]}', end: 'stay' }, [], /zelctl printed a line that is no reading: "\{\\"chip/],
    ['a line that is no JSON', { raw: 'Connection Lost.', end: 'stay' }, ['--watch'], /no reading: "Connection Lost\."/],
  ];
  for (const [what, plan, args, message] of cases) {
    const result = await runLive(plan, args);
    assert.equal(result.status, 1, what + ': ' + result.stderr);
    assert.match(result.stderr, message, what);
    assert.ok(processEnded(result.run.pid), what);
  }
});

test('zelctl: $ZEL_ZELCTL, else beside zel-lcd, else the build folder of the source tree', async () => {
  const tree = join(dir, 'tree');
  const cli = join(tree, 'page', 'cli');
  const installed = join(dir, 'prefix', 'bin');
  for (const folder of [cli, join(tree, 'build'), join(dir, 'elsewhere'), installed]) mkdirSync(folder, { recursive: true });
  for (const file of [join(cli, 'zel-lcd.mjs'), join(tree, 'build', 'zelctl'), join(dir, 'elsewhere', 'zelctl'),
    join(installed, 'zel-lcd'), join(installed, 'zelctl')]) writeFileSync(file, '');
  symlinkSync(join(installed, 'zel-lcd'), join(dir, 'link-to-zel-lcd'));
  const cases = [
    ['the override', join(cli, 'zel-lcd.mjs'), { ZEL_ZELCTL: '/opt/x/zelctl' }, '/opt/x/zelctl'],
    ['installed', join(installed, 'zel-lcd'), {}, join(installed, 'zelctl')],
    ['installed, started through a link', join(dir, 'link-to-zel-lcd'), {}, join(installed, 'zelctl')],
    ['the source tree', join(cli, 'zel-lcd.mjs'), {}, join(tree, 'build', 'zelctl')],
    ['the source tree with its build folder elsewhere', join(cli, 'zel-lcd.mjs'), { ZEL_BUILD_DIR: join(dir, 'elsewhere') },
      join(dir, 'elsewhere', 'zelctl')],
  ];
  for (const [what, script, env, expected] of cases) assert.equal(findZelctl(script, env), expected, what);
  rmSync(join(tree, 'build', 'zelctl'));
  assert.throws(() => findZelctl(join(cli, 'zel-lcd.mjs'), {}), (error) => error instanceof AdapterError &&
    error.message === `zelctl not found (looked for ${join(cli, 'zelctl')} and ${join(tree, 'build', 'zelctl')})`);
  // And through the command: a zelctl that is not there fails the reading.
  const missing = await runLive({}, []);
  assert.equal(missing.status, 1);
});

// The same against the demo simulator, with the real zelctl (the build folder's, found as an
// installed zel-lcd finds the one beside it): its animation stopped and its LCD memory set.
async function runAgainst(simulator, args, whileRunning = null) {
  const child = startGroup(process.execPath, [CLI, DEMO_PROJECT, ...args], {
    cwd: dir, env: { ...process.env, ...simulator.env, ZEL_ZELCTL: '' },
  });
  const output = { stdout: '', stderr: '' };
  child.stdout.on('data', (chunk) => { output.stdout += chunk; });
  child.stderr.on('data', (chunk) => { output.stderr += chunk; });
  const exited = new Promise((resolve) => child.once('exit', (status) => resolve(status)));
  try {
    if (whileRunning) await whileRunning(child, output);
    const status = await Promise.race([exited, sleep(30000).then(() => null)]);
    assert.notEqual(status, null, 'zel-lcd did not end: ' + output.stderr);
    return { status, ...output };
  } finally {
    await endGroup(child);
  }
}

test('against the demo board: one reading, an expectation, and a watch that follows the glass', async () => {
  const simulator = await startSimulator();
  try {
    await simulator.control('demo 0 off');
    await simulator.control('lcd 0 00050D0B09070207'); // 12:34 with the colon
    const once = await runAgainst(simulator, ['--json']);
    assert.equal(once.status, 0, once.stderr);
    const reading = JSON.parse(once.stdout);
    assert.equal(reading.chip, '0x00F25841');
    assert.equal(reading.zones.CLOCK, '1234');
    assert.equal(reading.symbols.COL_5, true);

    const expect = await runAgainst(simulator, ['--zone', 'CLOCK', '--expect', '1234', '--timeout', '10']);
    assert.equal(expect.status, 0, expect.stderr);

    const watch = await runAgainst(simulator, ['--watch'], async (child, output) => {
      await until(() => output.stdout.includes('CLOCK: "1234"'), 'the first reading');
      await simulator.control('lcd 0 00050D0309070B06'); // 12:35, no colon
      await until(() => output.stdout.includes('CLOCK: "1235"'), 'the change');
      process.kill(child.pid, 'SIGINT');
    });
    assert.equal(watch.status, 0, watch.stderr);
    assert.deepEqual(watch.stdout.trim().split('\n').map((line) => line.slice(0, 13)), ['CLOCK: "1234"', 'CLOCK: "1235"']);
  } finally {
    await simulator.close();
  }
});

test('against the demo board: an unmet expectation, symbols, the picture, the same reading offline, a board powered off', async () => {
  const simulator = await startSimulator();
  try {
    await simulator.control('demo 0 off');
    await simulator.control('lcd 0 00050D0B09070907'); // 12:33 with the colon

    const unmet = await runAgainst(simulator, ['--zone', 'CLOCK', '--expect', '1234', '--timeout', '1']);
    assert.equal(unmet.status, 1);
    assert.match(unmet.stderr, /not seen within 1 s: CLOCK reads "1234" \(last seen "1233"\)/);

    // The colon is a symbol: on now, off once its bit (byte 3, bit 3) is cleared.
    assert.equal((await runAgainst(simulator, ['--expect-on', 'COL_5', '--timeout', '5'])).status, 0);
    await simulator.control('lcd 0 00050D0309070907');
    const off = await runAgainst(simulator, ['--expect-off', 'COL_5', '--timeout', '5']);
    assert.equal(off.status, 0, off.stderr);

    // The picture lights exactly what the reading says, and the words read offline read the same.
    const svg = join(dir, 'live.svg');
    const live = await runAgainst(simulator, ['--json', '--svg', svg]);
    assert.equal(live.status, 0, live.stderr);
    const reading = JSON.parse(live.stdout);
    assert.equal(reading.zones.CLOCK, '1233');
    assert.equal(reading.symbols.COL_5, false);
    assert.match(readFileSync(svg, 'utf8'), /#000000/);
    const chipWords = await zelctlJson(simulator);
    const offline = await runAgainst(simulator, ['--json', '--words', chipWords.words.map((word) => word + ',').join('')]);
    assert.equal(offline.status, 0, offline.stderr);
    const { chip, ...liveGlass } = reading;
    assert.equal(chip, chipWords.chip);
    const { chip: _none, ...offlineGlass } = JSON.parse(offline.stdout);
    assert.deepEqual(offlineGlass, liveGlass);

    // No powered target: no reading, a clear failure, nothing left running.
    await simulator.control('power 0 off');
    const dark = await runAgainst(simulator, ['--timeout', '2']);
    assert.equal(dark.status, 1);
    assert.notEqual(dark.stderr.trim(), '');
  } finally {
    await simulator.close();
  }
});

// One `zelctl lcd --json` reading from the build folder's zelctl.
async function zelctlJson(simulator) {
  const zelctl = findZelctl(CLI, process.env);
  const child = startGroup(zelctl, ['lcd', '--json'], { env: { ...process.env, ...simulator.env } });
  let stdout = '';
  child.stdout.on('data', (chunk) => { stdout += chunk; });
  const status = await new Promise((resolve) => child.once('exit', resolve));
  await endGroup(child);
  assert.equal(status, 0);
  return JSON.parse(stdout.trim().split('\n')[0]);
}

// Beside another program that holds the demo adapter (a second zelctl watching, which takes it as
// zel-segview's Emulator Mode does), zel-lcd fails with zelctl's reason, the session's "already
// running" texts, not "no adapter"; an unsafe bus folder is named with why.
test('against the demo board held by another program, or behind an unsafe bus folder: zelctl\'s reason passed on', async () => {
  const simulator = await startSimulator();
  const zelctl = findZelctl(CLI, process.env);
  const holder = startGroup(zelctl, ['lcd', '--watch'], { env: { ...process.env, ...simulator.env } });
  try {
    let held = '';
    holder.stdout.on('data', (chunk) => { held += chunk; });
    await until(() => held.includes('\n'), 'the holder\'s first reading');
    const refused = await runAgainst(simulator, ['--json', '--timeout', '5']);
    assert.equal(refused.status, 1, refused.stderr);
    assert.equal(refused.stdout, '');
    assert.match(refused.stderr, /^zel-lcd: zelctl lcd --json ended with status 1 without a reading: zelctl: An Zelvora ICE\/ICP program is already running! \/ Please close any other Zelvora ICE\/ICP program and try again!\n$/);
    assert.doesNotMatch(refused.stderr, /There is no Zel-Link/);
  } finally {
    await endGroup(holder);
  }
  try {
    const bus = simulator.env.ZEL_VBUS_DIR;
    chmodSync(bus, 0o777);
    try {
      const unsafe = await runAgainst(simulator, ['--timeout', '5']);
      assert.equal(unsafe.status, 1);
      assert.ok(unsafe.stderr.includes(`zelctl: the virtual USB bus: refusing folder ${bus}: it is open to other users (mode must be 0700)`), unsafe.stderr);
    } finally {
      chmodSync(bus, 0o700);
    }
  } finally {
    await simulator.close();
  }
});
