// Benchmark of project files (not a test: it prints figures).
//
//   node tests/page/bench/project.bench.mjs [--runs N] [--keep DIR]
//
// Two projects, each saved by the page itself so that the file is the one the designer writes:
//   - a 200-icon, about 1,200-path project (digits in groups, dot matrices, symbols, icons of two
//     SVG files), most paths assigned, with a 1,000-line pin configuration;
//   - the largest project the page's limits allow: as many icons and paths as it may hold and a
//     pin configuration of as many lines as it may have.
// For each: loading it in the page (from the chooser's change to the loaded project in place,
// file reading included), and its header from the command line, both as a whole run of
// `node page/cli/zel-header.mjs` and as the time of headerFromProjectText alone. Medians over
// N runs (default 20). With --keep, the files measured are left in DIR.
import { readFile, writeFile, mkdtemp, rm } from 'node:fs/promises';
import { spawnSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, startPageServer } from '../lib/browser.mjs';
import { openDesigner } from '../lib/designer.mjs';
import { downloadOf } from '../lib/projectPage.mjs';
import { iconRecord } from '../lib/projects.mjs';
import { createZLP } from '../../../page/src/model/projectFile.js';
import { SegmentTable } from '../../../page/src/model/segmentTable.js';
import { serializeTableMarkup } from '../../../page/src/model/tableMarkup.js';
import { LIMITS } from '../../../page/src/model/limits.js';
import { headerFromProjectText } from '../../../page/src/header/projectHeader.js';
import { findKindByType } from '../../../page/src/struct/icons/index.js';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const CLI = join(ROOT, 'page', 'cli', 'zel-header.mjs');
const runsArg = process.argv.indexOf('--runs');
const RUNS = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 20;
const keepArg = process.argv.indexOf('--keep');
const KEEP = keepArg > 0 ? process.argv[keepArg + 1] : null;

const SVG_FILES = ['battery_gauge', 'wifi_sign'];

async function svgRecords() {
  return Promise.all(SVG_FILES.map(async (name) => {
    const text = await readFile(join(ROOT, 'examples', name + '.svg'));
    const pathList = [...text.toString('utf8').matchAll(/<path[^>]* d="([^"]*)"/g)].map((match) => match[1]);
    return { pathList, dataURL: 'data:image/svg+xml;base64,' + text.toString('base64'), name };
  }));
}

// Kind (built-in type or SVG name) → how many icons; digits are put in groups of four.
function projectFileText(mix, uploads, pinLines) {
  const pathsOf = (kind) => (findKindByType(kind)?.paths ?? uploads.find((svg) => svg.name === kind).pathList).length;
  const kinds = Object.entries(mix).flatMap(([kind, n]) => Array(n).fill(kind));
  const table = SegmentTable.empty({ com: 8, seg: 48 });
  let k = 0;
  const icons = kinds.map((kind, index) => {
    for (let path = 0; path < pathsOf(kind); path++) {
      // Every path but each fifth, about three to a cell.
      if (++k % 5 !== 0) table.assign(`Dig_${index + 1}_${String.fromCharCode(65 + path)}`, (k >> 3) % 8, k % 48);
    }
    const digit = kind === 'IconSeven' || kind === 'IconFourteen';
    const place = { top: 10 + Math.floor(index / 25) * 60, left: 10 + (index % 25) * 60, zone: digit ? `G${Math.floor(index / 4)}` : '' };
    const svg = uploads.find((upload) => upload.name === kind);
    return iconRecord(index, svg ? { dataUrl: svg.dataURL, ...place } : { type: kind, ...place });
  });
  const pinConfig = ['MCU:ZM32L051LD2AE(LQFP64)'];
  for (let line = 1; pinConfig.length < pinLines; line++) {
    pinConfig.push(line <= 8 ? `PB.${line}:LCD_COM${line - 1}` : line <= 56 ? `PA.${line}:LCD_SEG${line - 9}` : `PC.${line}:GPIO`);
  }
  const paths = kinds.reduce((sum, kind) => sum + pathsOf(kind), 0);
  const text = createZLP(icons, serializeTableMarkup(table), uploads, pinConfig.join('\r\n'), 'Bench', '1600', '1400',
    { pid: 'ZM32L051LD2AE', regValue: '0x00F25841', projName: 'PROJ_ORCA' }, Array(56).fill(null));
  return { text, icons: kinds.length, paths };
}

function stats(values) {
  const sorted = values.slice().sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], max: sorted.at(-1) };
}

const format = (s) => `median ${s.median.toFixed(1)} ms, max ${s.max.toFixed(1)} ms`;

// The file the page writes after loading `text`.
async function savedByThePage(page, text) {
  await page.evaluate((text) => {
    const input = document.getElementById('loadProject');
    const transfer = new DataTransfer();
    transfer.items.add(new File([text], 'bench.zlp'));
    input.files = transfer.files;
    input.dispatchEvent(new Event('change'));
  }, text);
  await page.waitForFunction(() => document.getElementById('projectName').textContent === 'Bench', null, { timeout: 120000 });
  return (await downloadOf(page, '#imgSaveProject')).bytes.toString('utf8');
}

// Loads the file `runs` times through the chooser's change handler; each run until the loaded
// project's name is in place, which the page writes once the whole project is.
async function timedLoads(page, text, runs) {
  return page.evaluate(async ([text, runs]) => {
    const input = document.getElementById('loadProject');
    const name = document.getElementById('projectName');
    const times = [];
    for (let run = 0; run < runs; run++) {
      const transfer = new DataTransfer();
      transfer.items.add(new File([text.replace('"projectName":"Bench"', `"projectName":"Run ${run}"`)], 'bench.zlp'));
      input.files = transfer.files;
      await new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
      const loaded = new Promise((resolve) => {
        const observer = new MutationObserver(() => {
          if (name.textContent !== `Run ${run}`) return;
          observer.disconnect();
          resolve(performance.now());
        });
        observer.observe(name, { childList: true, characterData: true, subtree: true });
      });
      const start = performance.now();
      input.dispatchEvent(new Event('change'));
      times.push(await loaded - start);
    }
    return times;
  }, [text, runs]);
}

function timedHeaders(file, text, runs) {
  const whole = [];
  const alone = [];
  for (let run = 0; run < runs; run++) {
    let start = performance.now();
    const result = spawnSync(process.execPath, [CLI, file, '-o', '/dev/null']);
    whole.push(performance.now() - start);
    if (result.status !== 0) throw new Error(result.stderr.toString());
    start = performance.now();
    headerFromProjectText(text);
    alone.push(performance.now() - start);
  }
  return { whole, alone };
}

const uploads = await svgRecords();
const perSvg = Object.fromEntries(uploads.map((svg) => [svg.name, svg.pathList.length]));
const projects = [
  ['200 icons', {
    IconSx: 10, IconSeven: 50, IconFourteen: 14, IconBattery: 10, IconArrow: 5, battery_gauge: 10, wifi_sign: 10,
    IconWifi: 20, IconSound: 10, IconPlus: 15, IconMinus: 15, IconSquare: 10, IconCircle: 10, IconPercent: 11,
  }, 1000],
];
// The largest: as many 40-path dot matrices as the path limit allows, the rest of the icons of
// one path each.
const matrices = Math.floor((LIMITS.paths - LIMITS.icons) / 39);
projects.push(['the largest within the limits', { IconSx: matrices, IconPlus: LIMITS.icons - matrices }, LIMITS.pinConfigLines]);

const folder = await mkdtemp(join(tmpdir(), 'zel-bench-'));
const server = await startPageServer();
const browser = await launchBrowser();
try {
  const { page, errors } = await openDesigner(browser, server, { viewport: { width: 1920, height: 1080 } });
  for (const [label, mix, pinLines] of projects) {
    const built = projectFileText(mix, uploads, pinLines);
    const text = await savedByThePage(page, built.text);
    const file = join(KEEP ?? folder, label.replace(/\W+/g, '_') + '.zlp');
    await writeFile(file, text);
    const bytes = Buffer.byteLength(text);
    console.log(`${label}: ${built.icons} icons, ${built.paths} paths, ${pinLines} pin-configuration lines; `
      + `${(bytes / 1024 / 1024).toFixed(2)} MB as the page saves it (${RUNS} runs each)`);
    console.log(`  ${'load in the page'.padEnd(38)} ${format(stats(await timedLoads(page, text, RUNS)))}`);
    const headers = timedHeaders(file, text, RUNS);
    console.log(`  ${'header: node zel-header.mjs, whole run'.padEnd(38)} ${format(stats(headers.whole))}`);
    console.log(`  ${'header: headerFromProjectText alone'.padEnd(38)} ${format(stats(headers.alone))}`);
  }
  console.log(`(SVG files used: ${Object.entries(perSvg).map(([name, n]) => `${name} ${n} paths`).join(', ')})`);
  if (errors.length) console.log('page errors:', errors.map(String));
} finally {
  await browser.close();
  await server.close();
  await rm(folder, { recursive: true, force: true });
}
