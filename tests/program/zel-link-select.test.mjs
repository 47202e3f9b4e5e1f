// Choosing one of several adapters inside the real program: three simulated adapters, one of them
// held by another program. Switching the page to Emulator Mode brings up the "Zel-Link" dialog;
// the user points at a free adapter and presses OK, and from then on the program talks to that
// adapter only.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { createInterface } from 'node:readline';
import { BUILD_DIR, waitFor, findWindow, sleep } from './lib/webdriver.mjs';
import { Program, haveDisplay } from './lib/desktop.mjs';
import { Simulator, SIMULATOR } from './lib/simulator.mjs';
import { startGroup, endGroup } from '../lib/processes.mjs';

// The lock test's helper process: it holds an adapter's lock as another program of the family does.
const LOCK_HOLDER = join(BUILD_DIR, 'tests', 'cpp', 'zel_objects_child');
const IDS = ['0a0a0a01', '0b0b0b02', '0c0c0c03'];
const HELD = IDS[1];

const skip = !haveDisplay() ? 'needs a display (Xvfb) and a built zel-segview'
  : !existsSync(SIMULATOR) || !existsSync(LOCK_HOLDER) ? 'needs the built zel-adapter-sim and zel_objects_child'
    : false;

// A process holding the adapter lock of `id` until it is ended.
async function holdAdapter(id, env) {
  const child = startGroup(LOCK_HOLDER, [], { env: { ...process.env, ...env }, stdio: ['pipe', 'pipe', 'ignore'] });
  const answers = createInterface({ input: child.stdout })[Symbol.asyncIterator]();
  const ask = async (line) => {
    child.stdin.write(`${line}\n`);
    return (await answers.next()).value;
  };
  try {
    assert.equal(await ask(`bind ${id}`), 'ok');
    assert.equal(await ask('global-lock'), 'locked');
  } catch (error) {
    await endGroup(child);
    throw error;
  }
  return child;
}

describe('the Zel-Link dialog in the program', { skip }, () => {
  let folder;
  let simulator;
  let holder;
  let program;
  let env;
  let takenId;  // the adapter the first program opened

  before(async () => {
    folder = mkdtempSync(join(tmpdir(), 'zel-select-'));
    env = { ZEL_VBUS_DIR: join(folder, 'vbus'), ZEL_OBJECTS_DIR: join(folder, 'objects') };
    simulator = await Simulator.start({
      bus: env.ZEL_VBUS_DIR,
      control: join(folder, 'sim.sock'),
      adapters: IDS.map((id) => `pid=0x5202,board=m0,id=${id}`),
      env,
    });
    holder = await holdAdapter(HELD, env);
    program = await Program.start({ env });
  });

  after(async () => {
    await program?.close();
    await endGroup(holder);
    await simulator?.close();
    if (folder) rmSync(folder, { recursive: true, force: true });
  });

  // The simulator's index of the adapter with `id` (lower-case hex).
  async function simIndexOf(id) {
    const lines = await simulator.control('list');
    const line = lines.find((entry) => entry.includes(` id=${id.toUpperCase()} `));
    assert.ok(line, `adapter ${id} in ${lines.join('\n')}`);
    return Number(line.split(' ')[0]);
  }

  test('Emulator Mode brings the dialog with the three adapters, the held one disabled; OK opens the chosen one only', async () => {
    const from = program.trace.length;
    await program.switchMode();
    const box = await program.waitForTrace((entry) => entry.window === 'Zel-Link', 'the Zel-Link dialog',
      { from, timeoutMs: 15000 });

    const group = box.content.filter((item) => item.group !== undefined).map((item) => item.group);
    assert.deepEqual(group, ['Select one Zel-Link']);
    const buttons = box.content.filter((item) => item.button?.startsWith('ID: '));
    assert.deepEqual(buttons.map((item) => item.button).sort(), IDS.map((id) => `ID: ${id}`));
    for (const item of buttons) assert.equal(item.enabled, item.button !== `ID: ${HELD}`, item.button);
    const checked = buttons.filter((item) => item.checked);
    assert.equal(checked.length, 1);
    assert.ok(checked[0].enabled, 'a free adapter is checked');
    assert.deepEqual(box.content.filter((item) => item.button === 'OK' || item.button === 'Cancel').map((item) => item.button),
      ['OK', 'Cancel']);

    // The other free adapter: the user points at it; once the probe has moved to it, only it hears
    // from the program.
    const chosen = buttons.find((item) => item.enabled && !item.checked);
    const chosenId = chosen.button.slice(4);
    const window = await waitFor(() => findWindow('Zel-Link'), { what: 'the dialog window' });
    program.clickItem(window, chosen);
    await sleep(1500);
    const indices = Object.fromEntries(await Promise.all(IDS.map(async (id) => [id, await simIndexOf(id)])));
    for (const id of IDS) await simulator.control(`log ${indices[id]} on`);
    program.clickItem(window, box.content.find((item) => item.button === 'OK'));

    await waitFor(() => !findWindow('Zel-Link'), { what: 'the dialog to close' });
    const log = async (id) => simulator.control(`log? ${indices[id]}`);
    // The view connects to the chosen adapter's target (the connection settings, command 0xA2).
    await waitFor(async () => (await log(chosenId)).some((line) => line.startsWith('A2')),
      { what: `the target connected through ${chosenId}`, timeoutMs: 10000 });
    await sleep(1000);
    for (const id of IDS.filter((other) => other !== chosenId)) {
      assert.deepEqual(await log(id), [], `no command to ${id}`);
    }
    assert.equal(await program.ended(0), undefined, 'the program goes on');
    takenId = chosenId;
  });

  test('a second program finds the adapter the first one took disabled too, and SIGTERM ends it with the dialog up', async (t) => {
    assert.ok(takenId, 'the first test took an adapter');
    const second = await Program.start({ env });
    try {
      const from = second.trace.length;
      await second.switchMode();
      const box = await second.waitForTrace((entry) => entry.window === 'Zel-Link', 'the second program\'s dialog',
        { from, timeoutMs: 15000 });
      const enabled = box.content.filter((item) => item.button?.startsWith('ID: ') && item.enabled).map((item) => item.button);
      assert.deepEqual(enabled, IDS.filter((id) => id !== HELD && id !== takenId).map((id) => `ID: ${id}`));

      const asked = Date.now();
      process.kill(second.pid, 'SIGTERM');
      const status = await second.ended(2000);
      assert.notEqual(status, undefined, `still running ${Date.now() - asked} ms after SIGTERM`);
      t.diagnostic(`ended ${Date.now() - asked} ms after SIGTERM`);
      assert.equal(status, 0);
    } finally {
      await second.close();
    }
    assert.equal(await program.ended(0), undefined, 'the first program goes on');
  });
  test('Cancel leaves the view without asking again until Emulator Mode is switched off and on', async () => {
    const third = await Program.start({ env });
    try {
      const isDialog = (entry) => entry.window === 'Zel-Link';
      let from = third.trace.length;
      await third.switchMode();
      const box = await third.waitForTrace(isDialog, 'the dialog', { from, timeoutMs: 15000 });
      const window = await waitFor(() => findWindow('Zel-Link'), { what: 'the dialog window' });
      from = third.trace.length;
      third.clickItem(window, box.content.find((item) => item.button === 'Cancel'));
      await waitFor(() => !findWindow('Zel-Link'), { what: 'the dialog to close' });
      // Ticks come every 100 ms: without the hold-off the dialog would be back at once.
      await sleep(2000);
      assert.equal(third.trace.slice(from).find(isDialog), undefined, 'the dialog came back after Cancel');
      assert.equal(findWindow('Zel-Link'), undefined);

      // The switch still has the focus: off, then on again, and the user is asked again.
      from = third.trace.length;
      await third.keys('space');
      await sleep(500);
      await third.keys('space');
      await third.waitForTrace(isDialog, 'the dialog once Emulator Mode is on again', { from, timeoutMs: 15000 });
    } finally {
      await third.close();
    }
  });
});
