// The real zel-segview under Xvfb: its main window and the page inside it.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { Session, waitFor, findWindow, findMainWindow, screenSize, haveDisplay, ROOT } from './lib/webdriver.mjs';
import { startGroup, endGroup } from '../lib/processes.mjs';
import { join } from 'node:path';
import { groupMembers, processEnded } from '../lib/processes.mjs';

const skip = haveDisplay() ? false : 'needs a display (Xvfb), WebKitWebDriver and a built zel-segview';
let session;
let disconnectAfterMs;

before(async () => {
  if (skip) return;
  session = await Session.start();
  // Timed from the moment the page's bridge block exists (the program is up and its page is
  // parsed): every tick writes "disconnect" while nothing is mirrored.
  await waitFor(() => session.execute("return document.getElementById('connLost') !== null;"),
    { what: 'the bridge block', intervalMs: 5 });
  const ready = Date.now();
  await waitFor(() => session.execute(
    "return document.getElementById('connLost').textContent === 'disconnect';"),
  { what: 'connLost = "disconnect"', intervalMs: 5 });
  disconnectAfterMs = Date.now() - ready;
});

after(async () => {
  await session?.close();
});

test('the main window is "ZelTool - SegView", 1100 x 800, centred', { skip }, async () => {
  const window = await waitFor(() => findWindow('ZelTool - SegView'), { what: 'the main window' });
  assert.equal(window.width, 1100);
  assert.equal(window.height, 800);
  const screen = screenSize();
  assert.ok(Math.abs(window.x - (screen.width - 1100) / 2) <= 1, `x = ${window.x}`);
  assert.ok(Math.abs(window.y - (screen.height - 800) / 2) <= 1, `y = ${window.y}`);
});

test('the page inside the program is served from its resources', { skip }, async () => {
  const page = await waitFor(async () => {
    const facts = await session.execute(`return {
      title: document.title,
      url: location.href,
      styled: !!document.querySelector('.hideInfos') &&
        getComputedStyle(document.querySelector('.hideInfos')).display === 'none',
    };`);
    return facts.styled ? facts : false;
  }, { what: 'the styled page' });
  assert.equal(page.title, 'Seg-tool');
  assert.match(page.url, /^res:\/\/\/.*\/zel-segview\/1007$/);
});

test('the page reads what it is given (blobs, chosen files) and nothing of the disk by itself', { skip }, async () => {
  const reads = await session.executeAsync(`const done = arguments[0];
    const outcome = (promise) => promise.then(() => 'read', (error) => error.name);
    Promise.all([
      outcome(new File(['{}'], 'a.zlp').text()),
      outcome(new Promise((resolve, reject) => { const reader = new FileReader();
        reader.onload = resolve; reader.onerror = () => reject(reader.error); reader.readAsDataURL(new Blob(['x'])); })),
      outcome(fetch('file:///etc/hostname').then((reply) => reply.text())),
    ]).then(done);`);
  assert.deepEqual(reads.slice(0, 2), ['read', 'read']);
  assert.notEqual(reads[2], 'read', 'a file: URL stays closed to the page');
});

test('the host writes "disconnect" into connLost within a second of start', { skip }, async () => {
  assert.ok(disconnectAfterMs <= 1000, `"disconnect" came after ${disconnectAfterMs} ms`);
  assert.equal(await session.execute("return document.getElementById('PIDValue').textContent;"), '');
});

test('a page that loads again gets the host\'s texts again', { skip }, async () => {
  await session.execute(`document.getElementById('connLost').textContent = 'tampered';
    document.getElementById('PIDValue').textContent = '0x12345678';
    window.zelTestOldPage = true;
    location.reload();`);
  await waitFor(() => session.execute(
    "return window.zelTestOldPage === undefined && document.getElementById('connLost')?.textContent === 'disconnect' && " +
    "document.getElementById('PIDValue').textContent === '';"), { what: 'the texts in the new page', timeoutMs: 5000 });
});

test('the mode switch toggles inside the program and the host keeps writing in Emulator Mode', { skip }, async () => {
  // A foreign text first: the switch makes the host write its texts again (it does not read the
  // page, and a text written after its write would stay until the page next tells it something).
  await session.execute("document.getElementById('connLost').textContent = '';");
  await session.click('.switch');
  assert.equal(await session.execute("return document.getElementById('modeSwitch').checked;"), true);
  await waitFor(() => session.execute("return document.getElementById('connLost').textContent === 'disconnect';"),
    { what: 'disconnect in Emulator Mode', timeoutMs: 2000 });
  await session.click('.switch');
  assert.equal(await session.execute("return document.getElementById('modeSwitch').checked;"), false);
});

test('the program ends by itself when the automation session that started it is deleted', { skip }, async () => {
  const own = await Session.start();
  try {
    await waitFor(() => own.execute("return document.getElementById('connLost') !== null;"), { what: 'the page' });
    const program = groupMembers(own.driver).find((member) => member.command === 'zel-segview');
    assert.ok(program, 'zel-segview runs under the driver');
    await own.request('DELETE', `/session/${own.id}`);
    own.id = null;
    await waitFor(() => processEnded(program.pid), { what: `zel-segview (pid ${program.pid}) to end`, timeoutMs: 5000 });
  } finally {
    await own.close();
  }
});

// A private X server with a laptop's screen: the program's window must fit on it.
async function withScreen(size, steps) {
  const server = startGroup('Xvfb', ['-displayfd', '3', '-screen', '0', `${size}x24`, '-nolisten', 'tcp'],
    { stdio: ['ignore', 'ignore', 'ignore', 'pipe'] });
  const display = await new Promise((resolve, reject) => {
    let text = '';
    server.stdio[3].on('data', (chunk) => {
      text += chunk;
      if (text.includes('\n')) resolve(`:${text.trim()}`);
    });
    server.once('exit', () => reject(new Error('Xvfb ended')));
  });
  const previous = process.env.DISPLAY;
  process.env.DISPLAY = display;
  try {
    await steps();
  } finally {
    process.env.DISPLAY = previous;
    await endGroup(server);
  }
}

test('on a 1366 x 768 screen the window fits, and the whole glass of the demo can be scrolled into view', { skip }, async () => {
  await withScreen('1366x768', async () => {
    const session = await Session.start({ args: [join(ROOT, 'examples', 'demo_clock.zlp')] });
    try {
      await waitFor(() => session.execute("return document.getElementById('projectName').textContent === 'Demo clock';"),
        { what: 'the demo project' });
      const window = await waitFor(() => findMainWindow(), { what: 'the main window' });
      assert.ok(window.width <= 1366 && window.height <= 768, `${window.width} x ${window.height}`);
      assert.ok(window.x >= 0 && window.y >= 0 && window.y + window.height <= 768, `at ${window.x}, ${window.y}`);
      // The canvas's pane scrolls over the whole canvas, and its scroll bar is on the screen.
      const pane = await session.execute(`const pane = document.getElementById('canvasDiv');
        const canvas = pane.querySelector('canvas');
        pane.scrollLeft = pane.scrollWidth; pane.scrollTop = pane.scrollHeight;
        document.scrollingElement.scrollTop = document.scrollingElement.scrollHeight;
        const box = pane.getBoundingClientRect(), last = canvas.getBoundingClientRect();
        return { right: last.right, bottom: last.bottom, paneRight: box.right, paneBottom: box.bottom, view: [innerWidth, innerHeight] };`);
      assert.ok(pane.right <= pane.paneRight + 1 && pane.bottom <= pane.paneBottom + 1, JSON.stringify(pane));
      assert.ok(pane.paneRight <= pane.view[0] && pane.paneBottom <= pane.view[1], JSON.stringify(pane));
    } finally {
      await session.close();
    }
  });
});
