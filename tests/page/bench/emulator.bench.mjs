// Benchmark of the emulator view's redraw (not a test: it prints figures).
//
//   node tests/page/bench/emulator.bench.mjs [--frames N] [--json FILE]
//
// A fully wired 8 x 48 glass: 60 icons whose 384 paths fill every cell of the segment table.
// In Emulator Mode the host's frames are sent the way the host sends them (one mirrorFrame message
// through window.zelBridgeReceive), each with a new register text (random words, so that about
// half the segments change). The figure is the time the page takes for one frame that redraws:
// reading the message, lighting the paths and putting them on the canvas, and the FPS readout.
// The browser's own composition of the frame comes on top. A frame with an unchanged text is timed
// as well. One frame is sent per display frame, as the host's frames come (every 15 ms at most).
// The page is served cross-origin isolated, so that the engines' clocks count microseconds (WebKit's
// otherwise counts whole milliseconds). "drawn whole" counts the frames that rendered the whole
// canvas.
// The glass is measured in Chromium and, with a display (xvfb-run), in WebKitGTK too.
// --json FILE writes the medians as { chromium|webkit: { all|one: { changed, unchanged } } } (ms).
import { launchBrowser, startPageServer } from '../lib/browser.mjs';
import { openDesigner } from '../lib/designer.mjs';
import { wireDesign, hostWrites, setSwitch } from '../lib/emulator.mjs';
import { downloadOf } from '../lib/projectPage.mjs';
import { openInWebKit, webkitUnavailable } from '../lib/webkit.mjs';

import { readFileSync, writeFileSync } from 'node:fs';

const argument = (name) => {
  const at = process.argv.indexOf(name);
  return at > 0 ? process.argv[at + 1] : undefined;
};
const FRAMES = Number(argument('--frames') ?? 400);
const JSON_FILE = argument('--json');

// Kind → how many icons; 60 icons with 384 paths, one per cell of the 8 x 48 table.
const MIX = { IconSeven: 44, IconBattery: 8, IconArrow: 6, IconWifi: 1, IconSound: 1 };
const PATHS = { IconSeven: 7, IconBattery: 4, IconArrow: 7, IconWifi: 1, IconSound: 1 };

function glass() {
  const design = [];
  let cell = 0;
  Object.entries(MIX).flatMap(([kind, n]) => Array(n).fill(kind)).forEach((kind, i) => {
    const cells = Array.from({ length: PATHS[kind] }, () => {
      const pair = [cell % 8, Math.floor(cell / 8)];
      cell++;
      return pair;
    });
    design.push({ kind, at: [10 + (i % 12) * 140, 10 + Math.floor(i / 12) * 190], cells });
  });
  if (cell !== 384) throw new Error(`the glass has ${cell} paths`);
  return design;
}

// One run of a scenario's frames, timed inside the page (runs in the page: no references outside
// it). The first frame of a run lights a new picture whole and is timed apart.
async function measureInPage([frames, scenario, run]) {
  const send = (text) => window.zelBridgeReceive(JSON.stringify({ type: 'mirrorFrame', connLost: '', PIDValue: '', registerValue: text }));
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  let seed = 12345 + run;
  const random32 = () => {
    seed = (Math.imul(seed, 1103515245) + 12345) >>> 0;
    return (seed ^ (seed >>> 16)) >>> 0;
  };
  const hex = (value) => value.toString(16).toUpperCase().padStart(8, '0');
  const words = Array.from({ length: 12 }, () => hex(random32()));
  const nextText = () => {
    if (scenario === 'all') words.forEach((_, k) => { words[k] = hex(random32()); });
    else words[random32() % 12] = hex(random32());
    return words.map((word) => word + ',').join('');
  };
  const changed = [];
  const unchanged = [];
  let whole = 0;
  const canvas = window.zelPage.canvas;
  const render = canvas.renderAll;
  canvas.renderAll = function countedRender(...args) {
    whole++;
    return render.apply(this, args);
  };
  // The first frame may set things up for the glass: it is timed apart.
  await nextFrame();
  const firstStart = performance.now();
  send(nextText());
  const first = performance.now() - firstStart;
  whole = 0;
  for (let frame = 0; frame < frames; frame++) {
    await nextFrame();
    const text = nextText();
    let start = performance.now();
    send(text);
    changed.push(performance.now() - start);
    start = performance.now();
    send(text);
    unchanged.push(performance.now() - start);
  }
  canvas.renderAll = render;
  return {
    first, changed, unchanged, whole, fps: document.getElementById('fps_value').textContent,
    isolated: window.crossOriginIsolated,
  };
}

// Frames are timed in runs short enough for one WebDriver request on a busy machine.
const RUN = 50;

const stats = (values) => {
  const sorted = values.slice().sort((a, b) => a - b);
  return { median: sorted[Math.floor(sorted.length / 2)], p90: sorted[Math.floor(sorted.length * 0.9)], max: sorted.at(-1) };
};

async function measureRuns(measure, scenario) {
  const all = { changed: [], unchanged: [], whole: 0, firsts: [] };
  let last;
  for (let run = 0; run * RUN < FRAMES; run++) {
    last = await measure([Math.min(RUN, FRAMES - run * RUN), scenario, run]);
    if (typeof last === 'string') throw new Error(last);
    all.changed.push(...last.changed);
    all.unchanged.push(...last.unchanged);
    all.whole += last.whole;
    all.firsts.push(last.first);
  }
  return {
    first: all.firsts[0], changed: stats(all.changed), unchanged: stats(all.unchanged), whole: all.whole,
    frames: all.changed.length, fps: last.fps, isolated: last.isolated,
  };
}

const format = (s) => `median ${s.median.toFixed(3)} ms, p90 ${s.p90.toFixed(3)} ms, max ${s.max.toFixed(3)} ms`;
const figures = {};

// Every word random: nearly every icon changes in every frame (the worst case). One word
// random: four SEG lines change, as when a clock's digit moves on.
async function report(engine, measure) {
  figures[engine] = {};
  for (const [scenario, label] of [['all', 'every word random'], ['one', 'one word random']]) {
    const result = await measureRuns(measure, scenario);
    if (!result.isolated) console.log('  (the page is not cross-origin isolated: its clock is coarse)');
    console.log(`${label}:`);
    console.log(`  ${'frame, text changed'.padEnd(28)} ${format(result.changed)}`);
    console.log(`  ${'  drawn whole'.padEnd(28)} ${result.whole} of ${result.frames} frames`);
    console.log(`  ${'frame, text unchanged'.padEnd(28)} ${format(result.unchanged)}`);
    console.log(`  ${'first frame of the first run'.padEnd(28)} ${result.first.toFixed(1)} ms`);
    console.log(`  FPS readout after the last frame: ${result.fps}`);
    figures[engine][scenario] = { changed: result.changed.median, unchanged: result.unchanged.median };
  }
}

const server = await startPageServer(undefined, { isolated: true });
const browser = await launchBrowser();
try {
  const { page, errors } = await openDesigner(browser, server, { viewport: { width: 1920, height: 1080 } });
  await page.fill('#canvasWidth', '1700');
  await page.fill('#canvasHeight', '960');
  await page.click('#createCanvas');
  await wireDesign(page, glass());
  const wired = await page.evaluate(() => ({
    icons: window.zelPage.project.imageList.length,
    paths: window.zelPage.project.imageList.reduce((n, icon) => n + icon.pathList.length, 0),
    cells: [...document.querySelectorAll('#table td[draggable=true]')].filter((c) => c.textContent !== '').length,
  }));

  const project = (await downloadOf(page, '#imgSaveProject')).bytes.toString('utf8');

  await hostWrites(page, { connLost: '', registerValue: '' });
  await setSwitch(page, true);

  console.log(`load average: ${readFileSync('/proc/loadavg', 'utf8').split(' ').slice(0, 3).join(' ')}`);
  console.log(`glass: ${wired.icons} icons, ${wired.paths} paths, ${wired.cells} wired cells; ${FRAMES} frames each`);
  console.log('Chromium:');
  await report('chromium', (args) => page.evaluate(measureInPage, args));
  if (errors.length) console.log('page errors:', errors.map(String));

  // The same glass in WebKitGTK, the engine of the program's web view: loaded from the file the
  // page saved (sent as the host's openProject), the frames sent as the host sends them.
  const unavailable = webkitUnavailable();
  if (unavailable) {
    console.log(`WebKitGTK: not measured (${unavailable})`);
  } else {
    const session = await openInWebKit(server.url);
    try {
      await session.executeAsync(`const done = arguments[arguments.length - 1];
        (function wait() { if (window.zelPage) done(true); else setTimeout(wait, 50); })();`);
      const loaded = await session.execute(`
        window.zelBridgeReceive(JSON.stringify({ type: 'openProject', name: 'bench.zlp', text: arguments[0], failure: '' }));
        return window.zelPage.project.imageList.length;`, project);
      if (loaded !== wired.icons) throw new Error(`WebKitGTK did not load the glass: ${loaded} icons`);
      await session.execute(`
        window.zelBridgeReceive(JSON.stringify({ type: 'mirrorFrame', connLost: '', PIDValue: '', registerValue: '' }));
        document.getElementById('modeSwitch').click();`);
      console.log('WebKitGTK:');
      await report('webkit', (args) => session.executeAsync(`const done = arguments[arguments.length - 1];
        (${measureInPage})(arguments[0]).then(done, (error) => done(String(error)));`, args));
    } finally {
      await session.close();
    }
  }
  if (JSON_FILE) writeFileSync(JSON_FILE, JSON.stringify(figures));
} finally {
  await browser.close();
  await server.close();
}
