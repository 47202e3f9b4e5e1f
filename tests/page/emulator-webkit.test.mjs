// The emulator view in WebKitGTK, the engine of the program's web view: the bridge texts written
// as the host writes them (one script per tick, element text) light the design, and a rewrite of
// an unchanged text is noticed there too.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { webkitDesignerSuite } from './lib/webkit.mjs';

const { skip, webkit } = webkitDesignerSuite();

// One host tick: every text written, in one go, the way the program applies its writes.
const hostTick = (texts) => webkit.execute(`
  for (const [id, text] of Object.entries(arguments[0])) document.getElementById(id).textContent = text;`, [texts]);

const settle = (ms) => webkit.executeAsync(`const done = arguments[0]; setTimeout(done, ${ms});`);

const state = () => webkit.execute(`
  const shown = (id) => !document.getElementById(id).classList.contains('hide');
  return {
    lit: window.zelPage.project.imageList.flatMap((icon) => icon.pathList)
      .filter((path) => path.drawing.fill === '#000000').map((path) => path.uuid),
    canvas: shown('canvasDiv'), lost: shown('connLostMSG'), fps: shown('fps'), table: shown('table'),
    connected: document.getElementById('connectedPID').textContent, warning: shown('PIDnotMatchMSG'),
  };`);

test('lost view, lit segments and the chip check through the bridge texts', { skip }, async () => {
  await webkit.execute(`
    const { editor, canvas } = window.zelPage;
    const picture = document.querySelector('#imgset img[title="IconSeven"]');
    picture.dispatchEvent(new MouseEvent('mousedown', { bubbles: true }));
    picture.dispatchEvent(new DragEvent('dragstart', { bubbles: true, dataTransfer: new DataTransfer() }));
    const box = canvas.upperCanvasEl.getBoundingClientRect();
    canvas.upperCanvasEl.dispatchEvent(new DragEvent('drop', {
      bubbles: true, cancelable: true, clientX: box.left + 100, clientY: box.top + 100, dataTransfer: new DataTransfer() }));
    const table = document.getElementById('table');
    [[0, 0], [1, 8], [0, 8]].forEach(([com, seg], path) => {
      editor.selectedIconIndex = 0;
      editor.selectedPathIndex = path;
      table.rows[com + 1].cells[seg + 1].click();
    });`);
  await hostTick({ connLost: 'disconnect', PIDValue: '' });
  await webkit.click('.switch .slider');
  await hostTick({ connLost: 'disconnect', PIDValue: '' });
  await settle(50);
  // Nothing drawn yet: the hidden canvas keeps the editor's colours.
  assert.deepEqual(await state(), {
    lit: ['Dig_1_A', 'Dig_1_B'], canvas: false, lost: true, fps: false, table: false, connected: '', warning: false,
  });

  const words = '00000000,00000000,00000001,' + '00000000,'.repeat(9);
  await hostTick({ connLost: '', PIDValue: '0x00F25851', registerValue: words });
  await settle(100);
  assert.deepEqual(await state(), {
    lit: ['Dig_1_C'], canvas: true, lost: false, fps: true, table: false, connected: 'ZM32L051CD2AE', warning: true,
  });

  // The same texts again, then "disconnect" written twice: the second write, with an unchanged
  // text, must still be seen (the page was put back on the canvas in between by hand).
  await hostTick({ connLost: '', PIDValue: '0x00F25851', registerValue: words });
  await hostTick({ connLost: 'disconnect', PIDValue: '' });
  await settle(30);
  assert.equal((await state()).lost, true);
  await webkit.execute(`document.getElementById('connLostMSG').classList.add('hide');`);
  await hostTick({ connLost: 'disconnect', PIDValue: '' });
  await settle(30);
  assert.equal((await state()).lost, true);

  await webkit.click('.switch .slider');
  await settle(30);
  assert.deepEqual(await state(), {
    lit: ['Dig_1_A', 'Dig_1_B', 'Dig_1_C'], canvas: true, lost: false, fps: false, table: true, connected: '', warning: false,
  });
});
