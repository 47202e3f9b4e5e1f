// The live LCD view in the real program: zel-segview under Xvfb with the demo project, against
// zel-adapter-sim on a private bus. Switching to Emulator Mode lights exactly the segments the
// simulator's LCD memory holds, the lost view comes with a board powered off and goes with it
// powered on, and a board whose chip is another part than the project's shows the warning.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join } from 'node:path';
import { waitFor, haveDisplay, BUILD_DIR } from './lib/webdriver.mjs';
import { startSimulator, startEmulating, emulatorView, pathsLitBy, memoryHex, litPixelsOnScreen, DEMO_ADAPTER } from './lib/live.mjs';

const skip = haveDisplay() ? false : 'needs a display (Xvfb), WebKitWebDriver and a built zel-segview';
const CLOCK_1234 = [0x00, 0x05, 0x0d, 0x0b, 0x09, 0x07, 0x02, 0x07]; // 12:34 with the colon
const memory = (bytes) => [...bytes, ...Array(48 - bytes.length).fill(0)];

// Waits until the page shows the paths `bytes` light, and returns what it shows.
function pictureOf(session, bytes) {
  const expected = JSON.stringify(pathsLitBy(memory(bytes)));
  return waitFor(async () => {
    const now = await emulatorView(session);
    return now.canvas && JSON.stringify(now.lit) === expected ? now : false;
  }, { what: `the picture of ${memoryHex(bytes) || 'a dark glass'}` });
}

let simulator;
let session;

before(async () => {
  if (skip) return;
  simulator = await startSimulator();
  await simulator.control('demo 0 off');
  session = await startEmulating(simulator.env);
});

after(async () => {
  await session?.close();
  await simulator?.close();
});

test('the canvas lights exactly what the board\'s LCD memory holds, and follows it', { skip }, async () => {
  const pictures = [CLOCK_1234, [0x00, 0x05, 0x0d, 0x03, 0x09, 0x07, 0x0f, 0x05, 0x03, 0x01, 0x0f], []];
  assert.ok(pathsLitBy(memory(CLOCK_1234)).length > 10, 'the picture lights segments');
  for (const bytes of pictures) {
    await simulator.control(`lcd 0 ${memoryHex(memory(bytes))}`);
    const shown = await pictureOf(session, bytes);
    assert.equal(shown.lost, false);
    assert.equal(shown.connected, 'ZM32L051LD2AE');
    assert.equal(shown.warning, false, 'the board\'s part is the project\'s');
  }
});

test('"Connection Lost." while the board is powered off; the picture back when it is on', { skip }, async () => {
  await simulator.control(`lcd 0 ${memoryHex(memory(CLOCK_1234))}`);
  await pictureOf(session, CLOCK_1234);
  await simulator.control('power 0 off');
  const lost = await waitFor(async () => {
    const now = await emulatorView(session);
    return now.lost ? now : false;
  }, { what: 'the lost view' });
  assert.equal(lost.canvas, false);
  assert.equal(lost.connLost, 'disconnect');
  assert.equal(lost.connected, '');

  // Changed while it was off: the picture that comes back is the board's new one.
  const later = [0x00, 0x05, 0x0d, 0x03];
  await simulator.control(`lcd 0 ${memoryHex(memory(later))}`);
  await simulator.control('power 0 on');
  const back = await pictureOf(session, later);
  assert.equal(back.lost, false);
  assert.equal(back.connected, 'ZM32L051LD2AE');
});

test('a board whose chip is another part than the project\'s shows the warning', { skip }, async () => {
  const other = await startSimulator([`${DEMO_ADAPTER},chip=0x00F25851`]);
  let program;
  try {
    program = await startEmulating(other.env);
    const shown = await waitFor(async () => {
      const now = await emulatorView(program);
      return now.connected !== '' ? now : false;
    }, { what: 'the connected part' });
    assert.equal(shown.connected, 'ZM32L051CD2AE');
    assert.equal(shown.warning, true);
  } finally {
    await program?.close();
    await other.close();
  }
});

test('closing the window while mirroring restores the target (reset 5, 4, 0) and lets the adapter go', { skip }, async () => {
  const own = await startSimulator();
  let program;
  try {
    program = await startEmulating(own.env);
    await waitFor(async () => (await emulatorView(program)).connLost === '', { what: 'the mirror' });
    await own.control('log 0 on');
    await program.close();
    program = null;
    const restore = 'E2000000050000000400000000000000';
    const log = await waitFor(async () => {
      const lines = await own.control('log? 0');
      return lines.includes(restore) ? lines : false;
    }, { what: 'the restore reset' });
    assert.ok(log.slice(log.indexOf(restore) + 1).every((line) => !line.startsWith('F0') && !line.startsWith('B7')),
      'nothing read after it');
    // The adapter is free for the next program.
    const next = await startEmulating(own.env);
    try {
      await waitFor(async () => (await emulatorView(next)).connLost === '', { what: 'the next program\'s mirror' });
    } finally {
      await next.close();
    }
  } finally {
    await program?.close();
    await own.close();
  }
});

test('after a power cycle with an unchanged memory the screen shows the picture again', { skip }, async () => {
  await simulator.control(`lcd 0 ${memoryHex(memory(CLOCK_1234))}`);
  await pictureOf(session, CLOCK_1234);
  const shown = await waitFor(async () => (await litPixelsOnScreen(session)) || false, { what: 'the picture on screen' });
  await simulator.control('power 0 off');
  await waitFor(async () => (await emulatorView(session)).lost, { what: 'the lost view' });
  await waitFor(async () => (await litPixelsOnScreen(session)) === 0, { what: 'the canvas off the screen' });
  await simulator.control('power 0 on');
  await pictureOf(session, CLOCK_1234);
  // The firmware has not touched its display: the same picture, drawn on the screen.
  await waitFor(async () => (await litPixelsOnScreen(session)) === shown,
    { what: `${shown} lit pixels on screen`, timeoutMs: 5000 });
});

test('zelctl beside a mirroring window: the adapter listed as held, the commands refused in the session\'s words', { skip }, async () => {
  await waitFor(async () => (await emulatorView(session)).connLost === '', { what: 'the mirror' });
  const zelctl = (...args) => spawnSync(join(BUILD_DIR, 'zelctl'), args, {
    encoding: 'utf8', timeout: 20000, env: { ...process.env, ...simulator.env },
  });
  const list = zelctl('list');
  assert.equal(list.status, 0, list.stderr);
  assert.match(list.stdout, /^- winusb gen1 vid=0x0416 pid=0x5200 held /m);
  for (const command of [['id'], ['lcd']]) {
    const refused = zelctl(...command);
    assert.equal(refused.status, 1, `${command}: ${refused.stdout}${refused.stderr}`);
    assert.match(refused.stderr, /An Zelvora ICE\/ICP program is already running!/);
    assert.match(refused.stderr, /Please close any other Zelvora ICE\/ICP program and try again!/);
  }
});
