// Editing the way every editor works: placing by two clicks, undo and redo through the keys and
// the toolbar, the file keys, zoom that leaves the project alone, and the page's Tab order.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { designerSuite, pictureSelector, canvasPoint, pressPath, icons, clickCell, assignments } from './lib/designer.mjs';
import { downloadOf, loadProjectFile } from './lib/projectPage.mjs';

const { withDesigner } = designerSuite();
const DEMO = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'examples', 'demo_clock.zlp'), 'utf8');

test('a click on a library picture, then one on the canvas, places the icon there, once', () => withDesigner(async ({ page }) => {
  await page.click(pictureSelector('IconWifi'));
  const at = await canvasPoint(page, 200, 120);
  await page.mouse.click(at.x, at.y);
  let list = await icons(page);
  assert.deepEqual(list.map((i) => [i.type, Math.round(i.left), Math.round(i.top)]), [['IconWifi', 200, 120]]);
  // The next click on the free canvas places nothing more; Escape forgets a readied picture.
  await page.mouse.click(at.x + 300, at.y);
  await page.click(pictureSelector('IconPlus'));
  await page.keyboard.press('Escape');
  await page.mouse.click(at.x + 300, at.y);
  list = await icons(page);
  assert.equal(list.length, 1);
  // Pressing a picture and moving over the page selects no text.
  const picture = await page.locator(pictureSelector('IconSeven')).boundingBox();
  await page.mouse.move(picture.x + 5, picture.y + 5);
  await page.mouse.down();
  await page.mouse.move(picture.x + 400, picture.y + 300, { steps: 5 });
  await page.mouse.up();
  assert.equal(await page.evaluate(() => String(window.getSelection())), '');
}));

test('the toolbar and the keys undo and redo moves, deletions, assignments and names', () => withDesigner(async ({ page, answers }) => {
  await page.click(pictureSelector('IconSeven'));
  const at = await canvasPoint(page, 100, 100);
  await page.mouse.click(at.x, at.y);
  await pressPath(page, 0, 2);
  await clickCell(page, 1, 3);
  await pressPath(page, 0, 2);
  await page.keyboard.press('Shift+ArrowRight');
  await page.keyboard.press('ArrowDown');
  answers.push('Oven');
  await page.click('#imgModifyProjName');
  const states = [];
  // Colours are the view's (a picked path's highlight is not the project's).
  const shown = async () => (await icons(page)).map(({ fills, ...icon }) => icon);
  const state = async () => JSON.stringify([await shown(), await assignments(page), await page.textContent('#projectName')]);
  states.push(await state());
  // Back through the name, the two nudges, the assignment and the placing: the buttons and keys.
  for (const how of ['#imgUndo', 'Control+z', 'Control+Z', '#imgUndo', 'Control+z']) {
    if (how.startsWith('#')) await page.click(how);
    else await page.keyboard.press(how);
    states.push(await state());
  }
  const [oven, nudged, moved, assigned, placed, empty] = states.map((s) => JSON.parse(s));
  assert.equal(oven[2], 'Oven');
  assert.equal(nudged[2], 'Project Name');
  assert.deepEqual([nudged[0][0].left, nudged[0][0].top], [110, 101]);
  assert.deepEqual([moved[0][0].left, moved[0][0].top], [110, 100]);
  assert.deepEqual([assigned[0][0].left, assigned[0][0].top], [100, 100]);
  assert.deepEqual(assigned[1], { '1,3': 'Dig_1_C' });
  assert.deepEqual(placed[1], {});
  assert.deepEqual(empty[0], []);
  assert.equal(await page.getAttribute('#imgUndo', 'aria-disabled'), 'true');
  // Forward again to where it was: Ctrl+Shift+Z, Ctrl+Y and the Redo button.
  for (const how of ['Control+Shift+Z', 'Control+y', '#imgRedo', 'Control+y', 'Control+y']) {
    if (how.startsWith('#')) await page.click(how);
    else await page.keyboard.press(how);
  }
  assert.equal(await state(), states[0]);
  assert.equal(await page.getAttribute('#imgRedo', 'aria-disabled'), 'true');
}));

test('Ctrl+S saves, Ctrl+N starts anew with a fresh history, Ctrl+O loads', () => withDesigner(async ({ page, answers }) => {
  await page.click(pictureSelector('IconWifi'));
  const at = await canvasPoint(page, 50, 50);
  await page.mouse.click(at.x, at.y);
  const [download] = await Promise.all([page.waitForEvent('download'), page.keyboard.press('Control+s')]);
  assert.equal(download.suggestedFilename(), 'Project Name.zlp');
  answers.push(true);
  await page.keyboard.press('Control+n');
  assert.deepEqual(await icons(page), []);
  await page.keyboard.press('Control+z');
  assert.deepEqual(await icons(page), [], 'a new project has no history');
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.keyboard.press('Control+o')]);
  await chooser.setFiles({ name: 'demo_clock.zlp', mimeType: 'application/octet-stream', buffer: Buffer.from(DEMO) });
  await page.waitForFunction(() => window.zelPage.project.imageList.length === 8);
}));

test('zooming and fitting change the view only: the saved file stays the same', () => withDesigner(async ({ page }) => {
  await loadProjectFile(page, 'demo_clock.zlp', DEMO);
  await page.waitForFunction(() => window.zelPage.project.imageList.length === 8);
  const before = await downloadOf(page, '#imgSaveProject');
  const width = () => page.evaluate(() => window.zelPage.canvas.getWidth());
  const start = await width();
  await page.keyboard.press('Control+Equal');
  assert.ok(await width() > start);
  const pane = await page.locator('#canvasDiv').boundingBox();
  await page.mouse.move(pane.x + 100, pane.y + 100);
  await page.keyboard.down('Control');
  await page.mouse.wheel(0, 200);
  await page.mouse.wheel(0, 200);
  await page.keyboard.up('Control');
  // Zoomed out, the pane has shrunk with the glass: Ctrl+0 still fills the room the pane may
  // take on the screen, not the pane's size now.
  await page.keyboard.press('Control+0');
  const fitted = await page.evaluate(() => {
    const frame = document.querySelector('#canvasDiv .canvas-container').getBoundingClientRect();
    const view = document.documentElement;
    const div = document.getElementById('canvasDiv');
    const greatest = parseFloat(getComputedStyle(div).maxHeight);
    return { right: frame.right, bottom: frame.bottom, viewWidth: view.clientWidth, viewHeight: view.clientHeight,
      width: frame.width, height: frame.height, roomX: Math.min(div.clientWidth, view.clientWidth - frame.left),
      roomY: Math.min(greatest, view.clientHeight - frame.top) };
  });
  assert.ok(fitted.right <= fitted.viewWidth + 1 && fitted.bottom <= fitted.viewHeight + 1, `the whole glass on the screen: ${JSON.stringify(fitted)}`);
  assert.ok(fitted.roomX - fitted.width < 4 || fitted.roomY - fitted.height < 4, `the glass fills the room one way: ${JSON.stringify(fitted)}`);
  const after = await downloadOf(page, '#imgSaveProject');
  assert.ok(after.bytes.equals(before.bytes));
}));

test('Ctrl+plus keeps the design point under the pointer where it is', () => withDesigner(async ({ page }) => {
  // A small window, so that the pane has room to scroll both ways once the glass grows.
  await page.setViewportSize({ width: 900, height: 640 });
  await loadProjectFile(page, 'demo_clock.zlp', DEMO);
  await page.waitForFunction(() => window.zelPage.project.imageList.length === 8);
  // The design point (project coordinates) under the client point (x, y).
  const designAt = (x, y) => page.evaluate(([cx, cy]) => {
    const box = window.zelPage.canvas.lowerCanvasEl.getBoundingClientRect();
    const zoom = window.zelPage.canvas.getZoom();
    return { x: (cx - box.left) / zoom, y: (cy - box.top) / zoom };
  }, [x, y]);
  const pane = await page.locator('#canvasDiv').boundingBox();
  const pointer = { x: pane.x + 150, y: pane.y + 120 };
  await page.mouse.move(pointer.x, pointer.y);
  const before = await designAt(pointer.x, pointer.y);
  await page.keyboard.press('Control+Equal');
  await page.keyboard.press('Control+Equal');
  const after = await designAt(pointer.x, pointer.y);
  assert.ok(Math.abs(after.x - before.x) < 2 && Math.abs(after.y - before.y) < 2, JSON.stringify({ before, after }));
  const zoomed = await page.evaluate(() => window.zelPage.canvas.getZoom());
  assert.ok(zoomed > 1.5, `zoom ${zoomed}`);
}));

test('Tab reaches every button, the mode switch, the library, the canvas and the table, each named', () => withDesigner(async ({ page }) => {
  const reached = [];
  for (let k = 0; k < 200; k++) {
    await page.keyboard.press('Tab');
    const focus = await page.evaluate(() => {
      const element = document.activeElement;
      if (element === document.body) return null;
      return { id: element.id || element.title, name: element.getAttribute('aria-label') || element.title || element.id };
    });
    if (focus === null || reached.some((r) => r.id === focus.id)) break;
    reached.push(focus);
  }
  const ids = reached.map((r) => r.id);
  for (const id of ['imgModifyProjName', 'modeSwitch', 'imgCreateProject', 'imgSaveProject', 'imgLoadProject',
    'imgGenerateHeaderFile', 'imgLoadPinconfig', 'imgUndo', 'imgRedo', 'imgAddSVG', 'imgDeleteSVG', 'imgset',
    'imgCopy', 'imgPaste', 'imgDeleteIcon', 'canvasDiv', 'tableDiv']) {
    assert.ok(ids.includes(id), id);
  }
  assert.ok(ids.indexOf('modeSwitch') < ids.indexOf('imgCreateProject') && ids.indexOf('imgCopy') < ids.indexOf('canvasDiv'));
  assert.ok(reached.every((r) => r.name), 'every stop has a name');
  // Enter on a focused button presses it.
  await page.focus('#imgUndo');
  await page.keyboard.press('Enter');
}));
