// Benchmark of reading the glass (not a test: it prints figures).
//
//   node tests/page/bench/glass.bench.mjs [--texts N] [--runs N]
//
// A fully wired 8 x 48 glass: 60 icons whose 384 paths fill every cell of the segment table (44
// seven-segment digits in zones of four, batteries, arrows, a Wi-Fi sign, a loudspeaker).
//   - reading: the reader is made once for the project; each register text (random words, so
//     that about half the segments are lit) is read into the state of every zone and symbol;
//   - the picture: the SVG of one state;
//   - noticing: `zel-lcd --expect` against a stand-in zelctl that prints a reading every 15 ms
//     (a host tick) and the expected one after 300 ms: from the moment the stand-in printed the
//     expected reading to the moment zel-lcd has ended (zelctl ended with it). N runs.
import { spawn } from 'node:child_process';
import { mkdtempSync, writeFileSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { performance } from 'node:perf_hooks';
import { createGlassReader } from '../../../page/src/model/glass/glassReader.js';
import { glassSvg } from '../../../page/src/model/glass/glassPicture.js';
import { pathOutline } from '../../../page/cli/lib/pathOutline.mjs';
import { registerText, splitRegisterWords } from '../../../page/src/model/emulator/registerWords.js';
import { ROOT, DEMO_PROJECT, glassProject, wireInOrder, demoProject, demoWords } from '../lib/glass.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? Number(process.argv[at + 1]) : fallback;
};
const TEXTS = option('--texts', 20000);
const RUNS = option('--runs', 20);

const MIX = { IconSeven: 44, IconBattery: 8, IconArrow: 6, IconWifi: 1, IconSound: 1 };

function glass() {
  const icons = Object.entries(MIX).flatMap(([type, n]) => Array(n).fill(type)).map((type, i) => ({
    type, left: 10 + (i % 12) * 140, top: 10 + Math.floor(i / 12) * 190, zone: type === 'IconSeven' ? `Z${Math.floor(i / 4)}` : '',
  }));
  const project = glassProject(icons);
  return wireInOrder(project, project.imageList.map((icon) => icon.uuid));
}

function stats(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  const at = (q) => sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * q))];
  return `median ${at(0.5).toFixed(4)} ms, p90 ${at(0.9).toFixed(4)} ms, max ${sorted.at(-1).toFixed(4)} ms`;
}

let seed = 12345;
function random32() {
  seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
  return (seed ^ (seed >>> 16)) >>> 0;
}

const project = glass();
const paths = project.imageList.reduce((n, icon) => n + icon.pathList.length, 0);
let start = performance.now();
const reader = createGlassReader(project, pathOutline);
const made = performance.now() - start;
const texts = Array.from({ length: TEXTS }, () => registerText(Array.from({ length: 12 }, random32)));
const reads = [];
let state;
for (const text of texts) {
  start = performance.now();
  state = reader.read(text);
  reads.push(performance.now() - start);
}
const pictures = [];
for (let i = 0; i < 200; i++) {
  start = performance.now();
  glassSvg(reader, reader.read(texts[i]));
  pictures.push(performance.now() - start);
}
console.log(`glass: ${project.imageList.length} icons, ${paths} paths, ${state.items.length} zones and symbols`);
console.log(`  ${'making the reader (once)'.padEnd(30)} ${made.toFixed(2)} ms`);
console.log(`  ${`reading a register text (${TEXTS})`.padEnd(30)} ${stats(reads)}`);
console.log(`  ${'the SVG picture (200)'.padEnd(30)} ${stats(pictures)}`);

// Noticing through the command, with the demo project.
const dir = mkdtempSync(join(tmpdir(), 'zel-lcd-bench-'));
try {
  const demo = demoProject();
  const before = splitRegisterWords(demoWords(demo, '1233'));
  const expected = splitRegisterWords(demoWords(demo, '1234'));
  const readings = Array.from({ length: 40 }, (_, k) => ({ after: 15 * k, words: k === 20 ? expected : before }));
  const latencies = [];
  for (let run = 0; run < RUNS; run++) {
    const plan = join(dir, `plan-${run}.json`);
    writeFileSync(plan, JSON.stringify({ readings: readings.slice(0, 21) }));
    const child = spawn(process.execPath, [join(ROOT, 'page', 'cli', 'zel-lcd.mjs'), DEMO_PROJECT, '--zone', 'CLOCK', '--expect', '1234'], {
      stdio: 'ignore',
      env: { ...process.env, ZEL_ZELCTL: join(ROOT, 'tests', 'page', 'fixtures', 'zelctl', 'zelctl-standin.mjs'), ZEL_STANDIN_PLAN: plan },
    });
    const [status] = await new Promise((resolve) => child.once('exit', (...result) => resolve(result)));
    const ended = Date.now();
    if (status !== 0) throw new Error(`zel-lcd exited with ${status}`);
    const printed = readFileSync(plan + '.printed', 'utf8').trim().split('\n').map(Number);
    latencies.push(ended - printed[20]);
  }
  console.log(`  ${`--expect, line to end (${RUNS})`.padEnd(30)} ${stats(latencies)}`);
} finally {
  rmSync(dir, { recursive: true, force: true });
}
