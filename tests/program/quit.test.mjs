// The program ends when it is asked to (a kill, Ctrl+C, the end of the session), the normal way,
// whatever is open: a menu, the About box, a message over it, a file chooser, the save dialog.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Session, waitFor } from './lib/webdriver.mjs';
import { Program, makeDesktop, haveDisplay } from './lib/desktop.mjs';
import { driverAvailable } from '../lib/webdriver.mjs';

const skip = haveDisplay() && driverAvailable() ? false : 'needs a display (Xvfb), WebKitWebDriver and a built zel-segview';
let folder;
// Where the page's buttons are in the main window (measured once through WebDriver: with
// automation the page's file choosers would be WebDriver's, so the cases below click for real).
let buttons;

before(async () => {
  if (skip) return;
  folder = mkdtempSync(join(tmpdir(), 'zel-quit-'));
  const session = await Session.start();
  try {
    await waitFor(() => session.execute("return document.getElementById('connLost').textContent === 'disconnect';"),
      { what: 'the page' });
    buttons = await session.execute(`
      const top = 800 - window.innerHeight;
      const centre = (id) => {
        const box = document.getElementById(id).getBoundingClientRect();
        return [Math.round(box.left + box.width / 2), Math.round(top + box.top + box.height / 2)];
      };
      return { addSvg: centre('imgAddSVG'), saveProject: centre('imgSaveProject') };`);
  } finally {
    await session.close();
  }
});

after(() => {
  if (folder) rmSync(folder, { recursive: true, force: true });
});

function windowShown(program, title, from, timeoutMs) {
  return program.waitForTrace((entry) => entry.window === title && !entry.popup, `the window "${title}"`,
    { from, timeoutMs });
}

// Clicks the page's button at `point` until the window `title` shows (the page may still be
// loading when the program's window is up).
async function clickUntilShown(program, point, title) {
  const from = program.trace.length;
  for (let attempt = 1; ; attempt++) {
    program.click(...point);
    try {
      return await windowShown(program, title, from, 2000);
    } catch (error) {
      if (attempt === 10) throw error;
    }
  }
}

const cases = [
  { open: 'nothing', signal: 'SIGINT', show: async () => {} },
  { open: 'the Help menu', signal: 'SIGTERM', show: (program) => program.openHelpMenu() },
  { open: 'the About box', signal: 'SIGTERM', show: (program) => program.openAbout() },
  {
    open: 'the link\'s failure message over the About box',
    signal: 'SIGHUP',
    bareDesktop: true,
    show: async (program) => {
      const from = await program.clickLink(await program.openAbout());
      await windowShown(program, 'ZelSegView', from);
    },
  },
  {
    open: 'a file chooser',
    signal: 'SIGTERM',
    show: (program) => clickUntilShown(program, buttons.addSvg, 'Open File'),
  },
  {
    open: 'the save dialog',
    signal: 'SIGTERM',
    show: (program) => clickUntilShown(program, buttons.saveProject, 'Save File'),
  },
];

for (const { open, signal, bareDesktop, show } of cases) {
  test(`${signal} with ${open} open ends the program within a second, the normal way`, { skip }, async (t) => {
    const env = bareDesktop ? makeDesktop(mkdtempSync(join(folder, 'desktop-'))) : {};
    const program = await Program.start({ env });
    try {
      await show(program);
      const asked = Date.now();
      process.kill(program.pid, signal);
      const status = await program.ended(1000);
      const tookMs = Date.now() - asked;
      assert.notEqual(status, undefined, `still running ${tookMs} ms after ${signal}`);
      t.diagnostic(`ended ${tookMs} ms after ${signal}`);
      // Ended by the signal's default action, the program would have no exit status.
      assert.equal(status, 0, `exit status after ${signal}`);
    } finally {
      await program.close();
    }
  });
}
