// Benchmark of the emulator view's redraw (not a test: it prints figures).
//
//   node tests/page/bench/emulator.bench.mjs [--frames N]
//
// A fully wired 8 x 48 glass: 60 icons whose 384 paths fill every cell of the segment table.
// In Emulator Mode the host's frames are sent the way the host sends them (one mirrorFrame message
// through window.zelBridgeReceive), each with a new register text (random words, so that about
// half the segments change). The figure is the time the page takes for one frame that redraws:
// reading the message, readRegisterValue (recolour every path, light the cells' paths, redraw the
// changed regions or the whole canvas) and the FPS readout; "of which whole renders" times the
// frames drawn whole. The browser's own composition of the frame comes on top. A frame with an
// unchanged text is timed as well.
// The glass is measured in Chromium and, with a display (xvfb-run), in WebKitGTK too.
import { launchBrowser, startPageServer } from '../lib/browser.mjs';
import { openDesigner } from '../lib/designer.mjs';
import { wireDesign, hostWrites, setSwitch } from '../lib/emulator.mjs';
import { downloadOf } from '../lib/projectPage.mjs';
import { openInWebKit, webkitUnavailable } from '../lib/webkit.mjs';

const framesArg = process.argv.indexOf('--frames');
const FRAMES = framesArg > 0 ? Number(process.argv[framesArg + 1]) : 400;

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

// One scenario's frames, timed inside the page (runs in the page: no references outside it).
async function measureInPage([frames, scenario]) {
  const send = (text) => window.zelBridgeReceive(JSON.stringify({ type: 'mirrorFrame', connLost: '', PIDValue: '', registerValue: text }));
  const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
  let seed = 12345;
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
  const renders = [];
  const canvas = window.zelPage.canvas;
  const render = canvas.renderAll;
  canvas.renderAll = function timedRender(...args) {
    const start = performance.now();
    const result = render.apply(this, args);
    renders.push(performance.now() - start);
    return result;
  };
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
  const stats = (values) => {
    const sorted = values.slice().sort((a, b) => a - b);
    return { median: sorted[Math.floor(sorted.length / 2)], p90: sorted[Math.floor(sorted.length * 0.9)], max: sorted.at(-1) };
  };
  return { changed: stats(changed), render: stats(renders), unchanged: stats(unchanged), fps: document.getElementById('fps_value').textContent };
}

const format = (s) => s.median === undefined ? 'none' : `median ${s.median.toFixed(2)} ms, p90 ${s.p90.toFixed(2)} ms, max ${s.max.toFixed(2)} ms`;

// Every word random: nearly every icon changes in every frame (the worst case). One word
// random: four SEG lines change, as when a clock's digit moves on.
async function report(measure) {
  for (const [scenario, label] of [['all', 'every word random'], ['one', 'one word random']]) {
    const result = await measure(scenario);
    if (typeof result === 'string') throw new Error(result);
    console.log(`${label}:`);
    console.log(`  ${'frame, text changed'.padEnd(28)} ${format(result.changed)}`);
    console.log(`  ${'  of which whole renders'.padEnd(28)} ${format(result.render)}`);
    console.log(`  ${'frame, text unchanged'.padEnd(28)} ${format(result.unchanged)}`);
    console.log(`  FPS readout after the last frame: ${result.fps}`);
  }
}

const server = await startPageServer();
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

  console.log(`glass: ${wired.icons} icons, ${wired.paths} paths, ${wired.cells} wired cells; ${FRAMES} frames each`);
  console.log('Chromium:');
  await report((scenario) => page.evaluate(measureInPage, [FRAMES, scenario]));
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
      await report((scenario) => session.executeAsync(`const done = arguments[arguments.length - 1];
        (${measureInPage})(arguments[0]).then(done, (error) => done(String(error)));`, [FRAMES, scenario]));
    } finally {
      await session.close();
    }
  }
} finally {
  await browser.close();
  await server.close();
}
