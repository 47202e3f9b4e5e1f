// Benchmark of the live LCD view in the real program (not a test: it prints figures).
//
//   xvfb-run -a dbus-run-session -- node tests/program/bench/live-view.bench.mjs [--changes N] [--cpu-seconds S]
//       [--timing fast|fs] [--stall-seconds S]
//
// zel-segview with the demo project, in Emulator Mode, against zel-adapter-sim's demo adapter on a
// private bus, at the simulator's own speed or (--timing fs) on 1 ms USB frames as a full-speed
// adapter. Four figures:
//   window stalls    the main loop's worst lateness (ZEL_LOOP_PROBE) while mirroring: healthy,
//                    under each adapter fault, and for the 8051 demo board, S seconds each (goal:
//                    under 5 ms every case)
//   glass to pixels  from the moment the simulator's LCD memory is changed through its control
//                    socket to the moment the program's canvas shows the change (every path of
//                    the design coloured as the new memory says), median and 95th percentile over
//                    N changes (goal: median at most 30 ms, p95 at most 45 ms)
//   mirror rate      registerValue writes per second seen by the page, and how many of them
//                    carried a new text, while the memory changes about every 5 ms (goal: the
//                    15 ms period held, at least 60 a second)
//   host cost        CPU of zel-segview and of its web process while mirroring a still glass and
//                    the animated demo, S seconds each, from /proc (goal: under 1 % of one core
//                    for zel-segview over a still glass, 3 % animated; its web process under 3 %
//                    still)
// The page side is observed inside the page (each render of the canvas noted with its time and
// what it shows lit, each registerValue write counted), so the figures hold no WebDriver round
// trips; the program and the benchmark share the machine's clock.
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitFor } from '../lib/webdriver.mjs';
import { groupMembers } from '../../lib/processes.mjs';
import { startSimulator, startEmulating, pathsLitBy, memoryHex, LIT_IN_PAGE } from '../lib/live.mjs';

const arg = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const CHANGES = arg('--changes', 300);
const CPU_SECONDS = arg('--cpu-seconds', 60);
const STALL_SECONDS = arg('--stall-seconds', 8);
const TIMING = process.argv.includes('--timing') ? process.argv[process.argv.indexOf('--timing') + 1] : 'fast';
const TIMED = (setup) => `${setup},timing=${TIMING}`;
const probeFolder = mkdtempSync(join(tmpdir(), 'zel-bench-'));
const readProbe = (file) => {
  try {
    return readFileSync(file, 'utf8').split('\n').filter(Boolean).map(Number);
  } catch {
    return [];
  }
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

// Random memory for the demo's SEG 0..10 that lights another set of paths than `previous`.
function nextPicture(previous) {
  for (;;) {
    const bytes = Array.from({ length: 48 }, (_, seg) => (seg < 11 ? Math.floor(Math.random() * 16) : 0));
    if (pathsLitBy(bytes).join(' ') !== previous) return bytes;
  }
}

const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
const cpuTicks = (pid) => {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]); // utime + stime, in clock ticks
};

const mirroring = (s) => waitFor(() => s.execute("return document.getElementById('connLost').textContent === '';"),
  { what: 'the mirror', timeoutMs: 30000 });

// ---- window stalls ----
// The worst lateness of the main loop over S seconds of each case, and the 95th percentile of
// its 250 ms stretches (the machine's own scheduling shows in both).
const stallCases = [
  ['healthy, Cortex-M demo', 'pid=0x5200,board=m0-demo', null],
  ['healthy, 8051 demo', 'pid=0x5200,board=8051-demo', null],
  ['noreply', 'pid=0x5200,board=m0-demo', 'fault 0 noreply'],
  ['slow 300', 'pid=0x5200,board=m0-demo', 'fault 0 slow 300'],
  ['stale 3', 'pid=0x5200,board=m0-demo', 'fault 0 stale 3'],
  ['error 5', 'pid=0x5200,board=m0-demo', 'fault 0 error 5'],
  ['short', 'pid=0x5200,board=m0-demo', 'fault 0 short'],
  ['unplugged', 'pid=0x5200,board=m0-demo', 'unplug 0'],
  ['board off', 'pid=0x5200,board=m0-demo', 'power 0 off'],
];
for (const [name, setup, fault] of stallCases) {
  const sim = await startSimulator([TIMED(setup)]);
  const file = join(probeFolder, `${name.replace(/\W+/g, '-')}.loop`);
  let s;
  try {
    s = await startEmulating({ ...sim.env, ZEL_LOOP_PROBE: file });
    await mirroring(s);
    if (fault) await sim.control(fault);
    const from = readProbe(file).length;
    await sleep(STALL_SECONDS * 1000);
    const late = readProbe(file).slice(from).sort((a, b) => a - b);
    console.log(`window stall (${TIMING}) ${name}: worst ${late.at(-1)} ms, p95 of 250 ms stretches ` +
      `${percentile(late, 0.95)} ms, median ${percentile(late, 0.5)} ms (goal: worst < 5 ms)`);
  } finally {
    await s?.close();
    await sim.close();
  }
}

const simulator = await startSimulator([TIMED('pid=0x5200,board=m0-demo')]);
let session;
try {
  await simulator.control('demo 0 off');
  session = await startEmulating(simulator.env);
  await waitFor(() => session.execute("return document.getElementById('connLost').textContent === '';"),
    { what: 'the mirror', timeoutMs: 20000 });

  // ---- glass to pixels ----
  // Every render of the canvas is noted in the page with its time and the paths it shows lit;
  // afterwards each change is matched with the first render after it that shows it.
  await session.execute(`
    window.__renders = [];
    const canvas = window.zelPage.canvas;
    const render = canvas.renderAll;
    canvas.renderAll = function (...args) {
      const result = render.apply(this, args);
      window.__renders.push([Date.now(), ${LIT_IN_PAGE}.join(' ')]);
      return result;
    };`);
  const changes = [];
  let previous = '';
  for (let i = 0; i < CHANGES; i++) {
    const bytes = nextPicture(previous);
    previous = pathsLitBy(bytes).join(' ');
    changes.push({ at: Date.now(), shows: previous });
    await simulator.control(`lcd 0 ${memoryHex(bytes)}`);
    await sleep(50 + Math.random() * 20); // shown before the next, at no fixed phase to the ticks
  }
  await sleep(500);
  const renders = await session.execute('return window.__renders;');
  const latencies = [];
  let missed = 0;
  for (const change of changes) {
    const render = renders.find(([at, shows]) => at >= change.at && shows === change.shows);
    if (render) latencies.push(render[0] - change.at);
    else missed++;
  }
  latencies.sort((a, b) => a - b);
  console.log(`glass to pixels over ${CHANGES} changes: median ${percentile(latencies, 0.5)} ms, ` +
    `p95 ${percentile(latencies, 0.95)} ms, max ${latencies.at(-1)} ms (${TIMING}; goal: median <= 30 ms, p95 <= 45 ms)` +
    (missed ? `; ${missed} changes never shown` : ''));
  // ---- mirror rate ----
  await session.execute(`
    window.__mirrorRate = { writes: 0, changes: 0, last: '' };
    const element = document.getElementById('registerValue');
    new MutationObserver(() => {
      const rate = window.__mirrorRate;
      rate.writes++;
      if (element.textContent !== rate.last) { rate.changes++; rate.last = element.textContent; }
    }).observe(element, { childList: true, characterData: true, subtree: true });`);
  const RATE_MS = 10000;
  const rateStart = Date.now();
  let sent = 0;
  while (Date.now() - rateStart < RATE_MS) {
    const bytes = nextPicture(previous);
    previous = pathsLitBy(bytes).join(' ');
    await simulator.control(`lcd 0 ${memoryHex(bytes)}`);
    sent++;
    await sleep(4);
  }
  const rate = await session.execute('return window.__mirrorRate;');
  const seconds = (Date.now() - rateStart) / 1000;
  console.log(`mirror rate: ${(rate.writes / seconds).toFixed(1)} registerValue writes/s, ` +
    `${(rate.changes / seconds).toFixed(1)} with a new text/s, while the memory changed ${(sent / seconds).toFixed(0)} times/s ` +
    '(goal: >= 60/s)');

  // ---- host cost ----
  // Over a still glass (a board showing a steady picture) and over the animated demo.
  const members = groupMembers(session.driver);
  const host = members.find((m) => m.command === 'zel-segview');
  const web = members.filter((m) => m.command.startsWith('WebKitWebProces'));
  const hz = 100; // USER_HZ on Linux
  const measureCost = async (what) => {
    const before = { host: cpuTicks(host.pid), web: web.map((m) => cpuTicks(m.pid)) };
    const cpuStart = Date.now();
    await sleep(CPU_SECONDS * 1000);
    const wall = (Date.now() - cpuStart) / 1000;
    const hostPercent = (100 * (cpuTicks(host.pid) - before.host)) / hz / wall;
    const webPercent = (100 * web.reduce((sum, m, i) => sum + cpuTicks(m.pid) - before.web[i], 0)) / hz / wall;
    console.log(`host cost over ${wall.toFixed(0)} s mirroring ${what}: zel-segview ${hostPercent.toFixed(1)} % ` +
      `of one core (${TIMING}; goal: < 1 % still, < 3 % animated), its web process${web.length > 1 ? 'es' : ''} ${webPercent.toFixed(1)} %`);
  };
  await measureCost('a still glass');
  await simulator.control('demo 0 on');
  await measureCost('the animated demo');
} finally {
  await session?.close();
  await simulator.close();
  rmSync(probeFolder, { recursive: true, force: true });
}
