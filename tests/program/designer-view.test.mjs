// The designer's view in the program as a user works it: zooming by keys and wheel, placing an
// icon by two clicks, walking the page with Tab. Judged by the screen: the glass's frame, the
// dark pixels of what is drawn, the keyboard focus's blue ring, and the window's title.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { waitFor, sleep, ROOT, MAIN_TITLE } from './lib/webdriver.mjs';
import { haveDisplay, xdotool, windowPixels } from './lib/desktop.mjs';
import { probePageLayout, mainTitle, withPageProgram, loadProjectThrough } from './lib/routes.mjs';

const skip = haveDisplay() ? false : 'needs a display (Xvfb), WebKitWebDriver and a built zel-segview';
const DEMO_TITLE = `Demo clock - ${MAIN_TITLE}`;
// The keyboard stops checked on the way, in the page's order.
const STOPS = ['imgModifyProjName', 'modeSwitch', 'imgCreateProject', 'imgSaveProject', 'imgSaveProjectAs',
  'imgLoadProject', 'imgGenerateHeaderFile', 'imgLoadPinconfig', 'imgExportPicture', 'imgAddSVG', 'imgset', 'imgCopy',
  'imgPaste', 'imgDeleteIcon', 'imgWireTable', 'canvasDiv', 'tableDiv'];
let layout;
let folder;

before(async () => {
  if (skip) return;
  folder = mkdtempSync(join(tmpdir(), 'zel-view-'));
  copyFileSync(join(ROOT, 'examples', 'demo_clock.zlp'), join(folder, 'demo_clock.zlp'));
  const ids = ['imgLoadProject', ...STOPS.filter((id) => id !== 'modeSwitch')];
  // The mode switch shows its focus on the slider beside the hidden check box.
  layout = await probePageLayout(ids, { modeSwitch: '#modeSwitch + .slider', wifiPicture: '#imgset img[title="IconWifi"]' });
});

after(() => {
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const withProgram = (steps) => withPageProgram(folder, layout, steps);

// The glass's frame on the screen, { width, height } inside it, while the pane is scrolled to its
// start; null while any of its sides is off the screen.
function glassFrame(page) {
  const window = page.program.mainWindow;
  const pixels = windowPixels(window);
  const black = (x, y) => pixels.at(x, y).every((value) => value < 60);
  const x0 = page.places.canvas.left - 1;
  const y0 = page.places.canvas.top - 1 + page.offset;
  if (!black(x0, y0 + 4) || !black(x0 + 4, y0)) return null;
  let right = x0 + 1;
  while (right < window.width && !black(right, y0 + 3)) right++;
  let bottom = y0 + 1;
  while (bottom < window.height && !black(x0 + 3, bottom)) bottom++;
  if (right === window.width || bottom === window.height) return null;
  return { width: right - x0 - 1, height: bottom - y0 - 1, right, bottom };
}

// Waits until the frame's width is `width` (within two pixels): the frame.
function frameOfWidth(page, width, what) {
  let frame;
  return waitFor(() => {
    frame = glassFrame(page);
    return frame !== null && Math.abs(frame.width - width) <= 2 && frame;
  }, { what: `${what}: a glass ${Math.round(width)} px wide (last seen ${JSON.stringify(frame)})`, timeoutMs: 5000 });
}

test('zoom keys and Ctrl+wheel scale the glass on the screen, Ctrl+0 fits it; the project stays unchanged', { skip }, async () => {
  await withProgram(async (program, page) => {
    await loadProjectThrough(page, join(folder, 'demo_clock.zlp'));
    await waitFor(() => mainTitle() === DEMO_TITLE, { what: 'the demo loaded' });
    await sleep(500);
    // At its own size the glass reaches past the window's edge.
    assert.equal(glassFrame(page), null);
    // The pointer rests over the glass, as a user's does.
    const { left, top } = page.places.canvas;
    xdotool('mousemove', String(program.mainWindow.x + left + 40), String(program.mainWindow.y + top + page.offset + 40));
    await program.keys('ctrl+0');
    const fitted = await waitFor(() => glassFrame(page) ?? false, { what: 'the whole glass on the screen after Ctrl+0', timeoutMs: 5000 });
    assert.ok(Math.abs(fitted.width - 2 * fitted.height) <= 3, `the glass keeps its shape: ${JSON.stringify(fitted)}`);
    assert.ok(program.mainWindow.width - fitted.right < 40, `the glass fills the pane's room: ${JSON.stringify(fitted)}`);
    // Each step: what is pressed, and the glass's width after it as a share of the fitted one.
    const steps = [
      [['ctrl+minus'], 1 / 1.25],
      [['ctrl+minus'], 1 / 1.25 ** 2],
      [['ctrl+plus'], 1 / 1.25],
      [['ctrl+KP_Subtract'], 1 / 1.25 ** 2],
      [['ctrl+KP_Add'], 1 / 1.25],
      [['ctrl+equal'], 1],
      [['ctrl+minus', 'ctrl+minus'], 1 / 1.25 ** 2],
      [['ctrl+0'], 1],
    ];
    for (const [keys, share] of steps) {
      await program.keys(...keys);
      await frameOfWidth(page, fitted.width * share, keys.join(', '));
    }
    // The wheel with Ctrl held, over the glass: down zooms out, up zooms in.
    for (const [button, share] of [['5', 1 / 1.25], ['4', 1]]) {
      xdotool('keydown', 'ctrl');
      xdotool('click', button);
      xdotool('keyup', 'ctrl');
      await frameOfWidth(page, fitted.width * share, `Ctrl+wheel button ${button}`);
    }
    assert.equal(mainTitle(), DEMO_TITLE, 'zooming leaves the project unchanged');
  });
});

// How many pixels the screen shows drawn (not white) within the canvas's box near (`x`, `y`) of
// the canvas: an icon no segment of which is wired yet is drawn light grey.
function inkNear(page, x, y, reach = 90) {
  const window = page.program.mainWindow;
  const pixels = windowPixels(window);
  const { left, top } = page.places.canvas;
  let ink = 0;
  for (let sy = top + y - reach; sy < top + y + reach; sy++) {
    for (let sx = left + x - reach; sx < left + x + reach; sx++) {
      if (pixels.at(sx, sy + page.offset).some((value) => value < 230)) ink++;
    }
  }
  return ink;
}

test('a click on a library picture, then on the canvas, places the icon there once; Ctrl+Z takes it away', { skip }, async () => {
  await withProgram(async (program, page) => {
    const { left, top } = page.places.canvas;
    const clickCanvas = (x, y) => program.click(left + x, top + y + page.offset);
    assert.equal(inkNear(page, 200, 120), 0, 'the new glass is empty');
    page.click('wifiPicture');
    await sleep(200);
    clickCanvas(200, 120);
    await waitFor(() => inkNear(page, 200, 120) > 500, { what: 'the Wi-Fi sign drawn where the canvas was clicked' });
    await waitFor(() => mainTitle()?.startsWith('*'), { what: 'the unsaved mark' });
    // A second click on the free canvas places nothing more.
    clickCanvas(600, 120);
    await sleep(500);
    assert.equal(inkNear(page, 600, 120), 0, 'one click, one icon');
    await program.keys('ctrl+z');
    await waitFor(() => inkNear(page, 200, 120) === 0, { what: 'the placing undone' });
    await waitFor(() => mainTitle() === MAIN_TITLE, { what: 'the title without the mark' });
  });
});

// The ring's colour, #2196F3, give or take the screen's rounding.
const RING = [0x21, 0x96, 0xf3];
const isRing = (pixel) => pixel.every((value, index) => Math.abs(value - RING[index]) <= 8);

// The box of the blue focus ring on the screen, or null when none shows: of the pixels of its
// colour that `before` (the screen with nothing focused) does not show in the same place, the
// connected set holding the longest straight line (a blue picture moved by the page's scrolling
// is another set, of short lines).
function focusRing(page, before) {
  const window = page.program.mainWindow;
  const pixels = windowPixels(window);
  const { width, height } = window;
  const ring = new Uint8Array(width * height);
  let seed = -1;
  let longest = 0;
  for (let y = page.offset; y < height; y++) {
    let run = 0;
    for (let x = 0; x < width; x++) {
      const on = isRing(pixels.at(x, y)) && !isRing(before.at(x, y));
      ring[y * width + x] = on ? 1 : 0;
      run = on ? run + 1 : 0;
      if (run > longest) [longest, seed] = [run, y * width + x];
    }
  }
  if (longest < 8) return null;
  const box = { left: width, top: height, right: 0, bottom: 0, window };
  const todo = [seed];
  ring[seed] = 0;
  while (todo.length > 0) {
    const at = todo.pop();
    const [x, y] = [at % width, Math.floor(at / width)];
    Object.assign(box, { left: Math.min(box.left, x), right: Math.max(box.right, x), top: Math.min(box.top, y), bottom: Math.max(box.bottom, y) });
    for (let dy = -1; dy <= 1; dy++) {
      for (let dx = -1; dx <= 1; dx++) {
        const next = (y + dy) * width + x + dx;
        if (x + dx < 0 || x + dx >= width || y + dy < 0 || y + dy >= height || !ring[next]) continue;
        ring[next] = 0;
        todo.push(next);
      }
    }
  }
  return box;
}

// The stop whose element the ring `ring` goes round: a ring stands 3 px outside its element (the
// switch's 4 px). The page may scroll to show the focused element, so its top is not required to
// match; of two stops one above the other, the one whose height the ring has (the nearer of two
// such), else the one reaching below the window.
function stopOf(page, ring) {
  const outside = (edge, place) => Math.abs(edge - place) <= 2;
  const matches = STOPS.filter((id) => {
    const place = page.places[id];
    return outside(place.left - ring.left, 3) && outside(ring.right - (place.left + place.width - 1), 3);
  });
  if (matches.length <= 1) return matches[0] ?? 'another';
  const ringHeight = ring.bottom - ring.top + 1;
  const sized = matches.filter((id) => outside(ringHeight - page.places[id].height, 6));
  // Two of one size one above the other (the pen over a toolbar button): the nearer one.
  const distance = (id) => Math.abs(page.places[id].top - 3 - (ring.top - page.offset));
  if (sized.length > 0) return sized.sort((a, b) => distance(a) - distance(b))[0];
  return matches.find((id) => page.places[id].top + page.places[id].height + page.offset > ring.window.height) ?? 'another';
}

test('Tab walks the page\'s buttons, the mode switch, the library, the canvas and the table, showing where the focus is', { skip }, async () => {
  await withProgram(async (program, page) => {
    const reached = [];
    const before = windowPixels(program.mainWindow);
    let last = null;
    for (let press = 0; press < 100 && reached.at(-1) !== 'tableDiv'; press++) {
      await program.keys('Tab');
      // Undo and Redo stay stops while there is nothing to undo, faded with their ring.
      // The ring moves once the page has drawn the new focus; a screen caught while the old ring
      // is still going shows both, so the ring counts once two looks agree.
      let seen = null;
      const ring = await waitFor(() => {
        const now = focusRing(page, before);
        const settled = now !== null && JSON.stringify(now) === JSON.stringify(seen) && JSON.stringify(now) !== JSON.stringify(last);
        seen = now;
        return settled && now;
      }, { timeoutMs: 1500, intervalMs: 60 }).catch(() => null);
      if (ring) last = ring;
      reached.push(ring ? stopOf(page, ring) : 'faded');
    }
    const order = reached.filter((stop) => STOPS.includes(stop));
    assert.deepEqual(order.filter((stop, index) => order.indexOf(stop) === index), STOPS, `reached: ${reached.join(' ')}`);
  });
});
