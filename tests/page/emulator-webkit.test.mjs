// The emulator view in WebKitGTK, the engine of the program's web view: the host's frames, sent as
// the GTK host sends them (window.zelBridgeReceive with the message's text), light the design and
// switch the views there too.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { webkitDesignerSuite } from './lib/webkit.mjs';

const { skip, webkit } = webkitDesignerSuite();

// One frame of the host: all three texts, the ones not given as the elements hold them.
const hostTick = (texts) => webkit.execute(`
  const frame = { type: 'mirrorFrame' };
  for (const id of ['connLost', 'PIDValue', 'registerValue']) {
    frame[id] = id in arguments[0] ? arguments[0][id] : document.getElementById(id).textContent;
  }
  window.zelBridgeReceive(JSON.stringify(frame));`, [texts]);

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

  // Lost, then back with the same texts: the canvas is shown again with the same segments lit.
  await hostTick({ connLost: 'disconnect', PIDValue: '' });
  await settle(30);
  assert.equal((await state()).lost, true);
  await hostTick({ connLost: '', PIDValue: '0x00F25851', registerValue: words });
  await settle(30);
  assert.deepEqual(await state(), {
    lit: ['Dig_1_C'], canvas: true, lost: false, fps: true, table: false, connected: 'ZM32L051CD2AE', warning: true,
  });

  // Create Mode: the editor's colours, the chip's label and warning hidden.
  await webkit.click('.switch .slider');
  await settle(30);
  const created = await state();
  assert.deepEqual({ ...created, connected: undefined }, {
    lit: ['Dig_1_A', 'Dig_1_B', 'Dig_1_C'], canvas: true, lost: false, fps: false, table: true, connected: undefined, warning: false,
  });
  assert.equal(await webkit.execute(`return document.getElementById('connectedPIDLabel').classList.contains('hide');`), true);
});
