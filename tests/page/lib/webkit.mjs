// Runs the built page in WebKitGTK (the engine of the program's web view): MiniBrowser driven
// through WebKitWebDriver. Needs a display (the test command runs under Xvfb).
import { before, after } from 'node:test';
import { existsSync } from 'node:fs';
import { startPageServer } from './browser.mjs';
import { WebDriverSession, driverAvailable, DRIVER } from '../../lib/webdriver.mjs';

const MINIBROWSER = '/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser';

// Why WebKit cannot run here, or null when it can.
export function webkitUnavailable() {
  if (!driverAvailable()) return `${DRIVER} is missing`;
  if (!existsSync(MINIBROWSER)) return `${MINIBROWSER} is missing`;
  if (!process.env.DISPLAY && !process.env.WAYLAND_DISPLAY) return 'no display';
  return null;
}

// Starts the driver and one MiniBrowser session on `url`: execute, executeAsync, click,
// screenshot and close, as the shared WebDriver client has them.
export async function openInWebKit(url) {
  const session = await WebDriverSession.start({
    binary: MINIBROWSER, args: ['--automation', '--geometry=1400x1000'],
  });
  try {
    await session.command('POST', '/url', { url });
  } catch (error) {
    await session.close();
    throw error;
  }
  return session;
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
    // The script's arguments come as one array, as WebDriver passes them.
    execute: (script, args = []) => session.execute(script, ...args),
    executeAsync: (script, args = []) => session.executeAsync(script, ...args),
    click: (...args) => session.click(...args),
  };
  return { skip, webkit };
}
