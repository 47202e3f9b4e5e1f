// Benchmark of the designer page on a large design (not a test: it prints figures).
//
//   node tests/page/bench/designer.bench.mjs [--runs N]
//
// Builds 200 icons, 10 of them 5 x 8 dot matrices (about 1,200 paths), assigns most paths, then
// times, through the page's own event handlers: dropping one more icon, assigning one path to a
// cell (with the full recolouring and render), and swapping two cells by drag and drop. Each
// figure is the time of the page's handler, which recolours and renders the canvas before it
// returns; the browser's own layout and paint of the frame come on top.
import { launchBrowser, startPageServer } from '../lib/browser.mjs';
import { openDesigner } from '../lib/designer.mjs';

const runsArg = process.argv.indexOf('--runs');
const RUNS = runsArg > 0 ? Number(process.argv[runsArg + 1]) : 30;

// Kind → how many icons of it; 200 in all.
const MIX = {
  IconSeven: 50, IconFourteen: 24, IconBattery: 20, IconArrow: 16, IconSx: 10, IconWifi: 10,
  IconSound: 10, IconPlus: 10, IconMinus: 10, IconSquare: 10, IconCircle: 10, IconV: 5, IconA: 5,
  IconW: 5, IconPercent: 5,
};

const server = await startPageServer();
const browser = await launchBrowser();
try {
  const { page, errors } = await openDesigner(browser, server, { viewport: { width: 1920, height: 1080 } });
  await page.fill('#canvasWidth', '1800');
  await page.fill('#canvasHeight', '1000');
  await page.click('#createCanvas');

  const built = await page.evaluate((mix) => {
    // `zelPage.project` is the project as it is when read: read again after the drops.
    const { editor, canvas } = window.zelPage;
    const picture = (title) => document.querySelector(`#imgset img[title="${title}"]`);
    const dropAt = (title, x, y) => {
      editor.draggedThumbnail = picture(title);
      editor.dragOffset = { x: 0, y: 0 };
      const box = canvas.upperCanvasEl.getBoundingClientRect();
      canvas.upperCanvasEl.dispatchEvent(new DragEvent('drop', {
        bubbles: true, cancelable: true, clientX: box.left + x, clientY: box.top + y, dataTransfer: new DataTransfer(),
      }));
    };
    const kinds = Object.entries(mix).flatMap(([title, n]) => Array(n).fill(title));
    kinds.forEach((title, i) => dropAt(title, 10 + (i % 20) * 88, 10 + Math.floor(i / 20) * 98));
    // Most paths assigned: every path but each fifth, three or four to a cell.
    const cells = [...document.querySelectorAll('#table td[draggable=true]')];
    let assigned = 0;
    let k = 0;
    const { project } = window.zelPage;
    project.imageList.forEach((icon, iconIndex) => icon.pathList.forEach((path, pathIndex) => {
      k++;
      if (k % 5 === 0) return;
      editor.selectedIconIndex = iconIndex;
      editor.selectedPathIndex = pathIndex;
      cells[assigned % cells.length].click();
      assigned++;
    }));
    return {
      icons: project.imageList.length,
      paths: project.imageList.reduce((n, icon) => n + icon.pathList.length, 0),
      assigned,
    };
  }, MIX);

  const measure = (name) => page.evaluate(async ([name, runs]) => {
    const { project, editor, canvas } = window.zelPage;
    const cells = [...document.querySelectorAll('#table td[draggable=true]')];
    const nextFrame = () => new Promise((resolve) => requestAnimationFrame(() => setTimeout(resolve, 0)));
    const actions = {
      drop(run) {
        editor.draggedThumbnail = document.querySelector('#imgset img[title="IconSeven"]');
        editor.dragOffset = { x: 0, y: 0 };
        const box = canvas.upperCanvasEl.getBoundingClientRect();
        canvas.upperCanvasEl.dispatchEvent(new DragEvent('drop', {
          bubbles: true, cancelable: true, clientX: box.left + 1700, clientY: box.top + 40 + run * 3,
          dataTransfer: new DataTransfer(),
        }));
      },
      assign(run) {
        editor.selectedIconIndex = run % 190;
        editor.selectedPathIndex = 0;
        cells[(run * 37) % cells.length].click();
      },
      swap(run) {
        const from = cells[(run * 11) % cells.length];
        const to = cells[(run * 11 + 100) % cells.length];
        const transfer = new DataTransfer();
        from.dispatchEvent(new DragEvent('dragstart', { bubbles: true, dataTransfer: transfer }));
        to.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
        from.dispatchEvent(new DragEvent('dragend', { bubbles: true, dataTransfer: transfer }));
      },
    };
    const handler = [];
    for (let run = 0; run < runs; run++) {
      await nextFrame();
      const start = performance.now();
      actions[name](run);
      handler.push(performance.now() - start);
    }
    const stats = (values) => {
      const sorted = values.slice().sort((a, b) => a - b);
      return { median: sorted[Math.floor(sorted.length / 2)], p90: sorted[Math.floor(sorted.length * 0.9)], max: sorted.at(-1) };
    };
    return { handler: stats(handler), icons: project.imageList.length };
  }, [name, RUNS]);

  console.log(`design: ${built.icons} icons, ${built.paths} paths, ${built.assigned} assigned; ${RUNS} runs each`);
  const format = (s) => `median ${s.median.toFixed(2)} ms, p90 ${s.p90.toFixed(2)} ms, max ${s.max.toFixed(2)} ms`;
  for (const [name, label] of [['drop', 'drop one more icon'], ['assign', 'assign one path (full recolouring)'], ['swap', 'drag-swap two cells']]) {
    const result = await measure(name);
    console.log(`${label.padEnd(36)} ${format(result.handler)}`);
  }
  if (errors.length) console.log('page errors:', errors.map(String));
} finally {
  await browser.close();
  await server.close();
}
