// Driving the emulator view in the browser: a wired design, the host's frames, and what the page
// shows in return.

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

// The host's mirror frames, sent the way the host sends them: one mirrorFrame message through the
// page's receiving end (window.zelBridgeReceive). A frame carries all three bridge texts; the
// texts not given are the ones the elements hold now. (Runs in the page.)
function sendFrame(texts) {
  const frame = { type: 'mirrorFrame' };
  for (const id of ['connLost', 'PIDValue', 'registerValue']) {
    frame[id] = Object.prototype.hasOwnProperty.call(texts, id) ? texts[id] : document.getElementById(id).textContent;
  }
  window.zelBridgeReceive(JSON.stringify(frame));
}

export async function hostWrites(page, texts) {
  await page.evaluate(sendFrame, texts);
}

// A host inside the page that sends a frame of `texts` (as hostWrites does) every `period` ms
// until stopped. Its ticks are setTimeout chains marked as the test host's, so that watchTimers
// leaves them out.
export async function startHost(page, texts, period) {
  await page.evaluate(`(${(send, texts, period) => {
    const host = { texts, stopped: false, ticks: 0 };
    const tick = () => {
      if (host.stopped) return;
      send(host.texts);
      host.ticks++;
      setTimeout(tick, period);
    };
    tick.zelTestHost = true;
    window.zelTestHost = host;
    tick();
  }})(${sendFrame}, ${JSON.stringify(texts)}, ${Number(period)})`);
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

// Records the timers the page starts from now on (the test host's ticks aside): repeating ones,
// one-shot ones and animation frames. Read with pageTimers().
export async function watchTimers(page) {
  await page.evaluate(() => {
    const record = { started: [], intervals: new Map() };
    const { setInterval: every, clearInterval: clearEvery, setTimeout: once, requestAnimationFrame: frame } = window;
    window.setInterval = (callback, delay, ...rest) => {
      const timer = { delay, ticks: 0, live: true };
      const id = every.call(window, (...args) => { timer.ticks++; callback(...args); }, delay, ...rest);
      record.intervals.set(id, timer);
      record.started.push(`setInterval ${delay}`);
      return id;
    };
    window.clearInterval = (id) => {
      if (record.intervals.has(id)) record.intervals.get(id).live = false;
      clearEvery.call(window, id);
    };
    window.setTimeout = (callback, delay, ...rest) => {
      if (!callback.zelTestHost) record.started.push(`setTimeout ${delay}`);
      return once.call(window, callback, delay, ...rest);
    };
    window.requestAnimationFrame = (callback) => {
      record.started.push('requestAnimationFrame');
      return frame.call(window, callback);
    };
    window.zelTestTimers = record;
  });
}

// { started: ['setTimeout 150', ...] every timer started since watchTimers, live: [{ id, delay,
// ticks }] the repeating ones still running }.
export async function pageTimers(page) {
  return page.evaluate(() => ({
    started: window.zelTestTimers.started.slice(),
    live: [...window.zelTestTimers.intervals]
      .filter(([, timer]) => timer.live)
      .map(([id, { delay, ticks }]) => ({ id, delay, ticks })),
  }));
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

// The register text the canvas shows (null: none).
export async function drawnText(page) {
  return page.evaluate(() => window.zelPage.project.lastRegisterText);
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
