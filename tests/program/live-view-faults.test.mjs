// The live view in the real program while the adapter misbehaves: the window keeps answering when
// the adapter is silent, slow, or as slow as a real full-speed USB adapter, and the faults that
// used to leave the view stuck or the adapter held mend by themselves.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync, existsSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { promisify } from 'node:util';
import { waitFor, sleep, haveDisplay, BUILD_DIR } from './lib/webdriver.mjs';
import { startSimulator, startEmulating, emulatorView, DEMO_ADAPTER } from './lib/live.mjs';

const skip = haveDisplay() ? false : 'needs a display (Xvfb), WebKitWebDriver and a built zel-segview';
const ZELCTL = join(BUILD_DIR, 'zelctl');

// A window that waits on the adapter is held for the adapter's whole time-out (5 s, again at every
// reconnection attempt) or for most of every 8051 tick at USB speed (150 ms of each 200 ms). One
// that never waits is late by a few milliseconds; on this 2-core machine shared by several
// builds (load averages of 8 are common) any program is now and then held up by the scheduler
// for 50..150 ms, mirror or none. So the window is judged on all the 250 ms stretches of the
// watch: the median stretch late by at most 50 ms (a window stalled every 8051 tick is late by
// some 150 ms in nearly every stretch), and none by a second (a 5 s freeze fails by seconds).
const LATE_LIMIT_MS = 50;
const WORST_LATE_LIMIT_MS = 1000;
// A WebDriver round trip also crosses the driver and the web process; a frozen window would hold
// it for seconds.
const ROUND_TRIP_LIMIT_MS = 1000;

// zel-segview with its main-loop probe writing into a fresh file; `probe()` gives the worst
// lateness of each 250 ms stretch from then on.
async function startProbed(env) {
  const folder = mkdtempSync(join(tmpdir(), 'zel-probe-'));
  const file = join(folder, 'loop');
  const session = await startEmulating({ ...env, ZEL_LOOP_PROBE: file });
  let seen = 0;
  return {
    session,
    // The stretches reported since the last call.
    stretches() {
      const all = existsSync(file) ? readFileSync(file, 'utf8').split('\n').filter(Boolean).map(Number) : [];
      const fresh = all.slice(seen);
      seen = all.length;
      return fresh;
    },
    async close() {
      await session.close();
      rmSync(folder, { recursive: true, force: true });
    },
  };
}

// Watches the window for `ms`: the main loop's lateness, and WebDriver round trips one after the
// other meanwhile.
async function watchWindow(program, ms) {
  program.stretches();
  const trips = [];
  const end = Date.now() + ms;
  while (Date.now() < end) {
    const start = Date.now();
    await program.session.execute('return 1;');
    trips.push(Date.now() - start);
    await sleep(20);
  }
  return { late: program.stretches(), trips };
}

const mirroring = (session) => waitFor(async () => (await emulatorView(session)).connLost === '',
  { what: 'the mirror', timeoutMs: 15000 });

const cases = [
  { name: 'a silent adapter (its 5 s time-out, then the reconnection attempts)', adapter: DEMO_ADAPTER,
    inject: 'fault 0 noreply', watchMs: 7000 },
  { name: 'an adapter that answers 300 ms late', adapter: DEMO_ADAPTER, inject: 'fault 0 slow 300', watchMs: 3000 },
  { name: 'the 8051 demo board at full-speed USB timing', adapter: 'pid=0x5200,board=8051-demo,timing=fs',
    inject: null, watchMs: 3000 },
];

for (const c of cases) {
  test(`the window keeps answering while mirroring ${c.name}`, { skip }, async () => {
    const simulator = await startSimulator([c.adapter]);
    let program;
    try {
      program = await startProbed(simulator.env);
      await mirroring(program.session);
      if (c.inject) await simulator.control(c.inject);
      const { late, trips } = await watchWindow(program, c.watchMs);
      assert.ok(late.length >= c.watchMs / 250 - 2, `probe stretches: ${late.length}`);
      const sorted = [...late].sort((a, b) => a - b);
      const median = sorted[Math.floor(sorted.length / 2)];
      assert.ok(median <= LATE_LIMIT_MS, `main loop late by ${median} ms in the median stretch (limit ${LATE_LIMIT_MS}): ${late}`);
      assert.ok(sorted.at(-1) <= WORST_LATE_LIMIT_MS, `main loop late by ${sorted.at(-1)} ms (limit ${WORST_LATE_LIMIT_MS})`);
      assert.ok(Math.max(...trips) <= ROUND_TRIP_LIMIT_MS, `a WebDriver round trip took ${Math.max(...trips)} ms`);
      if (c.inject) {
        await simulator.control('fault 0 none');
        await mirroring(program.session);
      }
    } finally {
      await program?.close();
      await simulator.close();
    }
  });
}

// Whether `zelctl id` can take the adapter now (it refuses while another program holds it).
async function adapterFree(env) {
  try {
    await promisify(execFile)(ZELCTL, ['id'], { env: { ...process.env, ...env }, timeout: 15000 });
    return true;
  } catch {
    return false;
  }
}

test('board off in Emulator Mode, adapter unplugged and back, board on: the picture comes back', { skip }, async () => {
  const simulator = await startSimulator(['pid=0x5200,board=m0-demo,power=off']);
  let session;
  try {
    session = await startEmulating(simulator.env);
    await sleep(500);
    assert.equal((await emulatorView(session)).lost, true);
    await simulator.control('unplug 0');
    await sleep(500);
    await simulator.control('plug 0');
    await simulator.control('power 0 on');
    await mirroring(session);
    assert.equal((await emulatorView(session)).canvas, true);
  } finally {
    await session?.close();
    await simulator.close();
  }
});

test('board powered off while mirroring, then Create Mode: the adapter is free for other programs', { skip }, async () => {
  const simulator = await startSimulator();
  let session;
  try {
    session = await startEmulating(simulator.env);
    await mirroring(session);
    assert.equal(await adapterFree(simulator.env), false, 'held while mirroring');
    await simulator.control('power 0 off');
    await waitFor(async () => (await emulatorView(session)).connLost === 'disconnect', { what: 'the lost view' });
    await session.click('.switch .slider');
    await waitFor(() => adapterFree(simulator.env), { what: 'the adapter let go', timeoutMs: 10000 });
  } finally {
    await session?.close();
    await simulator.close();
  }
});
