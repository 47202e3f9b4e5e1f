// Benchmark of the browser window (`zel-segview --browser`) in Chromium (not a test: it prints
// figures).
//
//   node tests/program/bench/browser-window.bench.mjs [--changes N] [--cpu-seconds S] [--starts N] [--json FILE]
//
// Against zel-adapter-sim's demo adapter on a private bus, at the simulator's own speed and on
// 1 ms USB frames as a full-speed adapter (timing=fs), three figures:
//   glass to pixels  from the moment the simulator's LCD memory is changed through its control
//                    socket to the moment the page's canvas shows the change (every path coloured
//                    as the new memory says), median and 95th percentile over N changes
//   host cost        CPU of zel-segview --browser (from /proc) and of the page's renderer process
//                    and Chromium's GPU process (from Chromium's own process list) while mirroring
//                    a still glass and the animated demo, S seconds each
//   start            from starting `zel-segview --browser --no-open demo_clock.zlp` to the project
//                    drawn in the browser, median of N starts (the browser already running, as a
//                    user's is)
// The page notes each render of its canvas with its time and what it shows lit; the program, the
// browser and the benchmark share the machine's clock. --json FILE writes the figures as one
// object.
import { readFileSync, writeFileSync } from 'node:fs';
import { BrowserWindowProgram, launchBrowser, openWindow, waitFor, sleep, MAIN_TITLE } from '../lib/browser-window.mjs';
import { startSimulator, DEMO, pathsLitBy, memoryHex, LIT_IN_PAGE } from '../lib/live.mjs';

const argument = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : fallback;
};
const CHANGES = Number(argument('--changes', 300));
const CPU_SECONDS = Number(argument('--cpu-seconds', 30));
const STARTS = Number(argument('--starts', 5));
const JSON_FILE = argument('--json');
const figures = {};
const percentile = (sorted, p) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * p))];
const cpuTicks = (pid) => {
  const fields = readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1].split(' ');
  return Number(fields[11]) + Number(fields[12]); // utime + stime, in clock ticks
};
const HZ = 100; // USER_HZ on Linux

// Random memory for the demo's SEG 0..10 that lights another set of paths than `previous`.
function nextPicture(previous) {
  for (;;) {
    const bytes = Array.from({ length: 48 }, (_, seg) => (seg < 11 ? Math.floor(Math.random() * 16) : 0));
    if (pathsLitBy(bytes).join(' ') !== previous) return bytes;
  }
}

// Seconds of CPU of Chromium's processes by type (renderer, GPU, browser, ...), as Chromium counts
// them.
async function chromiumCpu(cdp) {
  const { processInfo } = await cdp.send('SystemInfo.getProcessInfo');
  const byType = {};
  for (const { type, cpuTime } of processInfo) byType[type] = (byType[type] ?? 0) + cpuTime;
  return byType;
}

console.log(`load average at the start: ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
const browser = await launchBrowser();
const cdp = await browser.newBrowserCDPSession();
try {
  for (const timing of ['fast', 'fs']) {
    const simulator = await startSimulator([`pid=0x5200,board=m0-demo,timing=${timing}`]);
    const program = await BrowserWindowProgram.start({ args: [DEMO], env: simulator.env });
    const { page, context } = await openWindow(browser, program.address);
    figures[timing] = {};
    try {
      await waitFor(async () => (await page.title()) === `Demo clock - ${MAIN_TITLE}`, { what: 'the demo project' });
      await page.click('.switch .slider');
      await waitFor(async () => (await page.textContent('#connLost')) === '' && (await page.textContent('#PIDValue')) !== '',
        { what: 'the mirror', timeoutMs: 20000 });
      await simulator.control('demo 0 off');

      // ---- glass to pixels ----
      await page.evaluate((lit) => {
        window.__renders = [];
        const canvas = window.zelPage.canvas;
        const note = () => window.__renders.push([performance.timeOrigin + performance.now(), eval(lit).join(' ')]);
        const render = canvas.renderAll;
        canvas.renderAll = function (...args) {
          const result = render.apply(this, args);
          note();
          return result;
        };
        canvas.on('zel:regions-rendered', note);
      }, LIT_IN_PAGE);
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
      const renders = await page.evaluate(() => window.__renders);
      const latencies = [];
      let missed = 0;
      for (const change of changes) {
        const render = renders.find(([at, shows]) => at >= change.at && shows === change.shows);
        if (render) latencies.push(render[0] - change.at);
        else missed++;
      }
      latencies.sort((a, b) => a - b);
      figures[timing].glassToPixelsMedianMs = percentile(latencies, 0.5);
      figures[timing].glassToPixelsP95Ms = percentile(latencies, 0.95);
      console.log(`browser window, glass to pixels over ${CHANGES} changes (${timing}): median ${percentile(latencies, 0.5).toFixed(1)} ms, ` +
        `p95 ${percentile(latencies, 0.95).toFixed(1)} ms, max ${latencies.at(-1).toFixed(1)} ms` +
        (missed ? `; ${missed} changes never shown` : ''));

      // ---- host cost ----
      const measureCost = async (what, key) => {
        const before = cpuTicks(program.pid);
        const chromiumBefore = await chromiumCpu(cdp);
        const started = Date.now();
        await sleep(CPU_SECONDS * 1000);
        const wall = (Date.now() - started) / 1000;
        const percent = (100 * (cpuTicks(program.pid) - before)) / HZ / wall;
        const chromiumAfter = await chromiumCpu(cdp);
        const chromium = (type) => (100 * ((chromiumAfter[type] ?? 0) - (chromiumBefore[type] ?? 0))) / wall;
        figures[timing][`hostCpu${key}`] = percent;
        figures[timing][`webCpu${key}`] = chromium('renderer');
        console.log(`browser window, CPU over ${wall.toFixed(0)} s mirroring ${what} (${timing}): zel-segview --browser ` +
          `${percent.toFixed(2)} % of one core, the page's renderer ${chromium('renderer').toFixed(2)} %, ` +
          `Chromium's GPU process ${chromium('GPU').toFixed(2)} %, its browser process ${chromium('browser').toFixed(2)} %`);
      };
      await measureCost('a still glass', 'Still');
      await simulator.control('demo 0 on');
      await measureCost('the animated demo', 'Animated');
    } finally {
      await context.close();
      await program.close();
      await simulator.close();
    }
  }

  // ---- start ----
  const starts = [];
  for (let i = 0; i < STARTS; i++) {
    const started = Date.now();
    const program = await BrowserWindowProgram.start({ args: [DEMO] });
    const { page, context } = await openWindow(browser, program.address);
    try {
      await page.waitForFunction(() => window.zelPage?.project?.projectName === 'Demo clock'
        && window.zelPage.project.imageList.some((icon) => icon.group), null, { polling: 5, timeout: 20000 });
      await page.evaluate(() => new Promise((resolve) => requestAnimationFrame(() => resolve())));
      starts.push(Date.now() - started);
    } finally {
      await context.close();
      await program.close();
    }
  }
  starts.sort((a, b) => a - b);
  figures.startProjectMs = percentile(starts, 0.5);
  console.log(`browser window, from start to the project drawn: median ${percentile(starts, 0.5)} ms, ` +
    `max ${starts.at(-1)} ms over ${STARTS} starts`);
  if (JSON_FILE) writeFileSync(JSON_FILE, JSON.stringify(figures));
} finally {
  await browser.close();
  console.log(`load average at the end: ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
}
