// Drives the real zel-segview through WebKitGTK's own WebDriver (Debian's webkit2gtk-driver).
// The program, started with --automation, hands its own web view to the automation session, so
// the test reads and clicks the real page inside the real program.

import { spawn, execFileSync } from 'node:child_process';
import { createServer } from 'node:net';
import { existsSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const BUILD_DIR = process.env.ZEL_BUILD_DIR ?? join(ROOT, 'build');
export const PROGRAM = join(BUILD_DIR, 'zel-segview');
const DRIVER = '/usr/bin/WebKitWebDriver';

async function freePort() {
  const server = createServer();
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  await new Promise((resolve) => server.close(resolve));
  return port;
}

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

export function haveDisplay() {
  return Boolean(process.env.DISPLAY) && existsSync(DRIVER) && existsSync(PROGRAM);
}

export class Session {
  static async start({ args = [], env = {} } = {}) {
    const port = await freePort();
    const driver = spawn(DRIVER, [`--port=${port}`], {
      env: { ...process.env, NO_AT_BRIDGE: '1', ...env },
      stdio: ['ignore', 'ignore', 'pipe'],
    });
    let driverLog = '';
    driver.stderr.on('data', (chunk) => { driverLog += chunk; });
    const base = `http://127.0.0.1:${port}`;
    await waitFor(async () => (await fetch(`${base}/status`)).ok, { what: 'WebKitWebDriver' });
    const startedAt = Date.now();
    const reply = await fetch(`${base}/session`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({
        capabilities: {
          alwaysMatch: {
            'webkitgtk:browserOptions': { binary: PROGRAM, args: ['--automation', ...args] },
          },
        },
      }),
    });
    const body = await reply.json();
    if (!reply.ok) {
      driver.kill();
      throw new Error(`cannot start a session: ${JSON.stringify(body)}\n${driverLog}`);
    }
    return new Session(driver, base, body.value.sessionId, startedAt);
  }

  constructor(driver, base, id, startedAt) {
    this.driver = driver;
    this.base = base;
    this.id = id;
    this.startedAt = startedAt;
  }

  async command(method, path, payload) {
    const reply = await fetch(`${this.base}/session/${this.id}${path}`, {
      method,
      headers: payload ? { 'content-type': 'application/json' } : undefined,
      body: payload ? JSON.stringify(payload) : undefined,
    });
    const body = await reply.json();
    if (!reply.ok) throw new Error(`${method} ${path}: ${JSON.stringify(body.value)}`);
    return body.value;
  }

  // Runs `script` (a function body) in the page and returns its result.
  execute(script, ...args) {
    return this.command('POST', '/execute/sync', { script, args });
  }

  async findElement(css) {
    const found = await this.command('POST', '/element', { using: 'css selector', value: css });
    return Object.values(found)[0];
  }

  async click(css) {
    const element = await this.findElement(css);
    await this.command('POST', `/element/${element}/click`, {});
  }

  async close() {
    try {
      await fetch(`${this.base}/session/${this.id}`, { method: 'DELETE' });
    } finally {
      this.driver.kill();
      await new Promise((resolve) => {
        if (this.driver.exitCode !== null) resolve();
        else this.driver.once('exit', resolve);
      });
    }
  }
}

// The program's top-level X window with the given title: its size and position, from xwininfo.
export function findWindow(title) {
  const tree = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
  for (const line of tree.split('\n')) {
    const match = line.match(/^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/);
    if (match && match[2] === title) {
      return { id: match[1], width: Number(match[3]), height: Number(match[4]), x: Number(match[5]), y: Number(match[6]) };
    }
  }
  return undefined;
}

export function screenSize() {
  const info = execFileSync('xwininfo', ['-root'], { encoding: 'utf8' });
  return {
    width: Number(info.match(/Width: (\d+)/)[1]),
    height: Number(info.match(/Height: (\d+)/)[1]),
  };
}
