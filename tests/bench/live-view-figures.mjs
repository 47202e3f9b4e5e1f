// Every figure of the live view in one run, in one table (not a test: it prints figures). Runs the
// page's emulator benchmark (Chromium and WebKitGTK), the GTK window's benchmark at both
// simulator timings and the browser window's benchmark, each printing its own details, then the
// table with each figure's goal.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- node tests/bench/live-view-figures.mjs
//       [--cpu-seconds S] [--changes N] [--starts N] [--stall-seconds S] [--rounds R]
//
// scripts/bench builds what it needs and runs this under a private X server. The machine's load
// average is printed before and after: on a shared machine absolute figures move from run to
// run, the window's lateness is therefore given as a ratio to Create Mode measured in the same run.
import { spawn } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const TESTS = join(dirname(fileURLToPath(import.meta.url)), '..');
const passed = (names) => names.flatMap((name) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? [name, process.argv[at + 1]] : [];
});
const loadAverage = () => readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ');
const folder = mkdtempSync(join(tmpdir(), 'zel-figures-'));

function run(script, args, name) {
  const file = join(folder, `${name}.json`);
  console.log(`\n==> ${script} ${args.join(' ')}`);
  return new Promise((resolve, reject) => {
    const child = spawn(process.execPath, [join(TESTS, script), ...args, '--json', file], { stdio: 'inherit' });
    child.on('error', reject);
    child.on('exit', (code) => {
      if (code !== 0) reject(new Error(`${script} ended with ${code}`));
      else resolve(JSON.parse(readFileSync(file, 'utf8')));
    });
  });
}

const started = loadAverage();
let page;
let gtk;
let browserWindow;
try {
  page = await run('page/bench/emulator.bench.mjs', [], 'page');
  const programArgs = passed(['--cpu-seconds', '--changes', '--stall-seconds', '--rounds']);
  gtk = {
    fast: await run('program/bench/live-view.bench.mjs', ['--timing', 'fast', ...programArgs, ...passed(['--starts'])], 'gtk-fast'),
    fs: await run('program/bench/live-view.bench.mjs', ['--timing', 'fs', ...programArgs, '--starts', '0'], 'gtk-fs'),
  };
  browserWindow = await run('program/bench/browser-window.bench.mjs', passed(['--cpu-seconds', '--changes', '--starts']), 'browser');
} finally {
  rmSync(folder, { recursive: true, force: true });
}

// The figures: [figure, goal, the test of the goal, WebKitGTK's value(s), Chromium's value(s)].
// A pair is [simulator's own speed, timing=fs].
const ms = (value) => (value === undefined ? '-' : `${value < 10 ? value.toFixed(2) : value.toFixed(0)} ms`);
const percent = (value) => (value === undefined ? '-' : `${value.toFixed(2)} %`);
const ratio = (value) => (value === undefined ? '-' : value.toFixed(2));
const both = (format, [fast, fs]) => `${format(fast)} / ${format(fs)}`;
const timings = (source, key) => [source?.fast?.[key], source?.fs?.[key]];
const ROWS = [
  ['emulator redraw, every word random, median', '<= 1 ms', (v) => v <= 1, ms,
    page.webkit?.all.changed, page.chromium.all.changed],
  ['emulator redraw, one word changed, median', '<= 0.3 ms', (v) => v <= 0.3, ms,
    page.webkit?.one.changed, page.chromium.one.changed],
  ['web process CPU, animated demo (fast / fs)', '<= 3 %', (v) => v <= 3, percent,
    timings(gtk, 'webCpuAnimated'), timings(browserWindow, 'webCpuAnimated')],
  ['web process CPU, still glass (fast / fs)', '<= 0.3 %', (v) => v <= 0.3, percent,
    timings(gtk, 'webCpuStill'), timings(browserWindow, 'webCpuStill')],
  ['zel-segview CPU, still glass (fast / fs)', '<= 0.5 %', (v) => v <= 0.5, percent,
    timings(gtk, 'hostCpuStill'), timings(browserWindow, 'hostCpuStill')],
  ['zel-segview CPU, animated demo (fast / fs)', '<= 1 %', (v) => v <= 1, percent,
    timings(gtk, 'hostCpuAnimated'), timings(browserWindow, 'hostCpuAnimated')],
  ['glass to pixels, median (fast / fs)', '<= 16 ms at fs', (v, timing) => timing !== 'fs' || v <= 16, ms,
    timings(gtk, 'glassToPixelsMedianMs'), timings(browserWindow, 'glassToPixelsMedianMs')],
  ['glass to pixels, p95 (fast / fs)', '<= 25 ms at fs', (v, timing) => timing !== 'fs' || v <= 25, ms,
    timings(gtk, 'glassToPixelsP95Ms'), timings(browserWindow, 'glassToPixelsP95Ms')],
  ['window lateness, worst stretch / Create Mode (fast / fs)', '<= 1.2', (v) => v <= 1.2, ratio,
    timings(gtk, 'latenessWorstRatio'), undefined],
  ['window lateness, median stretch / Create Mode (fast / fs)', '', () => true, ratio,
    timings(gtk, 'latenessMedianRatio'), undefined],
  ['from start to the window', '', () => true, ms, gtk.fast.startWindowMs, undefined],
  ['from start to the project drawn', '<= 1000 ms', (v) => v <= 1000, ms,
    gtk.fast.startProjectMs, browserWindow.startProjectMs],
];

function cell(format, goal, value) {
  if (value === undefined) return 'not measured';
  if (Array.isArray(value)) {
    const met = value.every((v, i) => v === undefined || goal(v, i === 0 ? 'fast' : 'fs'));
    return `${both(format, value)}${met ? '' : ' (missed)'}`;
  }
  return `${format(value)}${goal(value) ? '' : ' (missed)'}`;
}

const table = ROWS.map(([figure, goal, test, format, webkit, chromium]) =>
  [figure, goal, cell(format, test, webkit), chromium === undefined ? '' : cell(format, test, chromium)]);
const header = ['figure', 'goal', 'WebKitGTK, GTK window', 'Chromium, browser window'];
const widths = header.map((title, i) => Math.max(title.length, ...table.map((row) => row[i].length)));
const line = (row) => row.map((text, i) => text.padEnd(widths[i])).join(' | ');
console.log(`\nload average: ${started} at the start, ${loadAverage()} at the end`);
console.log(line(header));
console.log(widths.map((width) => '-'.repeat(width)).join('-|-'));
for (const row of table) console.log(line(row));
