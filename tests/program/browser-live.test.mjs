// The live view in the browser window, against the simulator: Emulator Mode lights the animated
// demo on the screen, a board switched off shows "Connection Lost." and comes back by itself, the
// adapter choice appears as the page's dialog with the pointed adapter blinking, and the program
// restores the target when it is ended.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import {
  BrowserWindowProgram, launchBrowser, openWindow, darkCanvasPixels, haveBrowserWindow, waitFor, sleep, MAIN_TITLE,
} from './lib/browser-window.mjs';
import { startSimulator, DEMO, DEMO_ADAPTER, pathsLitBy, memoryHex, LIT_IN_PAGE } from './lib/live.mjs';

const skip = haveBrowserWindow() ? false : 'needs a built zel-segview and Debian\'s chromium';
let browser;

before(async () => {
  if (!skip) browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
});

// The program with the demo project against a simulator with `adapters`, its page open.
async function withLiveWindow(adapters, steps) {
  const simulator = await startSimulator(adapters);
  try {
    const program = await BrowserWindowProgram.start({ args: [DEMO], env: simulator.env });
    try {
      const window = await openWindow(browser, program.address);
      try {
        await waitFor(async () => (await window.page.title()) === `Demo clock - ${MAIN_TITLE}`, { what: 'the demo project' });
        await steps({ simulator, program, ...window });
      } finally {
        await window.context.close();
      }
    } finally {
      await program.close();
    }
  } finally {
    await simulator.close();
  }
}

const switchOn = (page) => page.click('.switch .slider');
const visible = (page, id) => page.locator(`#${id}`).isVisible();

test('Emulator Mode lights the animated demo; power off shows "Connection Lost." and the picture comes back', { skip }, async () => {
  await withLiveWindow([DEMO_ADAPTER], async ({ simulator, page }) => {
    await switchOn(page);
    await waitFor(async () => (await page.textContent('#PIDValue')) === '0x00F25841', { what: 'the chip word' });
    assert.equal(await page.textContent('#connectedPID'), 'ZM32L051LD2AE');
    // The demo's clock ticks: what the screen shows changes by itself.
    const first = await page.locator('#canvasDiv canvas').first().screenshot();
    await waitFor(async () => !first.equals(await page.locator('#canvasDiv canvas').first().screenshot()),
      { what: 'the picture to change with the demo', timeoutMs: 10000 });

    // A still glass showing 12:34: the screen shows exactly as many segments as the memory lights.
    await simulator.control('demo 0 off');
    const twelveThirtyFour = [0x00, 0x05, 0x0d, 0x0b, 0x09, 0x07, 0x02, 0x07, ...Array(40).fill(0)];
    await simulator.control(`lcd 0 ${memoryHex(twelveThirtyFour)}`);
    const expected = JSON.stringify(pathsLitBy(twelveThirtyFour));
    await waitFor(async () => JSON.stringify(await page.evaluate(LIT_IN_PAGE)) === expected, { what: 'the picture of 12:34' });
    const lit = await darkCanvasPixels(page);

    await simulator.control('power 0 off');
    await waitFor(() => visible(page, 'connLostMSG'), { what: '"Connection Lost."' });
    assert.match(await page.textContent('#connLostMSG'), /^Connection Lost\./);
    await simulator.control('power 0 on');
    await waitFor(async () => !(await visible(page, 'connLostMSG')) && (await darkCanvasPixels(page)) === lit,
      { what: 'the same picture back', timeoutMs: 15000 });
  });
});

test('two adapters: the page asks which, the pointed one blinks, OK mirrors it', { skip }, async () => {
  const adapters = ['pid=0x5202,id=0000000A,board=m0-demo', 'pid=0x5202,id=0000000B,board=m0-demo,chip=0x00F25851'];
  await withLiveWindow(adapters, async ({ simulator, page }) => {
    await switchOn(page);
    await page.locator('#adapterChoice').waitFor({ timeout: 15000 });
    assert.equal(await page.textContent('#adapterChoiceCaption'), 'Zel-Link');
    assert.equal(await page.textContent('#adapterButton0Label'), 'ID: 0000000a');
    assert.equal(await page.textContent('#adapterButton1Label'), 'ID: 0000000b');
    assert.equal(await page.isChecked('#adapterButton0'), true);
    const changes = async (index) => Number((await simulator.control(`leds-history? ${index}`))[0].split(' ')[0]);
    await waitFor(async () => (await changes(0)) >= 8, { what: 'the checked adapter blinking' });
    await page.check('#adapterButton1');
    await waitFor(async () => (await changes(1)) >= 8, { what: 'the pointed adapter blinking' });
    await page.click('#adapterOk');
    await page.locator('#adapterChoice').waitFor({ state: 'detached' });
    await waitFor(async () => (await page.textContent('#PIDValue')) === '0x00F25851', { what: 'the chosen adapter\'s board' });
  });
});

test('SIGTERM ends the program after the restore resets, and the adapter is free again', { skip }, async () => {
  const simulator = await startSimulator([DEMO_ADAPTER]);
  try {
    const program = await BrowserWindowProgram.start({ args: [DEMO], env: simulator.env });
    const { page, context } = await openWindow(browser, program.address);
    try {
      await waitFor(async () => (await page.title()) === `Demo clock - ${MAIN_TITLE}`, { what: 'the demo project' });
      await switchOn(page);
      await waitFor(async () => (await page.textContent('#connLost')) === '' && (await page.textContent('#PIDValue')) !== '',
        { what: 'the mirror' });
      await simulator.control('log 0 on');
      process.kill(program.pid, 'SIGTERM');
      assert.equal(await program.ended(10000), 0);
      const log = await simulator.control('log? 0');
      assert.ok(log.some((line) => /^e2/i.test(line)), `the restore resets: ${log.join(' ')}`);
      await page.locator('#endedNotice').waitFor({ timeout: 10000 });
    } finally {
      await context.close();
      await program.close();
    }
  } finally {
    await simulator.close();
  }
});
