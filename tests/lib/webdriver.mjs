// One WebDriver client for every test that drives WebKitGTK: WebKitWebDriver (Debian's
// webkit2gtk-driver) starts a browser binary (MiniBrowser for the page alone, zel-segview for the
// whole program) and the test runs scripts and clicks in its page. The driver and everything it
// starts live in one process group that close() ends, whatever state the session is in.

import { existsSync } from 'node:fs';
import { createServer } from 'node:net';
import { startGroup, endGroup } from './processes.mjs';

export const DRIVER = '/usr/bin/WebKitWebDriver';

// A request that gets no answer within this time fails instead of hanging the test.
const REQUEST_TIMEOUT_MS = 30000;

export function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// Polls `probe` until it returns a value other than undefined/false, or fails after `timeoutMs`.
export async function waitFor(probe, { timeoutMs = 10000, intervalMs = 20, what = 'condition' } = {}) {
  const deadline = Date.now() + timeoutMs;
  let last;
  for (;;) {
    try {
      last = await probe();
      if (last !== undefined && last !== false) return last;
    } catch (error) {
      last = error;
    }
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what} (last: ${last})`);
    await sleep(intervalMs);
  }
}

export function driverAvailable() {
  return existsSync(DRIVER);
}

async function freePort() {
  const server = createServer();
  await new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(0, '127.0.0.1', resolve);
  });
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

export class WebDriverSession {
  // Starts the driver and a session whose browser is `binary` with `args`, in `env` (added to
  // this process's environment).
  static async start({ binary, args = [], env = {} }) {
    const port = await freePort();
    const driver = startGroup(DRIVER, [`--port=${port}`], {
      env: { ...process.env, NO_AT_BRIDGE: '1', ...env },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    const session = new this(driver, `http://127.0.0.1:${port}`);
    driver.stderr.setEncoding('utf8');
    driver.stderr.on('data', (chunk) => session.takeOutput(chunk));
    try {
      await waitFor(async () => (await fetch(`${session.base}/status`)).ok, { what: 'WebKitWebDriver' });
      session.startedAt = Date.now();
      const created = await session.request('POST', '/session', {
        capabilities: { alwaysMatch: { 'webkitgtk:browserOptions': { binary, args } } },
      });
      session.id = created.sessionId;
    } catch (error) {
      await endGroup(driver);
      throw new Error(`cannot start a WebDriver session with ${binary}: ${error.message}\n${session.log}`);
    }
    return session;
  }

  constructor(driver, base) {
    this.driver = driver;
    this.base = base;
    this.id = null;
    this.startedAt = 0;
    // What the driver and the browser it started wrote to standard error, and its lines so far.
    this.log = '';
    this.lines = [];
    this.partialLine = '';
  }

  takeOutput(chunk) {
    this.log += chunk;
    const lines = (this.partialLine + chunk).split('\n');
    this.partialLine = lines.pop();
    this.lines.push(...lines);
  }

  async request(method, path, payload) {
    const reply = await fetch(this.base + path, {
      method,
      headers: payload === undefined ? undefined : { 'content-type': 'application/json' },
      body: payload === undefined ? undefined : JSON.stringify(payload),
      signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
    });
    const body = await reply.json();
    if (!reply.ok || body.value?.error) {
      throw new Error(`${method} ${path}: ${JSON.stringify(body.value)}`);
    }
    return body.value;
  }

  command(method, path, payload) {
    return this.request(method, `/session/${this.id}${path}`, payload);
  }

  // Runs `script` (a function body) in the page and returns its result.
  execute(script, ...args) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  // Runs `script` with a completion callback as its last argument.
  executeAsync(script, ...args) {
    return this.command('POST', '/execute/async', { script, args });
  }

  async findElement(css) {
    const found = await this.command('POST', '/element', { using: 'css selector', value: css });
    return Object.values(found)[0];
  }

  // A real click on the element `css`.
  async click(css) {
    const element = await this.findElement(css);
    await this.command('POST', `/element/${element}/click`, {});
  }

  async screenshot() {
    return Buffer.from(await this.command('GET', '/screenshot'), 'base64');
  }

  // Deletes the session (the browser closes its window and ends), then ends the driver's whole
  // process group; a browser that did not end by itself is ended with it.
  async close({ graceMs = 3000 } = {}) {
    try {
      if (this.id !== null) {
        await fetch(`${this.base}/session/${this.id}`, {
          method: 'DELETE', signal: AbortSignal.timeout(REQUEST_TIMEOUT_MS),
        }).catch(() => {});
      }
    } finally {
      await endGroup(this.driver, { graceMs });
    }
  }
}
