// Driving the emulator view in the browser: a wired design, the host's writes into the bridge
// elements, and what the page shows in return.

// Places icons and assigns their paths through the page's own handlers (a drop on the canvas, a
// picked path, a click on a cell). `design` is a list of { kind, at: [x, y], cells } where
// cells[k] is [com, seg] for path k, or null to leave it unassigned.
export async function wireDesign(page, design) {
  await page.evaluate((design) => {
    const { editor, canvas } = window.zelPage;
    const box = canvas.upperCanvasEl.getBoundingClientRect();
    const cell = (com, seg) => document.getElementById('table').rows[com + 1].cells[seg + 1];
    design.forEach(({ kind, at, cells }, iconIndex) => {
      editor.draggedThumbnail = document.querySelector(`#imgset img[title="${kind}"]`);
      editor.dragOffset = { x: 0, y: 0 };
      canvas.upperCanvasEl.dispatchEvent(new DragEvent('drop', {
        bubbles: true, cancelable: true, clientX: box.left + at[0], clientY: box.top + at[1],
        dataTransfer: new DataTransfer(),
      }));
      (cells || []).forEach((pair, pathIndex) => {
        if (!pair) return;
        editor.selectedIconIndex = iconIndex;
        editor.selectedPathIndex = pathIndex;
        cell(pair[0], pair[1]).click();
      });
    });
  }, design);
}

// Writes the bridge texts the way the host does: all in one go, as element text.
export async function hostWrites(page, texts) {
  await page.evaluate((texts) => {
    for (const [id, text] of Object.entries(texts)) document.getElementById(id).textContent = text;
  }, texts);
}

// A host inside the page that rewrites `texts` every `period` ms until stopped (setTimeout
// chains, so that the page's own repeating timers can be counted apart).
export async function startHost(page, texts, period) {
  await page.evaluate(([texts, period]) => {
    const host = { texts, stopped: false, ticks: 0 };
    const tick = () => {
      if (host.stopped) return;
      for (const [id, text] of Object.entries(host.texts)) document.getElementById(id).textContent = text;
      host.ticks++;
      setTimeout(tick, period);
    };
    window.zelTestHost = host;
    tick();
  }, [texts, period]);
}

export async function stopHost(page) {
  return page.evaluate(() => {
    window.zelTestHost.stopped = true;
    return window.zelTestHost.ticks;
  });
}

export async function setSwitch(page, checked) {
  const isChecked = await page.isChecked('#modeSwitch');
  if (isChecked !== checked) await page.click('.switch .slider');
}

// Records the page's repeating timers (created after this call) and how often each fired.
export async function watchIntervals(page) {
  await page.evaluate(() => {
    const timers = new Map();
    const { setInterval: set, clearInterval: clear } = window;
    window.setInterval = (callback, delay, ...rest) => {
      const record = { delay, ticks: 0, live: true };
      const id = set.call(window, (...args) => { record.ticks++; callback(...args); }, delay, ...rest);
      timers.set(id, record);
      return id;
    };
    window.clearInterval = (id) => {
      if (timers.has(id)) timers.get(id).live = false;
      clear.call(window, id);
    };
    window.zelTestIntervals = timers;
  });
}

// The live repeating timers as [{ id, delay, ticks }].
export async function liveIntervals(page) {
  return page.evaluate(() => [...window.zelTestIntervals]
    .filter(([, record]) => record.live)
    .map(([id, { delay, ticks }]) => ({ id, delay, ticks })));
}

// Counts the canvas renders from now on, whole or of the changed parts: read with renderCount().
export async function countRenders(page) {
  await page.evaluate(() => {
    const canvas = window.zelPage.canvas;
    if (canvas.zelTestRenders === undefined) {
      canvas.on('zel:regions-rendered', () => { canvas.zelTestRenders++; });
      const render = canvas.renderAll;
      canvas.renderAll = function countedRender(...args) {
        canvas.zelTestRenders++;
        return render.apply(this, args);
      };
    }
    canvas.zelTestRenders = 0;
  });
}

export async function renderCount(page) {
  return page.evaluate(() => window.zelPage.canvas.zelTestRenders);
}

// Waits until the refresh timer has drawn `text`.
export async function waitForDrawn(page, text) {
  await page.waitForFunction((text) => window.zelPage.project.lastRegisterText === text, text);
}

// Path id → fill, for every path of every icon; a fill that differs from the drawing's says so.
export async function pathFills(page) {
  return page.evaluate(() => {
    const fills = {};
    for (const icon of window.zelPage.project.imageList) {
      for (const path of icon.pathList) {
        fills[path.uuid] = path.drawing && path.drawing.fill !== path.fill
          ? `${path.fill} (drawn ${path.drawing.fill})` : path.fill;
      }
    }
    return fills;
  });
}

// The ids of the paths lit in the emulator's colour, sorted.
export async function litPaths(page) {
  const fills = await pathFills(page);
  return Object.keys(fills).filter((id) => fills[id] === '#000000').sort();
}

const VIEW_IDS = ['canvasDiv', 'connLostMSG', 'table', 'table_note', 'toolbarProject', 'toolbarCanvas',
  'canvasSetting', 'SVGSetting', 'seriesList', 'PIDList', 'info', 'fps', 'connectedPIDLabel', 'PIDnotMatchMSG'];

// The ids of the view's elements that are shown, in a fixed order.
export async function shownElements(page) {
  return page.evaluate((ids) => ids.filter((id) => {
    const element = document.getElementById(id);
    return element.getClientRects().length > 0 && getComputedStyle(element).visibility !== 'hidden';
  }), VIEW_IDS);
}

export const ZERO_WORD = '00000000,';

// A register text from words (without their commas): the host's format.
export function registerText(words) {
  return words.map((word) => word + ',').join('');
}

// Twelve words, all zero but those given as { wordIndex: word }.
export function twelveWords(set = {}) {
  return registerText(Array.from({ length: 12 }, (_, k) => set[k] ?? '00000000'));
}
