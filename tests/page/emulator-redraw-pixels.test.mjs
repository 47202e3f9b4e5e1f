// The emulator view puts only the changed segments on the canvas, as pixels taken from whole
// drawings of the canvas itself. Whatever the glass, the canvas must then hold exactly the pixels a
// whole redraw makes: a random glass (every kind of icon, some overlapping, some reaching past
// the canvas, cells shared and paths left unwired, the grid under them) and random display memory,
// compared pixel for pixel after every frame, in Chromium and in WebKitGTK (the program's engine).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { designerSuite, openDesigner } from './lib/designer.mjs';
import { setSwitch } from './lib/emulator.mjs';
import { webkitDesignerSuite } from './lib/webkit.mjs';

const chromium = designerSuite();
const { skip: webkitSkip, webkit } = webkitDesignerSuite();

const KINDS = ['IconSeven', 'IconFourteen', 'IconZelvora', 'IconWifi', 'IconSound', 'IconBattery', 'IconZelmicro',
  'IconPlus', 'IconMinus', 'IconSquare', 'IconCircle', 'IconV', 'IconA', 'IconW', 'IconSx', 'IconArrow',
  'IconPercent', 'IconPpm', 'IconTempC', 'IconTempF', 'IconVersion'];

// A seeded random glass: every kind once and some twice, anywhere on the 1000 x 500 canvas (a few
// past its right or bottom edge), each path wired to one of 64 cells (so cells are shared) or,
// one in five, to none.
function randomGlass(seed) {
  let state = seed;
  const random = () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return ((state ^ (state >>> 16)) >>> 0) / 2 ** 32;
  };
  const kinds = [...KINDS, ...KINDS.filter(() => random() < 0.3)];
  return kinds.map((kind) => ({
    kind,
    at: [Math.floor(random() * 1040) - 20, Math.floor(random() * 520) - 20],
    cells: Array.from({ length: 40 }, () => (random() < 0.2 ? null : [Math.floor(random() * 8), Math.floor(random() * 8)])),
  }));
}

// Runs in the page (either engine): places the icons through the page's own handlers (a drop on
// the canvas, a picked path, a click on a cell), shows the grid and enters Emulator Mode connected.
function buildGlass(design) {
  const { editor, canvas } = window.zelPage;
  const box = canvas.upperCanvasEl.getBoundingClientRect();
  const table = document.getElementById('table');
  design.forEach(({ kind, at, cells }, iconIndex) => {
    editor.draggedThumbnail = document.querySelector(`#imgset img[title="${kind}"]`);
    editor.dragOffset = { x: 0, y: 0 };
    canvas.upperCanvasEl.dispatchEvent(new DragEvent('drop', {
      bubbles: true, cancelable: true, clientX: box.left + at[0], clientY: box.top + at[1], dataTransfer: new DataTransfer(),
    }));
    const paths = window.zelPage.project.imageList[iconIndex].pathList.length;
    cells.slice(0, paths).forEach((pair, pathIndex) => {
      if (!pair) return;
      editor.selectedIconIndex = iconIndex;
      editor.selectedPathIndex = pathIndex;
      table.rows[pair[0] + 1].cells[pair[1] + 1].click();
    });
  });
  if (!document.getElementById('showGrid').checked) document.getElementById('showGrid').click();
  window.zelBridgeReceive(JSON.stringify({ type: 'mirrorFrame', connLost: '', PIDValue: '', registerValue: '' }));
  return window.zelPage.project.imageList.length;
}

// Runs in the page: `frames` random register texts as the host's frames; after each, the canvas
// is compared with a whole redraw of it. Returns the differing pixel count of each frame, and how
// many frames were drawn whole (none should be: the first builds the glass's pixels).
function compareFrames([frames, seed]) {
  const { canvas } = window.zelPage;
  const lower = canvas.lowerCanvasEl;
  const context = lower.getContext('2d');
  let state = seed;
  const random32 = () => {
    state = (Math.imul(state, 1103515245) + 12345) >>> 0;
    return (state ^ (state >>> 16)) >>> 0;
  };
  const hex = (value) => value.toString(16).toUpperCase().padStart(8, '0');
  const send = (text) => window.zelBridgeReceive(JSON.stringify({ type: 'mirrorFrame', connLost: '', PIDValue: '', registerValue: text }));
  const render = canvas.renderAll;
  let whole = 0;
  const words = Array.from({ length: 12 }, () => 0);
  const differences = [];
  for (let frame = 0; frame < frames; frame++) {
    // Every word anew, one word anew, or nothing lit.
    const mode = frame % 4;
    if (mode === 3) words.fill(0);
    else if (mode === 2) words[random32() % 2] = random32();
    else words.forEach((_, k) => { words[k] = random32(); });
    canvas.renderAll = function countedRender(...args) {
      whole++;
      return render.apply(this, args);
    };
    send(words.map((word) => hex(word) + ',').join(''));
    canvas.renderAll = render;
    const shown = context.getImageData(0, 0, lower.width, lower.height).data;
    canvas.renderAll();
    const expected = context.getImageData(0, 0, lower.width, lower.height).data;
    let differing = 0;
    for (let i = 0; i < shown.length; i += 4) {
      if (shown[i] !== expected[i] || shown[i + 1] !== expected[i + 1] || shown[i + 2] !== expected[i + 2] ||
        shown[i + 3] !== expected[i + 3]) differing++;
    }
    differences.push(differing);
  }
  return { differences, whole };
}

const FRAMES = 40;

for (const seed of [3, 17]) {
  const design = randomGlass(seed);

  test(`a random glass (${seed}) drawn frame by frame equals a whole redraw, pixel for pixel, in Chromium`, async () => {
    const opened = await openDesigner(chromium.browser, chromium.server);
    try {
      const { page } = opened;
      assert.equal(await page.evaluate(buildGlass, design), design.length);
      await setSwitch(page, true);
      const { differences, whole } = await page.evaluate(compareFrames, [FRAMES, seed]);
      assert.deepEqual(differences, Array(FRAMES).fill(0));
      assert.equal(whole, 0);
      assert.deepEqual(opened.errors, []);
    } finally {
      await opened.context.close();
    }
  });

  test(`a random glass (${seed}) drawn frame by frame equals a whole redraw, pixel for pixel, in WebKitGTK`, { skip: webkitSkip }, async () => {
    // A fresh page: the window of the page before has the mark, the reloaded one not.
    await webkit.execute('window.zelReloading = true; location.reload();');
    // Asked anew until the new page answers: a question the old page got ends with it.
    const deadline = Date.now() + 30000;
    for (;;) {
      const ready = await webkit.execute('return Boolean(window.zelPage && !window.zelReloading);').catch(() => false);
      if (ready) break;
      assert.ok(Date.now() < deadline, 'the reloaded page never came');
      await new Promise((resolve) => setTimeout(resolve, 50));
    }
    assert.equal(await webkit.execute(`return (${buildGlass})(arguments[0]);`, [design]), design.length);
    await webkit.click('.switch .slider');
    const { differences, whole } = await webkit.execute(`return (${compareFrames})(arguments[0]);`, [[FRAMES, seed]]);
    assert.deepEqual(differences, Array(FRAMES).fill(0));
    assert.equal(whole, 0);
  });
}
