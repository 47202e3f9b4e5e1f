// Drives the real zel-segview through WebKitGTK's own WebDriver (Debian's webkit2gtk-driver).
// The program, started with --automation, hands its own web view to the automation session, so
// the test reads and clicks the real page inside the real program. Each session gets a private
// virtual USB bus and named-object folder, so it never meets a simulator or a lock of anything
// else running on the machine.

import { execFileSync } from 'node:child_process';
import { existsSync, mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { WebDriverSession, driverAvailable, waitFor, sleep } from '../../lib/webdriver.mjs';
import { keysInto } from './desktop.mjs';

export { waitFor, sleep };

export const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const BUILD_DIR = process.env.ZEL_BUILD_DIR ?? join(ROOT, 'build');
export const PROGRAM = join(BUILD_DIR, 'zel-segview');

export function haveDisplay() {
  return Boolean(process.env.DISPLAY) && driverAvailable() && existsSync(PROGRAM);
}

export class Session extends WebDriverSession {
  // Starts zel-segview --automation with `args`; `env` is added to its environment (a test that
  // runs a simulator passes that simulator's ZEL_VBUS_DIR and ZEL_OBJECTS_DIR).
  static async start({ args = [], env = {} } = {}) {
    const folders = mkdtempSync(join(tmpdir(), 'zel-program-'));
    const session = await super.start({
      binary: PROGRAM,
      args: ['--automation', ...args],
      env: {
        ZEL_VBUS_DIR: join(folders, 'vbus'), ZEL_OBJECTS_DIR: join(folders, 'objects'), ZEL_UI_TRACE: '1',
        XDG_DATA_HOME: join(folders, 'data'), ...env,
      },
    }).catch((error) => {
      rmSync(folders, { recursive: true, force: true });
      throw error;
    });
    session.folders = folders;
    return session;
  }

  // The program's window trace (ZEL_UI_TRACE): one entry per window it showed, in order.
  get trace() {
    return this.lines.filter((line) => line.startsWith('zel-ui ')).map((line) => JSON.parse(line.slice(7)));
  }

  // The next message box of the page (shown by the program with the application's title) from
  // trace entry `from` on: its texts, answered with `key` (Return: OK, Escape: Cancel) once it is
  // on the screen. `index` is where the next one is to be looked for.
  async pageMessage({ key = 'Return', from = this.messagesSeen ?? 0 } = {}) {
    const index = await waitFor(() => {
      const at = this.trace.findIndex((entry, i) => i >= from && entry.window === APP_TITLE && !entry.popup);
      return at >= 0 ? at : false;
    }, { what: 'the page\'s message' });
    this.messagesSeen = index + 1;
    const texts = this.trace[index].content.filter((item) => item.label !== undefined && item.label !== '').map((item) => item.label);
    await answerWindow(APP_TITLE, key);
    return texts.join('\n\n');
  }

  async close(options) {
    try {
      await super.close(options);
    } finally {
      if (this.folders) rmSync(this.folders, { recursive: true, force: true });
    }
  }
}

// The program's top-level X window with the given title (or whose title `title` accepts, when it
// is a function): its size and position, from xwininfo.
export function findWindow(title) {
  const wanted = typeof title === 'function' ? title : (text) => text === title;
  const tree = execFileSync('xwininfo', ['-root', '-tree'], { encoding: 'utf8' });
  for (const line of tree.split('\n')) {
    const match = line.match(/^\s*(0x[0-9a-f]+) "(.*)": \(.*\)\s+(\d+)x(\d+)\+(-?\d+)\+(-?\d+)/);
    if (match && wanted(match[2])) {
      return { id: match[1], width: Number(match[3]), height: Number(match[4]), x: Number(match[5]), y: Number(match[6]) };
    }
  }
  return undefined;
}

// The program's main window: its caption ends with the program's title (a project's name and an
// unsaved-changes mark may come before it).
export const MAIN_TITLE = 'ZelTool - SegView';
export function findMainWindow() {
  return findWindow((title) => title === MAIN_TITLE || title.endsWith(` - ${MAIN_TITLE}`));
}

// The title of the program's message boxes, the page's among them.
export const APP_TITLE = 'ZelSegView';

// Presses `key` in the window titled `title` once it is on the screen (no window manager gives
// the program's dialogs the focus), then waits until it has gone.
export async function answerWindow(title, key) {
  const window = await keysInto(title, key);
  await waitFor(() => findWindow(title)?.id !== window.id, { what: `the window "${title}" to close` });
}

export function screenSize() {
  const info = execFileSync('xwininfo', ['-root'], { encoding: 'utf8' });
  return {
    width: Number(info.match(/Width: (\d+)/)[1]),
    height: Number(info.match(/Height: (\d+)/)[1]),
  };
}
