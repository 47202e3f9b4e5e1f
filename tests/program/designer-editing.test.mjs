// Editing in the program as a user does it: keys pressed into the window (xdotool) move, delete
// and bring back an icon, the toolbar's Undo and Redo buttons step through the history, and Ctrl+S
// saves; judged by the file the save dialog writes.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Session, waitFor, findWindow, findMainWindow, haveDisplay } from './lib/webdriver.mjs';
import { keysInto } from './lib/desktop.mjs';

const skip = haveDisplay() ? false : 'needs a display (Xvfb), WebKitWebDriver and a built zel-segview';
const DEMO = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'examples', 'demo_clock.zlp');
let session;
let folder;

const place = (index) => session.execute(`const icon = window.zelPage.project.imageList[${index}];
  return [icon.type, icon.left, icon.top];`);

before(async () => {
  if (skip) return;
  // The save dialog of a project without a file of its own starts in the home folder (here one
  // without a documents folder).
  folder = mkdtempSync(join(tmpdir(), 'zel-editing-'));
  session = await Session.start({ env: { HOME: folder, XDG_CONFIG_HOME: join(folder, '.config'), XDG_DATA_HOME: join(folder, '.local', 'share') } });
  await waitFor(() => session.execute("return document.getElementById('connLost').textContent === 'disconnect';"),
    { what: 'the page' });
  // The project as the program hands one over (a file named on its command line).
  await session.execute('window.zelBridgeReceive(arguments[0]);',
    JSON.stringify({ type: 'openProject', name: 'demo_clock.zlp', text: readFileSync(DEMO, 'utf8'), failure: '' }));
  await waitFor(() => session.execute("return window.zelPage.project.projectName === 'Demo clock';"), { what: 'the demo' });
  // The first digit selected and picked, as a press on it does.
  await session.execute(`const { canvas, project, editor } = window.zelPage;
    canvas.setActiveObject(project.imageList[0].group);
    editor.selectedIconIndex = 0;
    canvas.requestRenderAll();`);
});

after(async () => {
  await session?.close();
  if (folder) rmSync(folder, { recursive: true, force: true });
});

test('arrow keys nudge the selected icon, Ctrl+Z and Ctrl+Y step back and forth', { skip }, async () => {
  assert.deepEqual(await place(0), ['IconSeven', 80, 150]);
  await keysInto(findMainWindow, 'Right', 'Right', 'shift+Down');
  await waitFor(async () => (await place(0))[1] === 82 && (await place(0))[2] === 160, { what: 'the nudged digit' });
  await keysInto(findMainWindow, 'ctrl+z');
  await waitFor(async () => (await place(0))[2] === 150, { what: 'the last nudge undone' });
  await keysInto(findMainWindow, 'ctrl+y');
  await waitFor(async () => (await place(0))[2] === 160, { what: 'the nudge redone' });
});

test('Delete removes the selected icon, the Undo button brings it back, Redo removes it again', { skip }, async () => {
  await keysInto(findMainWindow, 'Delete');
  await waitFor(async () => (await place(0))[0] === 'EmptyIcon', { what: 'the deleted digit' });
  await session.click('#imgUndo');
  await waitFor(async () => (await place(0))[0] === 'IconSeven', { what: 'the digit back' });
  assert.deepEqual(await place(0), ['IconSeven', 82, 160]);
  await session.click('#imgRedo');
  await waitFor(async () => (await place(0))[0] === 'EmptyIcon', { what: 'the digit deleted again' });
  await session.click('#imgUndo');
  await waitFor(async () => (await place(0))[0] === 'IconSeven', { what: 'the digit back again' });
});

test('Ctrl+S saves the project as it is now', { skip }, async () => {
  await keysInto(findMainWindow, 'ctrl+s');
  await keysInto(() => findWindow('Save File'), 'Return');
  const target = join(folder, 'Demo clock.zlp');
  const saved = () => {
    const file = existsSync(target) ? readFileSync(target, 'utf8') : '';
    try {
      return JSON.parse(JSON.parse(file).imageListJSON)[0];
    } catch {
      return undefined; // not written yet, or not whole yet
    }
  };
  const first = await waitFor(saved, { what: 'the saved project' });
  assert.deepEqual([first.type, first.left, first.top], ['IconSeven', 82, 160]);
});
