// Runs the built page in WebKitGTK (the engine of the program's web view): MiniBrowser driven
// through WebKitWebDriver. Needs a display (the test command runs under Xvfb).
import { before, after } from 'node:test';
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { startPageServer } from './browser.mjs';

const DRIVER = '/usr/bin/WebKitWebDriver';
const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Why WebKit cannot run here, or null when it can.
export function webkitUnavailable() {
  if (!existsSync(DRIVER)) return `${DRIVER} is missing`;
  if (!existsSync(MINIBROWSER)) return `${MINIBROWSER} is missing`;
  if (!process.env.DISPLAY && !process.env.WAYLAND_DISPLAY) return 'no display';
  return null;
}

function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
    server.on('error', reject);
  });
}

// Starts the driver and one browser session on `url`. Returns { execute, screenshot, click, close }.
export async function openInWebKit(url) {
  const port = await freePort();
  const driver = spawn(DRIVER, [`--port=${port}`], { stdio: 'ignore' });
  const base = `http://127.0.0.1:${port}`;
  const call = async (method, path, body) => {
    const response = await fetch(base + path, {
      method,
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const reply = await response.json();
    if (reply.value && reply.value.error) throw new Error(`${reply.value.error}: ${reply.value.message}`);
    return reply.value;
  };
  let sessionId;
  try {
    for (let attempt = 0; ; attempt++) {
      try {
        await fetch(base + '/status');
        break;
      } catch (error) {
        if (attempt > 50) throw error;
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
    const session = await call('POST', '/session', {
      capabilities: {
        alwaysMatch: {
          'webkitgtk:browserOptions': { binary: MINIBROWSER, args: ['--automation', '--geometry=1400x1000'] },
        },
      },
    });
    sessionId = session.sessionId;
    await call('POST', `/session/${sessionId}/url`, { url });
  } catch (error) {
    driver.kill();
    throw error;
  }
  const path = (tail) => `/session/${sessionId}${tail}`;
  return {
    // Runs `script` (a function body) in the page and returns its result.
    execute: (script, args = []) => call('POST', path('/execute/sync'), { script, args }),
    executeAsync: (script, args = []) => call('POST', path('/execute/async'), { script, args }),
    screenshot: async () => Buffer.from(await call('GET', path('/screenshot')), 'base64'),
    // A real click on the element `selector`.
    click: async (selector) => {
      const element = await call('POST', path('/element'), { using: 'css selector', value: selector });
      await call('POST', path(`/element/${Object.values(element)[0]}/click`), {});
    },
    close: async () => {
      try {
        await call('DELETE', path(''));
      } finally {
        driver.kill();
      }
    },
  };
}

// One WebKit session on the designer page for a whole test file: registers its start (waiting
// until the page has started, i.e. its inspection handle exists) and its stop. Returns `skip`
// (a reason, or false) and `webkit`, whose execute / executeAsync / click reach that session.
export function webkitDesignerSuite() {
  const skip = webkitUnavailable() ?? false;
  let server;
  let session;
  before(async () => {
    if (skip) return;
    server = await startPageServer();
    session = await openInWebKit(server.url);
    await session.executeAsync(`const done = arguments[0];
      (function wait() { if (window.zelPage) done(true); else setTimeout(wait, 50); })();`);
  });
  after(async () => {
    await session?.close();
    await server?.close();
  });
  const webkit = {
    execute: (...args) => session.execute(...args),
    executeAsync: (...args) => session.executeAsync(...args),
    click: (...args) => session.click(...args),
  };
  return { skip, webkit };
}
