// The designer page in WebKitGTK, the engine of the program's web view: it starts, places icons,
// assigns and swaps cells and opens the conversion pop-up as it does in Chromium.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { webkitDesignerSuite } from './lib/webkit.mjs';

const { skip, webkit } = webkitDesignerSuite();

test('the page starts with its library, chip lists and tables', { skip }, async () => {
  const start = await webkit.execute(`return {
    pictures: document.querySelectorAll('#imgset img').length,
    loaded: [...document.querySelectorAll('#imgset img')].every((p) => p.complete && p.naturalWidth > 0),
    buttons: [...document.querySelectorAll('.pictureButton:not(.hide)')].every((p) => p.complete && p.naturalWidth > 0),
    table: [...document.getElementById('table').rows].map((r) => r.cells.length),
    conversion: document.getElementById('conversionTable').rows.length,
    parts: document.getElementById('PIDList').options.length,
    PID: document.getElementById('PID').textContent,
    canvas: [window.zelPage.canvas.getWidth(), window.zelPage.canvas.getHeight()],
    version: document.getElementById('versionCode').textContent,
  };`);
  assert.deepEqual(start, {
    pictures: 21, loaded: true, buttons: true, table: Array(9).fill(49), conversion: 57, parts: 18,
    PID: start.PID, canvas: [1000, 500], version: 'v1.05.0000',
  });
  assert.match(start.PID, /^ZM32L05/);
});

test('dropping, assigning and swapping through the page handlers', { skip }, async () => {
  const result = await webkit.execute(`
    const { editor, canvas } = window.zelPage;
    const dropAt = (title, x, y) => {
      const picture = document.querySelector('#imgset img[title="' + title + '"]');
      picture.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
      picture.dispatchEvent(new DragEvent('dragstart', { bubbles: true, dataTransfer: new DataTransfer() }));
      const box = canvas.upperCanvasEl.getBoundingClientRect();
      canvas.upperCanvasEl.dispatchEvent(new DragEvent('drop', {
        bubbles: true, cancelable: true, clientX: box.left + x, clientY: box.top + y, dataTransfer: new DataTransfer() }));
    };
    dropAt('IconSeven', 100, 100);
    dropAt('IconSx', 300, 100);
    const cells = [...document.querySelectorAll('#table td[draggable=true]')];
    const assign = (icon, path, cell) => {
      editor.selectedIconIndex = icon;
      editor.selectedPathIndex = path;
      cells[cell].click();
    };
    assign(0, 0, 0);
    assign(1, 30, 0);
    assign(0, 6, 1);
    const transfer = new DataTransfer();
    cells[1].dispatchEvent(new DragEvent('dragstart', { bubbles: true, dataTransfer: transfer }));
    cells[50].dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: transfer }));
    cells[0].click();
    return {
      ids: window.zelPage.project.imageList.map((icon) => icon.uuid + ':' + icon.pathList.length),
      cell0: cells[0].textContent,
      cell1: cells[1].textContent,
      cell50: cells[50].textContent,
      green: window.zelPage.project.imageList[1].pathList[30].fill,
      black: window.zelPage.project.imageList[0].pathList[6].fill,
      grey: window.zelPage.project.imageList[0].pathList[1].fill,
    };`);
  assert.deepEqual(result, {
    ids: ['Dig_1:7', 'Dig_2:40'],
    cell0: 'Dig_1_A\nDig_2__',
    cell1: '',
    cell50: 'Dig_1_G',
    green: '#9DFF00',
    black: '#000000',
    grey: '#D0D0D0',
  });
});

test('the conversion pop-up opens on a real click and its entries feed the LCD side', { skip }, async () => {
  await webkit.click('#imgConversionTable');
  await webkit.executeAsync(`const done = arguments[0];
    (function wait() { if (document.querySelector('.mfp-ready #popup-info')) done(); else setTimeout(wait, 50); })();`);
  const entries = await webkit.execute(`
    document.getElementById('conversion-com-0').value = '6';
    document.getElementById('saveConversionBtn').click();
    return new Promise((resolve) => setTimeout(() => resolve({
      open: document.querySelector('.mfp-wrap') !== null,
      data: [...document.getElementById('conversionTable').rows].slice(1, 3).map((r) => r.querySelector('input').value),
    }), 400));`);
  assert.deepEqual(entries, { open: false, data: ['6', ''] });
});
