// The live view in the real program: a simulator on a private bus and object folder that the
// program under test is given too, the demo glass's expected lit paths for a display memory, and
// what the program's page shows of the emulator.
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Simulator } from './simulator.mjs';
import { Session, waitFor, ROOT, findMainWindow } from './webdriver.mjs';
import { windowPixels } from './desktop.mjs';
import { demoProject } from '../../page/lib/glass.mjs';
import { segmentBit } from '../../../page/src/model/memoryMap.js';

export const DEMO = join(ROOT, 'examples', 'demo_clock.zlp');
// The demo board's adapter, as `zel-adapter-sim --demo` has it.
export const DEMO_ADAPTER = 'pid=0x5200,board=m0-demo';

const project = demoProject();

// Starts zel-adapter-sim with `adapters` (SETUP strings); `env` is what a program needs to meet it.
export async function startSimulator(adapters = [DEMO_ADAPTER]) {
  const folder = mkdtempSync(join(tmpdir(), 'zel-live-'));
  const env = { ZEL_VBUS_DIR: join(folder, 'vbus'), ZEL_OBJECTS_DIR: join(folder, 'objects') };
  try {
    const simulator = await Simulator.start({ bus: env.ZEL_VBUS_DIR, control: join(folder, 'sim.sock'), adapters, env });
    return {
      env,
      control: (line) => simulator.control(line),
      close: async () => {
        await simulator.close();
        rmSync(folder, { recursive: true, force: true });
      },
    };
  } catch (error) {
    rmSync(folder, { recursive: true, force: true });
    throw error;
  }
}

// 48 bytes of display memory (byte s = SEG s, bit c = COM c) as the simulator's `lcd` takes them.
export const memoryHex = (bytes) => bytes.map((b) => b.toString(16).padStart(2, '0')).join('');

// The demo glass's paths that the display memory `bytes` lights, sorted.
export function pathsLitBy(bytes) {
  const lit = [];
  for (const icon of project.imageList) {
    for (const path of icon.pathList ?? []) {
      const cell = project.table.searchCellbyUUID(path.uuid);
      if (cell === null) continue;
      const { word, bit } = segmentBit(cell.com, cell.seg);
      if ((bytes[word * 4 + Math.floor(bit / 8)] >> (bit % 8)) & 1) lit.push(path.uuid);
    }
  }
  return lit.sort();
}

// The page's script expression for the paths it shows lit, sorted.
export const LIT_IN_PAGE = `window.zelPage.project.imageList.flatMap((icon) => icon.pathList ?? [])
  .filter((path) => path.drawing.fill === '#000000').map((path) => path.uuid).sort()`;

// What the program's page shows of the emulator.
export const emulatorView = (session) => session.execute(`
  const shown = (id) => !document.getElementById(id).classList.contains('hide');
  return {
    lit: ${LIT_IN_PAGE},
    canvas: shown('canvasDiv'), lost: shown('connLostMSG'), warning: shown('PIDnotMatchMSG'),
    connected: document.getElementById('connectedPID').textContent,
    connLost: document.getElementById('connLost').textContent,
  };`);

// zel-segview with the demo project on the simulator's bus, switched to Emulator Mode.
export async function startEmulating(simulatorEnv) {
  const session = await Session.start({ args: [DEMO], env: simulatorEnv });
  try {
    await waitFor(() => session.execute(
      "return document.getElementById('projectName').textContent === 'Demo clock';"), { what: 'the demo project' });
    await session.click('.switch .slider');
    return session;
  } catch (error) {
    await session.close();
    throw error;
  }
}

// What the X server shows of the emulator's canvas (not what the canvas's own buffer holds: a
// canvas shown again may keep a stale picture on screen): how many of its visible pixels are lit
// black. The web view fills the main window below the menu bar.
export async function litPixelsOnScreen(session) {
  const { left, top, right, bottom, viewHeight } = await session.execute(`
    const box = document.querySelector('#canvasDiv canvas').getBoundingClientRect();
    return { left: Math.max(0, Math.ceil(box.left)), top: Math.max(0, Math.ceil(box.top)),
      right: Math.min(innerWidth, Math.floor(box.right)), bottom: Math.min(innerHeight, Math.floor(box.bottom)),
      viewHeight: innerHeight };`);
  const window = findMainWindow();
  const pixels = windowPixels(window);
  const offset = window.height - viewHeight;
  let lit = 0;
  for (let y = top; y < bottom; y++) {
    for (let x = left; x < right; x++) {
      if (pixels.at(x, y + offset).every((value) => value < 40)) lit++;
    }
  }
  return lit;
}
