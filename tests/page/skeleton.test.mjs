// The page loads from its three resources and carries the bridge the host relies on.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, openPage, startPageServer } from './lib/browser.mjs';

let browser;
let server;

before(async () => {
  server = await startPageServer();
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('the page loads from its three files with its title and encoding', async () => {
  const { page, context, errors } = await openPage(browser, server);
  try {
    // (Chromium may also ask for a favicon on its own.)
    const asked = new Set(server.requests.filter((path) => path !== '/favicon.ico'));
    assert.deepEqual([...asked].sort(), ['/', '/1008', '/1009']);
    assert.equal(await page.title(), 'Seg-tool');
    assert.equal(await page.evaluate(() => document.characterSet), 'UTF-8');
    assert.equal(
      await page.evaluate(() => document.querySelector('meta[http-equiv="X-UA-Compatible"]')?.content),
      'IE=edge');
    // The style sheet applied: the hidden block is out of the layout.
    assert.equal(await page.evaluate(() => getComputedStyle(document.querySelector('.hideInfos')).display), 'none');
    assert.deepEqual(errors, []);
  } finally {
    await context.close();
  }
});

test('the bridge elements exist, hidden, with the kinds the host expects', async () => {
  const { page, context } = await openPage(browser, server);
  try {
    const bridge = await page.evaluate(() =>
      ['connLost', 'registerValue', 'PIDValue', 'logs', 'testBtn', 'modeSwitch'].map((id) => {
        const e = document.getElementById(id);
        return e && { id, tag: e.tagName, type: e.type ?? null, hidden: e.closest('.hideInfos.hide') !== null };
      }));
    assert.deepEqual(bridge, [
      { id: 'connLost', tag: 'P', type: null, hidden: true },
      { id: 'registerValue', tag: 'P', type: null, hidden: true },
      { id: 'PIDValue', tag: 'P', type: null, hidden: true },
      { id: 'logs', tag: 'P', type: null, hidden: true },
      { id: 'testBtn', tag: 'BUTTON', type: 'button', hidden: true },
      { id: 'modeSwitch', tag: 'INPUT', type: 'checkbox', hidden: false },
    ]);
    for (const id of ['connLost', 'registerValue', 'PIDValue']) {
      assert.equal(await page.isVisible(`#${id}`), false, id);
    }
  } finally {
    await context.close();
  }
});

test('clicking the mode switch toggles it and slides the knob', async () => {
  const { page, context } = await openPage(browser, server);
  try {
    const checked = () => page.evaluate(() => document.getElementById('modeSwitch').checked);
    const track = () => page.evaluate(() =>
      getComputedStyle(document.querySelector('#modeSwitch + .slider')).backgroundColor);
    assert.equal(await checked(), false);
    assert.equal(await track(), 'rgb(204, 204, 204)');
    await page.click('.switch');
    assert.equal(await checked(), true);
    await page.waitForFunction(() =>
      getComputedStyle(document.querySelector('#modeSwitch + .slider')).backgroundColor === 'rgb(33, 150, 243)');
    await page.click('.switch');
    assert.equal(await checked(), false);
  } finally {
    await context.close();
  }
});
