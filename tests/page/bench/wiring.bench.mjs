// Benchmark of the designer's checks that run as the user works (not a test: it prints figures).
//
//   node tests/page/bench/wiring.bench.mjs [--runs N]
//
//  - the pin table's dialog: reading a pasted table and planning its wiring, as the preview does
//    after each pause in typing: the demo glass's table, and a full glass (8 COM x 48 SEG, every
//    cell a segment of one of 48 fourteen-segment digits and 21 dot matrices);
//  - the unsaved mark: the project's content text the page compares after each burst of user
//    actions, for the demo and for a project of as many paths as the page allows (5,000).
// Medians over N runs (default 50), in milliseconds.
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { performance } from 'node:perf_hooks';
import { readPinTable } from '../../../page/src/model/glassPinTable.js';
import { planGlassWiring } from '../../../page/src/model/glassWiring.js';
import { projectContentText } from '../../../page/src/model/projectFile.js';
import { projectFromFileText } from '../../../page/src/model/savedProject.js';
import { createProject, chipsOfSeries } from '../../../page/src/model/project.js';
import { createIcon } from '../../../page/src/struct/Icon.js';
import { findKindByType } from '../../../page/src/struct/icons/index.js';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const runsArg = process.argv.indexOf('--runs');
const RUNS = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 50;

function median(run) {
  const times = [];
  for (let k = 0; k < RUNS; k++) {
    const start = performance.now();
    run();
    times.push(performance.now() - start);
  }
  times.sort((a, b) => a - b);
  return times[Math.floor(times.length / 2)].toFixed(2);
}

// A project of `digits` fourteen-segment digits and `matrices` dot matrices in rows.
function bigProject(digits, matrices) {
  const project = createProject(chipsOfSeries('PROJ_ORCA'), { width: 8000, height: 4000 });
  const kinds = [...Array(digits).fill('IconFourteen'), ...Array(matrices).fill('IconSx')];
  project.imageList = kinds.map((type, index) => {
    const icon = createIcon(findKindByType(type), index);
    Object.assign(icon, { top: Math.floor(index / 20) * 150, left: (index % 20) * 150, dataUrl: findKindByType(type).dataUrl });
    return icon;
  });
  return project;
}

// The full glass's table: COM c, SEG s names the segment 48 * c + s of the design, digits first.
function fullTable(project) {
  const names = project.imageList.flatMap((icon, index) => (icon.type === 'IconFourteen'
    ? icon.pathList.map((path) => `${index + 1}${path.uuidSuffix}`)
    : icon.pathList.map((path) => path.symbol)));
  const rows = ['PIN\t' + Array.from({ length: 8 }, (_, c) => `COM${c}`).join('\t')];
  for (let s = 0; s < 48; s++) rows.push(`${s}\t` + Array.from({ length: 8 }, (_, c) => names[48 * c + s] ?? '-').join('\t'));
  return rows.join('\n');
}

const demo = projectFromFileText(readFileSync(join(ROOT, 'examples', 'demo_clock.zlp'), 'utf8'));
const demoPins = readFileSync(join(ROOT, 'examples', 'demo_clock_pins.csv'), 'utf8');
const full = bigProject(48, 21);
const fullPins = fullTable(full);
const fullPlan = planGlassWiring(full, readPinTable(fullPins));
// As many paths as a project may have.
const large = bigProject(300, 20);

console.log(`runs: ${RUNS}; medians in ms`);
console.log(`pin table, demo glass (38 names):                 ${median(() => planGlassWiring(demo, readPinTable(demoPins)))}`);
console.log(`pin table, full glass (${fullPlan.wires.length} names, ${full.imageList.length} icons):     ` +
  `${median(() => planGlassWiring(full, readPinTable(fullPins)))}`);
console.log(`content text, demo:                               ${median(() => projectContentText(demo))}`);
console.log(`content text, ${large.imageList.length} icons (${large.imageList.reduce((n, icon) => n + icon.pathList.length, 0)} paths):          ` +
  `${median(() => projectContentText(large))}`);
