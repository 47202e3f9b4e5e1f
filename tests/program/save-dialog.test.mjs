// Saving inside the program: the page hands the program its file (a project, a header), and the
// program asks where to save it: a save dialog that starts in the user's documents folder (a
// project without a file of its own), with the suggested name, that asks before replacing a file,
// and then exactly the page's bytes on disk.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, mkdirSync, readFileSync, writeFileSync, existsSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Session, waitFor, findWindow, haveDisplay, sleep } from './lib/webdriver.mjs';
import { keysInto, xdotool } from './lib/desktop.mjs';

const skip = haveDisplay() ? false : 'needs a display (Xvfb), WebKitWebDriver and a built zel-segview';
const GOLDEN = join(dirname(fileURLToPath(import.meta.url)), '..', 'page', 'fixtures', 'headers');
const SAVE_TITLE = 'Save File';
let session;
let home;
let folder;

before(async () => {
  if (skip) return;
  // A home of the test's own, whose documents folder the desktop's settings name.
  home = mkdtempSync(join(tmpdir(), 'zel-save-'));
  folder = join(home, 'Papers');
  mkdirSync(folder);
  mkdirSync(join(home, '.config'));
  writeFileSync(join(home, '.config', 'user-dirs.dirs'), 'XDG_DOCUMENTS_DIR="$HOME/Papers"\n');
  session = await Session.start({ env: { HOME: home, XDG_CONFIG_HOME: join(home, '.config'), XDG_DATA_HOME: join(home, '.local', 'share') } });
  await waitFor(() => session.execute("return document.getElementById('connLost').textContent === 'disconnect';"),
    { what: 'the page' });
  // Records the file each save hands to the program, to compare with what lands on disk.
  await session.execute(`
    window.__offers = [];
    const post = window.webkit.messageHandlers.zelBridge.postMessage.bind(window.webkit.messageHandlers.zelBridge);
    window.webkit.messageHandlers.zelBridge.postMessage = (text) => {
      const message = JSON.parse(text);
      if (message.type === 'saveFile') window.__offers.push({ name: message.name, text: message.text });
      return post(text);
    };`);
});

after(async () => {
  await session?.close();
  if (home) rmSync(home, { recursive: true, force: true });
});

async function lastOffer() {
  const offer = await session.execute('return window.__offers[window.__offers.length - 1] || null;');
  return { name: offer.name, bytes: Buffer.from(offer.text, 'utf8') };
}

test('a project is saved under its suggested name with exactly the offered bytes', { skip }, async () => {
  await session.execute("window.prompt = () => 'Clock ⏰'; document.getElementById('imgModifyProjName').click();");
  await session.click('#imgSaveProject');
  await keysInto(SAVE_TITLE, 'Return');
  const target = join(folder, 'Clock ⏰.zlp');
  await waitFor(() => existsSync(target) && readFileSync(target).length > 0, { what: 'the saved project' });
  const offer = await lastOffer();
  assert.equal(offer.name, 'Clock ⏰.zlp');
  await waitFor(() => readFileSync(target).equals(offer.bytes), { what: 'all bytes written' });
  assert.notEqual(readFileSync(target)[0], 0xEF, 'no byte-order mark');
  assert.equal(JSON.parse(readFileSync(target, 'utf8')).projectName, 'Clock ⏰');
});

test('an existing file is replaced only after the user agrees', { skip }, async () => {
  const target = join(folder, 'lcdzone.h');
  writeFileSync(target, 'keep me');
  await session.click('#imgGenerateHeaderFile');
  await keysInto(SAVE_TITLE, 'Return');
  // The question about the existing file: Cancel keeps it, and the save dialog stays.
  await sleep(500);
  xdotool('key', '--clearmodifiers', 'Escape');
  await sleep(300);
  assert.equal(readFileSync(target, 'utf8'), 'keep me');
  await keysInto(SAVE_TITLE, 'Return');
  await sleep(500);
  xdotool('key', '--clearmodifiers', 'alt+r');
  await waitFor(() => readFileSync(target, 'utf8') !== 'keep me', { what: 'the replaced header' });
  // A new project of the first series: the header of an empty project.
  await waitFor(() => readFileSync(target).equals(readFileSync(join(GOLDEN, 'empty-orca.h'))), { what: 'the whole header' });
});

test('cancelling the save dialog writes nothing', { skip }, async () => {
  await session.execute("window.prompt = () => 'Never'; document.getElementById('imgModifyProjName').click();");
  // The project has its file now (the first test saved it): Save As is what asks.
  await session.click('#imgSaveProjectAs');
  await keysInto(SAVE_TITLE, 'Escape');
  await waitFor(() => !findWindow(SAVE_TITLE), { what: 'the dialog to close' });
  await sleep(500);
  assert.ok(!existsSync(join(folder, 'Never.zlp')));
  assert.equal(await session.execute("return document.getElementById('projectName').textContent;"), 'Never');
});
