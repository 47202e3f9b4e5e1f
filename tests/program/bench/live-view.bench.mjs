// Benchmark of the live LCD view in the real program, the GTK window (not a test: it prints
// figures).
//
//   xvfb-run -a dbus-run-session -- node tests/program/bench/live-view.bench.mjs [--changes N]
//       [--cpu-seconds S] [--timing fast|fs] [--stall-seconds S] [--rounds R] [--starts N] [--json FILE]
//
// zel-segview with the demo project against zel-adapter-sim's demo adapter on a private bus, at
// the simulator's own speed or (--timing fs) on 1 ms USB frames as a full-speed adapter:
//   start            from starting `zel-segview demo_clock.zlp` to its window on the screen, and to
//                    the window's title naming the demo project (the page has loaded and drawn it:
//                    the page tells its project's name once the project is in place), median of N
//                    starts (--starts 0: none)
//   window lateness  the main loop's worst lateness (ZEL_LOOP_PROBE) in each 250 ms stretch, over
//                    the animated demo in Emulator Mode and, in the same program, in Create Mode,
//                    R rounds of S seconds each way, alternating: the worst and the median
//                    stretch, and their ratio to Create Mode (the machine's own scheduling shows
//                    in both; the ratio is what the live view adds)
//   window stalls    the same worst lateness under each adapter fault and for the 8051 demo board
//   glass to pixels  from the moment the simulator's LCD memory is changed through its control
//                    socket to the moment the page has drawn the change on its canvas (every path
//                    of the design coloured as the new memory says), median and 95th percentile
//                    over N changes
//   mirror rate      mirror frames per second seen by the page, and how many carried a new
//                    register text, while the memory changes about every 5 ms
//   host cost        CPU of zel-segview and of its web process while mirroring a still glass and
//                    the animated demo, S seconds each, from /proc
// The page side is observed inside the page (each drawing of the canvas noted with its time and
// what it shows lit), so the figures hold no WebDriver round trips; the program and the benchmark
// share the machine's clock. --json FILE writes the figures as one object. A count of 0 (--starts,
// --rounds, --stall-seconds, --changes, --cpu-seconds) leaves its section out: one figure, quickly.
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitFor, findWindow, MAIN_TITLE } from '../lib/webdriver.mjs';
import { Program } from '../lib/desktop.mjs';
import { groupMembers } from '../../lib/processes.mjs';
import { startSimulator, startEmulating, pathsLitBy, memoryHex, LIT_IN_PAGE, DEMO } from '../lib/live.mjs';

const argument = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const CHANGES = Number(argument('--changes', 300));
const CPU_SECONDS = Number(argument('--cpu-seconds', 60));
const STALL_SECONDS = Number(argument('--stall-seconds', 8));
const ROUNDS = Number(argument('--rounds', 3));
const STARTS = Number(argument('--starts', 5));
const TIMING = argument('--timing', 'fast');
const JSON_FILE = argument('--json');
const TIMED = (setup) => `${setup},timing=${TIMING}`;
const figures = { timing: TIMING };
const probeFolder = mkdtempSync(join(tmpdir(), 'zel-bench-'));
const readProbe = (file) => {
  try {
    return readFileSync(file, 'utf8').split('\n').filter(Boolean).map(Number);
  } catch {
    return [];
  }
};
const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));
const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');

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
const HZ = 100; // USER_HZ on Linux

const mirroring = (s) => waitFor(() => s.execute("return document.getElementById('connLost').textContent === '';"),
  { what: 'the mirror', timeoutMs: 30000 });

console.log(`load average at the start: ${loadAverage()} (timing ${TIMING})`);
try {
  // ---- start ----
  if (STARTS > 0) {
    const windows = [];
    const projects = [];
    for (let i = 0; i < STARTS; i++) {
      const started = Date.now();
      const program = await Program.start({ args: [DEMO] });
      try {
        windows.push(program.trace.find((entry) => entry.window !== undefined && !entry.popup).at - started);
        await waitFor(() => findWindow(`Demo clock - ${MAIN_TITLE}`), { what: 'the demo project', intervalMs: 5, timeoutMs: 20000 });
        projects.push(Date.now() - started);
      } finally {
        await program.close();
      }
    }
    windows.sort((a, b) => a - b);
    projects.sort((a, b) => a - b);
    figures.startWindowMs = percentile(windows, 0.5);
    figures.startProjectMs = percentile(projects, 0.5);
    console.log(`from start to the window: median ${figures.startWindowMs} ms; to the project drawn: median ` +
      `${figures.startProjectMs} ms, max ${projects.at(-1)} ms over ${STARTS} starts`);
  }

  // ---- window lateness, Emulator Mode against Create Mode ----
  if (ROUNDS > 0 && STALL_SECONDS > 0) {
    const sim = await startSimulator([TIMED('pid=0x5200,board=m0-demo')]);
    const file = join(probeFolder, 'modes.loop');
    let s;
    try {
      s = await startEmulating({ ...sim.env, ZEL_LOOP_PROBE: file });
      await mirroring(s);
      const stretches = { create: [], emulator: [] };
      for (let round = 0; round < ROUNDS; round++) {
        for (const mode of ['create', 'emulator']) {
          await s.click('.switch .slider');
          if (mode === 'emulator') await mirroring(s);
          await sleep(500); // the switch itself is not measured
          const from = readProbe(file).length;
          await sleep(STALL_SECONDS * 1000);
          stretches[mode].push(...readProbe(file).slice(from));
        }
      }
      const worst = (mode) => Math.max(...stretches[mode]);
      const median = (mode) => percentile(stretches[mode].slice().sort((a, b) => a - b), 0.5);
      figures.latenessEmulatorWorstMs = worst('emulator');
      figures.latenessCreateWorstMs = worst('create');
      figures.latenessWorstRatio = worst('emulator') / worst('create');
      figures.latenessMedianRatio = median('emulator') / median('create');
      console.log(`window lateness (${TIMING}), worst of 250 ms stretches: Emulator Mode ${worst('emulator').toFixed(2)} ms, ` +
        `Create Mode ${worst('create').toFixed(2)} ms, ratio ${figures.latenessWorstRatio.toFixed(2)}; median stretch: ` +
        `${median('emulator').toFixed(2)} ms against ${median('create').toFixed(2)} ms, ratio ` +
        `${figures.latenessMedianRatio.toFixed(2)} (${ROUNDS} rounds of ${STALL_SECONDS} s each way)`);
    } finally {
      await s?.close();
      await sim.close();
    }
  }

  // ---- window stalls under faults ----
  const stallCases = [
    ['8051 demo', 'pid=0x5200,board=8051-demo', null],
    ['noreply', 'pid=0x5200,board=m0-demo', 'fault 0 noreply'],
    ['slow 300', 'pid=0x5200,board=m0-demo', 'fault 0 slow 300'],
    ['stale 3', 'pid=0x5200,board=m0-demo', 'fault 0 stale 3'],
    ['error 5', 'pid=0x5200,board=m0-demo', 'fault 0 error 5'],
    ['short', 'pid=0x5200,board=m0-demo', 'fault 0 short'],
    ['unplugged', 'pid=0x5200,board=m0-demo', 'unplug 0'],
    ['board off', 'pid=0x5200,board=m0-demo', 'power 0 off'],
  ];
  for (const [name, setup, fault] of STALL_SECONDS > 0 ? stallCases : []) {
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
        `${percentile(late, 0.95)} ms, median ${percentile(late, 0.5)} ms`);
    } finally {
      await s?.close();
      await sim.close();
    }
  }

  const simulator = CHANGES > 0 || CPU_SECONDS > 0 ? await startSimulator([TIMED('pid=0x5200,board=m0-demo')]) : null;
  let session;
  if (simulator) try {
    await simulator.control('demo 0 off');
    session = await startEmulating(simulator.env);
    await mirroring(session);

    if (CHANGES > 0) {
      // ---- glass to pixels ----
      // Every drawing of the canvas, whole or in parts, is noted in the page with its time and the
      // paths it shows lit; afterwards each change is matched with the first drawing after it that
      // shows it.
      await session.execute(`
        window.__renders = [];
        const canvas = window.zelPage.canvas;
        const note = () => window.__renders.push([Date.now(), ${LIT_IN_PAGE}.join(' ')]);
        const render = canvas.renderAll;
        canvas.renderAll = function (...args) {
          const result = render.apply(this, args);
          note();
          return result;
        };
        canvas.on('zel:regions-rendered', note);`);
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
      figures.glassToPixelsMedianMs = percentile(latencies, 0.5);
      figures.glassToPixelsP95Ms = percentile(latencies, 0.95);
      console.log(`glass to pixels over ${CHANGES} changes (${TIMING}): median ${figures.glassToPixelsMedianMs} ms, ` +
        `p95 ${figures.glassToPixelsP95Ms} ms, max ${latencies.at(-1)} ms` + (missed ? `; ${missed} changes never shown` : ''));

      // ---- mirror rate ----
      await session.execute(`
        window.__mirrorRate = { changes: 0, last: '' };
        const element = document.getElementById('registerValue');
        new MutationObserver(() => {
          const rate = window.__mirrorRate;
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
      console.log(`mirror rate: ${(rate.changes / seconds).toFixed(1)} new register texts/s, while the memory changed ` +
        `${(sent / seconds).toFixed(0)} times/s`);

    }

    // ---- host cost ----
    // Over a still glass (a board showing a steady picture) and over the animated demo.
    const members = groupMembers(session.driver);
    const host = members.find((m) => m.command === 'zel-segview');
    const web = members.filter((m) => m.command.startsWith('WebKitWebProces'));
    const measureCost = async (what, key) => {
      const before = { host: cpuTicks(host.pid), web: web.map((m) => cpuTicks(m.pid)) };
      const cpuStart = Date.now();
      await sleep(CPU_SECONDS * 1000);
      const wall = (Date.now() - cpuStart) / 1000;
      const hostPercent = (100 * (cpuTicks(host.pid) - before.host)) / HZ / wall;
      const webPercent = (100 * web.reduce((sum, m, i) => sum + cpuTicks(m.pid) - before.web[i], 0)) / HZ / wall;
      figures[`hostCpu${key}`] = hostPercent;
      figures[`webCpu${key}`] = webPercent;
      console.log(`host cost over ${wall.toFixed(0)} s mirroring ${what} (${TIMING}): zel-segview ${hostPercent.toFixed(2)} % ` +
        `of one core, its web process${web.length > 1 ? 'es' : ''} ${webPercent.toFixed(2)} %`);
    };
    if (CPU_SECONDS > 0) {
      await measureCost('a still glass', 'Still');
      await simulator.control('demo 0 on');
      await measureCost('the animated demo', 'Animated');
    }
  } finally {
    await session?.close();
    await simulator.close();
  }
} finally {
  rmSync(probeFolder, { recursive: true, force: true });
  console.log(`load average at the end: ${loadAverage()}`);
}
if (JSON_FILE) writeFileSync(JSON_FILE, JSON.stringify(figures));
