// The emulator view redraws only the regions of the paths whose colour changed. Whatever the
// history of register texts, the canvas must then hold exactly the pixels a whole redraw makes:
// icons that overlap, grid lines under them, an icon partly off the canvas, and a zoomed view.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { designerSuite, openDesigner } from './lib/designer.mjs';
import { wireDesign, hostWrites, setSwitch, countRenders, renderCount } from './lib/emulator.mjs';

const suite = designerSuite();

// Straight outlines side by side on the grid lines, a digit whose paths share cells, and a digit
// reaching past the right edge of the canvas.
const APART = [
  { kind: 'IconSeven', at: [40, 40], cells: [[0, 0], [1, 0], [2, 0], [3, 0], [4, 0], [5, 0], [6, 0]] },
  { kind: 'IconA', at: [120, 60], cells: [[7, 0], [0, 1], [1, 1], [2, 1]] },
  { kind: 'IconFourteen', at: [60, 200], cells: [[3, 1], [4, 1], [5, 1], [6, 1], [7, 1], [0, 2], [1, 2], [2, 4], [3, 4], [4, 4], [5, 4], [6, 4], [7, 4], [0, 5]] },
  { kind: 'IconSeven', at: [300, 40], cells: [[2, 2], [2, 2], [3, 2], [3, 2], [4, 2], [5, 2], [6, 2]] },
  { kind: 'IconW', at: [500, 200], cells: [[7, 2]] },
  { kind: 'IconSeven', at: [970, 300], cells: [[0, 3], [1, 3], [2, 3], [3, 3], [4, 3], [5, 3], [6, 3]] },
];
// The battery and the arrow over the digit, and curved outlines (the Wi-Fi sign, the sound).
const OVERLAPPING = [
  APART[0],
  { kind: 'IconBattery', at: [70, 70], cells: [[7, 0], [0, 1], [1, 1], [2, 1]] },
  { kind: 'IconArrow', at: [60, 50], cells: [[3, 1], [4, 1], [5, 1], [6, 1], [7, 1], [0, 2], [1, 2]] },
  { kind: 'IconWifi', at: [500, 200], cells: [[7, 2]] },
  { kind: 'IconSound', at: [600, 200], cells: [[6, 2]] },
];

// Sends `frames` random register texts as the host's frames; after each, compares the canvas with
// a whole redraw of it. Every frame starts from the pixels the frame
// before was compared with, so frame by frame the partial redraws equal whole ones throughout.
// Returns the differing pixel count of each frame.
function compareFrames(page, frames, seed) {
  return page.evaluate(([frames, seed]) => {
    const { canvas } = window.zelPage;
    const lower = canvas.lowerCanvasEl;
    let state = seed;
    const random32 = () => {
      state = (Math.imul(state, 1103515245) + 12345) >>> 0;
      return (state ^ (state >>> 16)) >>> 0;
    };
    const hex = (value) => value.toString(16).toUpperCase().padStart(8, '0');
    const context = lower.getContext('2d');
    const send = (text) => window.zelBridgeReceive(JSON.stringify({ type: 'mirrorFrame', connLost: '', PIDValue: '', registerValue: text }));
    const differences = [];
    for (let frame = 0; frame < frames; frame++) {
      // Sometimes every word changes, sometimes one, sometimes nothing lights.
      const mode = frame % 5;
      const words = Array.from({ length: 12 }, (_, k) => (mode === 4 || (mode === 3 && k > 0) ? 0 : random32()));
      send(words.map((word) => hex(word) + ',').join(''));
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
    return differences;
  }, [frames, seed]);
}

async function withEmulator(design, body) {
  const opened = await openDesigner(suite.browser, suite.server);
  const { page } = opened;
  try {
    await page.click('#showGrid');
    await wireDesign(page, design);
    await hostWrites(page, { connLost: '', registerValue: '', PIDValue: '' });
    await setSwitch(page, true);
    await body(opened);
    assert.deepEqual(opened.errors, []);
  } finally {
    await opened.context.close();
  }
}

test('partial redraws leave the very pixels of a whole redraw, over random memory', () => withEmulator(APART, async ({ page }) => {
  await countRenders(page);
  const differences = await compareFrames(page, 60, 7);
  assert.deepEqual(differences, Array(60).fill(0));
  // Each frame that changed a colour drew, in parts, besides the comparison's whole redraw.
  assert.ok(await renderCount(page) > 60);
  // Each changed text was drawn, in parts only: no whole redraw on the way.
  const wholeRenders = await page.evaluate(() => {
    const send = (text) => window.zelBridgeReceive(JSON.stringify({ type: 'mirrorFrame', connLost: '', PIDValue: '', registerValue: text }));
    send('00000000,'.repeat(12));
    const canvas = window.zelPage.canvas;
    let whole = 0;
    const render = canvas.renderAll;
    canvas.renderAll = function counted(...args) { whole++; return render.apply(this, args); };
    send('FFFFFFFF,'.repeat(12));
    canvas.renderAll = render;
    return whole;
  });
  assert.equal(wholeRenders, 0);
}));

test('zoomed in and out, partial redraws still equal a whole redraw', () => withEmulator(APART, async ({ page }) => {
  for (const key of ['Control+Equal', 'Control+Equal', 'Control+Minus', 'Control+Minus', 'Control+Minus', 'Control+0']) {
    await page.keyboard.press(key);
    assert.deepEqual(await compareFrames(page, 10, key.length), Array(10).fill(0), key);
  }
}));

test('overlapping icons and curved outlines come out as in a whole redraw too', () => withEmulator(OVERLAPPING, async ({ page }) => {
  assert.deepEqual(await compareFrames(page, 30, 11), Array(30).fill(0));
}));
