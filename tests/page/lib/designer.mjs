// Driving the designer page in the browser: placing icons, pressing paths, using the tables,
// and reading the page's state through its inspection handle (window.zelPage).
import { before, after } from 'node:test';
import assert from 'node:assert/strict';
import { openPage, launchBrowser, startPageServer } from './browser.mjs';

// Opens the page and waits until it has started.
export async function openDesigner(browser, server, options) {
  const opened = await openPage(browser, server, options);
  await opened.page.waitForFunction(() => window.zelPage !== undefined);
  return opened;
}

export function pictureSelector(title) {
  return `#imgset img[title="${title}"]`;
}

// Drags the library picture `title` onto the canvas, grabbed at `grab` (inside the picture's
// border box) and let go at `at` (canvas pixels). Returns the new icon's index.
export async function dropIcon(page, title, at, grab = { x: 13, y: 13 }) {
  await page.locator('#canvasDiv').evaluate((div) => { div.scrollTop = 0; div.scrollLeft = 0; });
  const before = await page.evaluate(() => window.zelPage.project.imageList.length);
  await page.dragAndDrop(pictureSelector(title), '.upper-canvas', {
    sourcePosition: grab,
    targetPosition: at,
  });
  await page.waitForFunction((n) => window.zelPage.project.imageList.length > n, before);
  return before;
}

// A point well inside the outline of path `pathIndex` of icon `iconIndex`, in page pixels, away
// from the selection handles (a press there would resize instead of picking).
export async function pathPoint(page, iconIndex, pathIndex) {
  return page.evaluate(([iconIndex, pathIndex]) => {
    const { project, canvas } = window.zelPage;
    const path = project.imageList[iconIndex].pathList[pathIndex];
    const drawing = path.drawing;
    const group = project.imageList[iconIndex].group;
    group.setCoords();
    const handles = Object.values(group.oCoords);
    const matrix = drawing.calcTransformMatrix();
    const toCanvas = (x, y) => {
      const local = { x: x - drawing.pathOffset.x, y: y - drawing.pathOffset.y };
      return {
        x: matrix[0] * local.x + matrix[2] * local.y + matrix[4],
        y: matrix[1] * local.x + matrix[3] * local.y + matrix[5],
      };
    };
    const clearOfHandles = (point) => handles.every((h) => Math.max(Math.abs(h.x - point.x), Math.abs(h.y - point.y)) > 5);
    const outline = new Path2D(path.geometry);
    const probe = document.createElement('canvas').getContext('2d');
    const inside = (x, y) => probe.isPointInPath(outline, x, y);
    const minX = drawing.pathOffset.x - drawing.width / 2;
    const minY = drawing.pathOffset.y - drawing.height / 2;
    let best = null;
    const steps = 48;
    for (let i = 1; i < steps; i++) {
      for (let j = 1; j < steps; j++) {
        const x = minX + (drawing.width * i) / steps;
        const y = minY + (drawing.height * j) / steps;
        if (!inside(x, y)) continue;
        const onCanvas = toCanvas(x, y);
        if (!clearOfHandles(onCanvas)) continue;
        let depth = 0;
        while (depth < 64 && [[1, 0], [-1, 0], [0, 1], [0, -1], [1, 1], [-1, -1], [1, -1], [-1, 1]]
          .every(([dx, dy]) => inside(x + dx * (depth + 1), y + dy * (depth + 1)))) depth++;
        if (!best || depth > best.depth) best = { depth, onCanvas };
      }
    }
    const box = canvas.upperCanvasEl.getBoundingClientRect();
    return { x: box.left + best.onCanvas.x, y: box.top + best.onCanvas.y };
  }, [iconIndex, pathIndex]);
}

// The colour drawn on the canvas at a point well inside path `pathIndex` of icon `iconIndex`, as
// [r, g, b].
export async function pixelOfPath(page, iconIndex, pathIndex) {
  const point = await pathPoint(page, iconIndex, pathIndex);
  return page.evaluate(({ x, y }) => {
    const canvas = window.zelPage.canvas.lowerCanvasEl;
    const box = canvas.getBoundingClientRect();
    return [...canvas.getContext('2d').getImageData(x - box.left, y - box.top, 1, 1).data.slice(0, 3)];
  }, point);
}

export async function pressPath(page, iconIndex, pathIndex) {
  const point = await pathPoint(page, iconIndex, pathIndex);
  await page.mouse.click(point.x, point.y);
}

// A point of the canvas in page pixels.
export async function canvasPoint(page, x, y) {
  const box = await page.locator('.upper-canvas').boundingBox();
  return { x: box.x + x, y: box.y + y };
}

export function cellSelector(com, seg) {
  return `#table tr:nth-child(${com + 2}) > td:nth-child(${seg + 2})`;
}

export async function clickCell(page, com, seg) {
  await page.click(cellSelector(com, seg));
}

export async function cellText(page, com, seg) {
  return page.locator(cellSelector(com, seg)).evaluate((cell) => cell.textContent);
}

// The non-empty data cells as { 'com,seg': text }, as the page shows them; the project's table
// must hold the same.
export async function assignments(page) {
  const { shown, held } = await page.evaluate(() => {
    const cells = (texts) => Object.fromEntries(texts.filter(([, text]) => text !== ''));
    return {
      shown: cells([...document.querySelectorAll('#table td')].filter((cell) => cell.getAttribute('data-clickable') !== 'false')
        .map((cell) => [`${cell.dataset.com},${cell.dataset.seg}`, cell.textContent])),
      held: cells([...window.zelPage.project.table.dataCells()].map(({ com, seg, text }) => [`${com},${seg}`, text])),
    };
  });
  assert.deepEqual(shown, held, 'the table shows the project\'s assignments');
  return shown;
}

// The icons as plain data: kind, ids, symbols, fills, position and recorded size.
export async function icons(page) {
  return page.evaluate(() => window.zelPage.project.imageList.map((icon) => ({
    type: icon.type,
    uuid: icon.uuid,
    index: icon.imageListIndex,
    zone: icon.zone,
    paths: icon.pathList.map((p) => p.uuid),
    symbols: icon.pathList.map((p) => p.symbol),
    fills: icon.pathList.map((p) => p.fill),
    top: icon.top,
    left: icon.left,
    width: icon.width,
    height: icon.height,
    group: icon.group && {
      left: icon.group.left,
      top: icon.group.top,
      scaleX: icon.group.scaleX,
      scaleY: icon.group.scaleY,
      onCanvas: window.zelPage.canvas.getObjects().includes(icon.group),
    },
  })));
}

export async function selection(page) {
  return page.evaluate(() => {
    const { editor, canvas } = window.zelPage;
    const active = canvas.getActiveObject();
    return {
      icon: editor.selectedIconIndex,
      path: editor.selectedPathIndex,
      canvasIcon: active && active.icon ? active.icon.imageListIndex : null,
    };
  });
}

// The texts of the information panel's value elements (inputs: their values).
export async function infoPanel(page) {
  return page.evaluate(() => {
    const result = {};
    for (const element of document.querySelectorAll('#info .infoText')) {
      result[element.id] = element.tagName === 'INPUT' ? element.value : element.textContent;
    }
    result.zoneNameShown = !document.getElementById('info_zoneName_text').classList.contains('hide');
    result.symbolNameShown = !document.getElementById('info_symbolName_text').classList.contains('hide');
    return result;
  });
}

// Types `text` into the conversion table's input `id` ("conversion-com-0") while the pop-up is
// closed, as the user's typing does it: the value, then the input event.
export async function typeConversionEntry(page, id, text) {
  await page.evaluate(([id, text]) => {
    const input = document.getElementById(id);
    input.value = text;
    input.dispatchEvent(new Event('input', { bubbles: true }));
  }, [id, text]);
}

// Waits until `condition()` (which may return a promise) holds, up to ten seconds.
export async function until(condition, what) {
  for (let waited = 0; !(await condition()); waited += 20) {
    if (waited > 10000) throw new Error('timed out waiting: ' + what);
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
}

// Dialog answers in order: true accepts, false dismisses, a text answers a prompt. With the
// queue empty every dialog is accepted.
export function scriptedDialogs() {
  const answers = [];
  return {
    answers,
    answerDialog: async (dialog) => {
      const answer = answers.length ? answers.shift() : true;
      if (answer === false) await dialog.dismiss();
      else if (typeof answer === 'string') await dialog.accept(answer);
      else await dialog.accept();
    },
  };
}

// One browser and one page server for a whole test file: registers their start and stop and
// returns `withDesigner(body)`, which runs `body` on a fresh designer page whose dialogs follow
// the `answers` queue (empty: accept) and then checks that the page raised no script error.
// `suite.browser` and `suite.server` are there for tests that open pages their own way.
export function designerSuite() {
  const suite = {};
  before(async () => {
    suite.server = await startPageServer();
    suite.browser = await launchBrowser();
  });
  after(async () => {
    await suite.browser?.close();
    await suite.server?.close();
  });
  suite.withDesigner = async (body) => {
    const dialogs = scriptedDialogs();
    const opened = await openDesigner(suite.browser, suite.server, { answerDialog: dialogs.answerDialog });
    try {
      await body({ ...opened, answers: dialogs.answers });
      assert.deepEqual(opened.errors, []);
    } finally {
      await opened.context.close();
    }
  };
  return suite;
}
