// The page's files in the GTK window, in Chromium with the program's side faked (lib/hosts.mjs):
// the program keeps the project's file, so Save writes it again and Save As asks; the unsaved
// mark follows the project's content, never the view; New and Load ask about unsaved changes
// only when there are some, in the program's box; the File menu runs the page's own routes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { designerSuite, openDesigner, dropIcon, pressPath, clickCell, until } from './lib/designer.mjs';
import { fakeWebKitHost, postedMessages, sendFromHost } from './lib/hosts.mjs';

const suite = designerSuite();
const DEMO = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'examples', 'demo_clock.zlp'), 'utf8');

async function withHost(body) {
  const opened = await openDesigner(suite.browser, suite.server, { prepare: fakeWebKitHost });
  try {
    await body(opened);
    assert.deepEqual(opened.errors, []);
  } finally {
    await opened.context.close();
  }
}

const ofType = async (page, type) => (await postedMessages(page)).filter((message) => message.type === type);
const lastState = async (page) => (await ofType(page, 'projectState')).at(-1);
const iconCount = (page) => page.evaluate(() => window.zelPage.project.imageList.length);

// The host opens the demo as a chosen file; the page takes it.
async function openDemo(page) {
  await sendFromHost(page, { type: 'openProject', name: 'demo_clock.zlp', text: DEMO, failure: '' });
  await until(async () => (await ofType(page, 'projectOpened')).length > 0, 'the project taken');
}

// The next saveFile after `count` of them, answered by the program with `written`.
async function saveAnswered(page, count, written, name) {
  await until(async () => (await ofType(page, 'saveFile')).length > count, 'the file handed to the program');
  const request = (await ofType(page, 'saveFile'))[count];
  await sendFromHost(page, { type: 'fileSaved', kind: request.kind, name: name ?? request.name, written });
  return request;
}

test('the unsaved mark follows the project\'s content: selecting, picking, zooming and scrolling never set it, undo clears it', () => withHost(async ({ page }) => {
  await openDemo(page);
  assert.deepEqual(await ofType(page, 'projectOpened'), [{ type: 'projectOpened', loaded: true }]);
  await until(async () => (await lastState(page)).name === 'Demo clock', 'the demo told');
  await clickCell(page, 0, 0); // picked, with no path picked: nothing is wired
  await pressPath(page, 0, 0);
  await pressPath(page, 4, 0);
  await page.mouse.move(500, 300);
  await page.keyboard.press('Control+-');
  await page.locator('#canvasDiv').evaluate((div) => { div.scrollTop = 20; });
  await page.keyboard.press('Escape');
  await page.keyboard.press('Control+=');
  await page.waitForTimeout(400);
  assert.equal((await lastState(page)).unsaved, false, 'nothing of the project changed');
  assert.ok((await ofType(page, 'projectState')).every((state) => !state.unsaved));

  await pressPath(page, 0, 0);
  await clickCell(page, 5, 20);
  await until(async () => (await lastState(page)).unsaved, 'wiring is a change');
  await page.keyboard.press('Control+Z');
  await until(async () => !(await lastState(page)).unsaved, 'undone back to the saved state');
  await pressPath(page, 0, 0);
  await page.keyboard.press('ArrowRight');
  await until(async () => (await lastState(page)).unsaved, 'a nudge is a change');
}));

test('the project\'s file: Save writes it again, Save As and a new project\'s first save ask; each save is confirmed', () => withHost(async ({ page }) => {
  await openDemo(page);
  await pressPath(page, 0, 0);
  await page.keyboard.press('ArrowDown');
  await until(async () => (await lastState(page)).unsaved, 'the change told');
  await page.keyboard.press('Control+S');
  let request = await saveAnswered(page, 0, true);
  assert.deepEqual([request.kind, request.name, request.saveAs, request.png], ['project', 'Demo clock.zlp', false, '']);
  assert.equal(JSON.parse(JSON.parse(request.text).imageListJSON)[0].top, 151);
  await until(async () => !(await lastState(page)).unsaved, 'saved');
  assert.equal(await page.textContent('#confirmation'), 'Saved as Demo clock.zlp');

  // Save As asks (the program shows its chooser); a cancelled one leaves the project as it is.
  await page.keyboard.press('ArrowDown');
  await page.click('#imgSaveProjectAs');
  request = await saveAnswered(page, 1, false);
  assert.equal(request.saveAs, true);
  await page.waitForTimeout(300);
  assert.equal((await lastState(page)).unsaved, true);
  await page.click('#imgSaveProjectAs');
  await saveAnswered(page, 2, true, 'Clock copy.zlp');
  await until(async () => !(await lastState(page)).unsaved, 'saved as');
  assert.equal(await page.textContent('#confirmation'), 'Saved as Clock copy.zlp');

  // A header and a picture are handed over too; neither is the project's file.
  await page.click('#imgGenerateHeaderFile');
  request = await saveAnswered(page, 3, true);
  assert.deepEqual([request.kind, request.name, request.saveAs], ['header', 'lcdzone.h', true]);
  assert.match(request.text, /#define/);
  await until(async () => (await page.textContent('#confirmation')) === 'Saved as lcdzone.h', 'the header confirmed');
  await page.click('#imgExportPicture');
  request = await saveAnswered(page, 4, true);
  assert.deepEqual([request.kind, request.name], ['picture', 'Demo clock.svg']);
  assert.match(request.text, /^<\?xml/);
  assert.deepEqual([...Buffer.from(request.png, 'base64').subarray(1, 4)], [...Buffer.from('PNG')]);

  // A new project has no file: its first save asks.
  await page.click('#imgCreateProject');
  await until(async () => (await iconCount(page)) === 0, 'the new project, without a question');
  assert.deepEqual(await ofType(page, 'askToSave'), []);
  await page.click('#imgSaveProject');
  assert.equal((await saveAnswered(page, 5, true)).saveAs, true);
}));

test('New and Load with unsaved changes ask in the program\'s box: Cancel keeps, Discard goes on, Save saves first', () => withHost(async ({ page }) => {
  // Nothing unsaved: Load goes straight to the program's chooser.
  await page.keyboard.press('Control+O');
  await until(async () => (await ofType(page, 'openFile')).length === 1, 'the chooser asked for');
  assert.deepEqual(await ofType(page, 'askToSave'), []);

  await dropIcon(page, 'IconSeven', { x: 60, y: 60 });
  const ask = async (count, action, answer) => {
    await action();
    await until(async () => (await ofType(page, 'askToSave')).length === count, 'the question');
    const question = (await ofType(page, 'askToSave'))[count - 1];
    await sendFromHost(page, { type: 'saveQuestionAnswer', answer });
    return question;
  };
  const question = await ask(1, () => page.keyboard.press('Control+N'), 'cancel');
  assert.deepEqual(question, {
    type: 'askToSave', question: 'Save changes to the project "Project Name" before starting a new project?',
    detail: 'If you do not save, the changes are lost.', save: '_Save', discard: '_Discard', cancel: '_Cancel',
  });
  await page.waitForTimeout(200);
  assert.equal(await iconCount(page), 1, 'Cancel keeps the project');

  await ask(2, () => page.click('#imgCreateProject'), 'discard');
  await until(async () => (await iconCount(page)) === 0, 'Discard: the new project');

  // Save: the project is saved first; a save the user cancels cancels the load too.
  await dropIcon(page, 'IconSeven', { x: 60, y: 60 });
  assert.match((await ask(3, () => page.click('#imgLoadProject'), 'save')).question, /before opening another project\?$/);
  await saveAnswered(page, 0, false);
  await page.waitForTimeout(200);
  assert.equal((await ofType(page, 'openFile')).length, 1, 'no chooser after a cancelled save');
  await ask(4, () => page.click('#imgLoadProject'), 'save');
  await saveAnswered(page, 1, true);
  await until(async () => (await ofType(page, 'openFile')).length === 2, 'the chooser once the file is written');
}));

test('the File menu runs the page\'s own routes', () => withHost(async ({ page, warnings }) => {
  const menu = (command) => sendFromHost(page, { type: 'menuCommand', command });
  await openDemo(page);
  await menu('open');
  await menu('openRecent');
  await until(async () => (await ofType(page, 'openFile')).length === 2, 'both opens');
  assert.deepEqual((await ofType(page, 'openFile')).map((message) => message.recent), [false, true]);
  for (const [command, kind, saveAs] of [['save', 'project', false], ['saveAs', 'project', true], ['header', 'header', true],
    ['picture', 'picture', true]]) {
    const count = (await ofType(page, 'saveFile')).length;
    await menu(command);
    const request = await saveAnswered(page, count, true);
    assert.deepEqual([request.kind, request.saveAs], [kind, saveAs], command);
  }
  await menu('new');
  await until(async () => (await iconCount(page)) === 0, 'the new project');
  await menu('formatDisk');
  assert.match(warnings.at(-1), /no File menu command "formatDisk"/);
}));
