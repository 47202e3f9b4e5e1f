// Three adapters, the first one silent: switching to Emulator Mode still brings the "Zel-Link"
// dialog with the two that answer (the silent one costs its 5 s time-out and is left out alone;
// it used to close every adapter and leave no adapter at all), and the window keeps answering
// meanwhile.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Program, haveDisplay } from './lib/desktop.mjs';
import { Simulator, SIMULATOR } from './lib/simulator.mjs';

const IDS = ['0a0a0a01', '0b0b0b02', '0c0c0c03'];
const skip = !haveDisplay() ? 'needs a display (Xvfb) and a built zel-segview'
  : !existsSync(SIMULATOR) ? 'needs the built zel-adapter-sim' : false;

test('one silent adapter among three is left out of the dialog alone', { skip }, async () => {
  const folder = mkdtempSync(join(tmpdir(), 'zel-silent-'));
  const env = { ZEL_VBUS_DIR: join(folder, 'vbus'), ZEL_OBJECTS_DIR: join(folder, 'objects') };
  let simulator;
  let program;
  try {
    simulator = await Simulator.start({
      bus: env.ZEL_VBUS_DIR, control: join(folder, 'sim.sock'),
      adapters: IDS.map((id) => `pid=0x5202,board=m0,id=${id}`), env,
    });
    const silent = (await simulator.control('list')).find((line) => line.startsWith('0 '));
    const silentId = IDS.find((id) => silent.includes(`id=${id.toUpperCase()} `));
    await simulator.control('fault 0 noreply');
    program = await Program.start({ env });
    const from = program.trace.length;
    await program.switchMode();
    const box = await program.waitForTrace((entry) => entry.window === 'Zel-Link', 'the Zel-Link dialog',
      { from, timeoutMs: 30000 });
    const buttons = box.content.filter((item) => item.button?.startsWith('ID: ')).map((item) => item.button).sort();
    assert.deepEqual(buttons, IDS.filter((id) => id !== silentId).map((id) => `ID: ${id}`));
    assert.equal(await program.ended(0), undefined, 'the program goes on');
  } finally {
    await program?.close();
    await simulator?.close();
    rmSync(folder, { recursive: true, force: true });
  }
});
