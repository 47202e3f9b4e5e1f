// The page and the GTK window's host, in Chromium: the host's message handler faked
// (lib/hosts.mjs), its messages sent through window.zelBridgeReceive as the program sends them.
// What the page tells the host of its switch and project, the host's Save, and a project the
// host opens.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { designerSuite, openDesigner, dropIcon, until } from './lib/designer.mjs';
import { hostWrites, setSwitch } from './lib/emulator.mjs';
import { fakeWebKitHost, postedMessages, sendFromHost } from './lib/hosts.mjs';
import { MSG_WRONG_FILE_FORMAT, MSG_PROJECT_UNREADABLE, MSG_PROJECT_UNCHANGED } from '../../page/src/model/messages.js';

const suite = designerSuite();
const DEMO = readFileSync(join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'examples', 'demo_clock.zlp'), 'utf8');

async function withHost(body, prepare = fakeWebKitHost) {
  const opened = await openDesigner(suite.browser, suite.server, { prepare });
  try {
    await body(opened);
    assert.deepEqual(opened.errors, []);
  } finally {
    await opened.context.close();
  }
}

const ofType = async (page, type) => (await postedMessages(page)).filter((message) => message.type === type);
const lastState = async (page) => (await ofType(page, 'projectState')).at(-1);

test('the page tells the host its switch, its connected chip and its project, each time one changes', () => withHost(async ({ page }) => {
  assert.deepEqual(await postedMessages(page), [
    { type: 'pageListening' },
    { type: 'modeSwitch', emulatorMode: false, pidValueEmpty: true },
    { type: 'projectState', name: 'Project Name', unsaved: false, saving: false },
  ]);
  const switches = async () => (await ofType(page, 'modeSwitch')).map(({ emulatorMode, pidValueEmpty }) => [emulatorMode, pidValueEmpty]);
  await setSwitch(page, true);
  // PIDValue turning non-empty and empty again is told; a frame that keeps it so is not.
  for (const PIDValue of ['0x00F25841', '0x00F25851', '', '']) await hostWrites(page, { connLost: '', PIDValue });
  await setSwitch(page, false);
  assert.deepEqual(await switches(), [[false, true], [true, true], [true, false], [true, true], [false, true]]);

  // A change of the project is told once the burst of events is over.
  await dropIcon(page, 'IconSeven', { x: 60, y: 60 });
  await until(async () => (await lastState(page)).unsaved, 'the unsaved project told');
  assert.deepEqual(await lastState(page), { type: 'projectState', name: 'Project Name', unsaved: true, saving: false });
  assert.equal((await ofType(page, 'projectState')).length, 2);
}));

test('Save asked by the host hands the program the project\'s file and answers that it did', () => withHost(async ({ page }) => {
  await dropIcon(page, 'IconSeven', { x: 60, y: 60 });
  await until(async () => (await lastState(page)).unsaved, 'the unsaved project told');
  await sendFromHost(page, { type: 'save' });
  assert.deepEqual(await ofType(page, 'saveAnswer'), [{ type: 'saveAnswer', offered: true }]);
  const [save] = await ofType(page, 'saveFile');
  assert.deepEqual({ ...save, text: undefined }, { type: 'saveFile', kind: 'project', name: 'Project Name.zlp', text: undefined, png: '', saveAs: true });
  assert.equal(JSON.parse(save.text).projectName, 'Project Name');
  // Saved once the program says the file was written.
  await until(async () => (await lastState(page)).saving, 'the save under way');
  await sendFromHost(page, { type: 'fileSaved', kind: 'project', name: 'Project Name.zlp', written: true });
  await until(async () => !(await lastState(page)).unsaved, 'the saved project told');
}));

test('a project the host opens goes through the checks of Load project', () => withHost(async ({ page, dialogs }) => {
  const icons = () => page.evaluate(() => window.zelPage.project.imageList.length);
  const cases = [
    ['a file that is no project file', { name: 'clock.txt', text: DEMO, failure: '' }, MSG_WRONG_FILE_FORMAT],
    ['a file the host could not read', { name: 'clock.zlp', text: '', failure: 'Permission denied' },
      `${MSG_PROJECT_UNREADABLE}\n\nPermission denied\n\n${MSG_PROJECT_UNCHANGED}`],
    ['text that is no project', { name: 'clock.zlp', text: '<b>not a project</b>', failure: '' }, /cannot be read/],
  ];
  for (const [name, members, message] of cases) {
    dialogs.length = 0;
    await sendFromHost(page, { type: 'openProject', ...members });
    assert.equal(dialogs.length, 1, name);
    if (typeof message === 'string') assert.equal(dialogs[0].message, message, name);
    else assert.match(dialogs[0].message, message, name);
    assert.equal(await icons(), 0, name);
  }
  dialogs.length = 0;
  await sendFromHost(page, { type: 'openProject', name: 'demo_clock.zlp', text: DEMO, failure: '' });
  assert.deepEqual(dialogs, []);
  assert.equal(await icons(), 8);
  assert.equal(await page.textContent('#projectName'), 'Demo clock');
  assert.deepEqual(await lastState(page), { type: 'projectState', name: 'Demo clock', unsaved: false, saving: false });
}));

test('what the host sends before the page has started waits until it has', () => withHost(async ({ page }) => {
  assert.equal(await page.evaluate(() => window.zelPage.project.imageList.length), 8);
  assert.equal(await page.textContent('#projectName'), 'Demo clock');
  assert.equal(await page.textContent('#PIDValue'), '0x00F25841');
}, async (page) => {
  await fakeWebKitHost(page);
  // Before "load", when the page starts: its script has run, its handlers are not there yet.
  await page.addInitScript((demo) => {
    document.addEventListener('DOMContentLoaded', () => {
      window.zelBridgeReceive(JSON.stringify({ type: 'openProject', name: 'demo_clock.zlp', text: demo, failure: '' }));
      window.zelBridgeReceive(JSON.stringify({ type: 'mirrorFrame', connLost: '', PIDValue: '0x00F25841', registerValue: '' }));
    });
  }, DEMO);
}));

test('a malformed message changes nothing and says why on the console', () => withHost(async ({ page, warnings }) => {
  const texts = ['mirrorFrame', '{"type": "mirrorFrame", "connLost": "disconnect", "PIDValue": 7, "registerValue": ""}',
    '{"type": "openProject", "name": "a.zlp"}', '{"type": "modeSwitch", "emulatorMode": true, "pidValueEmpty": true}'];
  for (const text of texts) await page.evaluate((text) => window.zelBridgeReceive(text), text);
  assert.equal(warnings.length, texts.length);
  for (const warning of warnings) assert.match(warning, /^zel-segview: a message from the host was ignored: /);
  assert.equal(await page.textContent('#connLost'), '');
  assert.equal(await page.textContent('#PIDValue'), '');
  // The page still follows the next good frame.
  await hostWrites(page, { connLost: 'disconnect', PIDValue: '0x00F25841' });
  assert.equal(await page.textContent('#connLost'), 'disconnect');
}));

test('the browser window\'s messages change nothing in the GTK window', () => withHost(async ({ page, dialogs }) => {
  const messages = [
    { type: 'windowTitle', text: 'title' },
    { type: 'programInfo', caption: 'About', version: 'v', notice: 'n', link: 'https://example.com/', ok: 'OK' },
    { type: 'adapterChoice', caption: 'Zel-Link', group: 'g', message: '', buttons: [{ text: 'ID', enabled: true }],
      checked: 0, ok: 'OK', cancel: 'Cancel', cancelShown: true },
    { type: 'elsewhere' },
  ];
  for (const message of messages) await sendFromHost(page, message);
  assert.equal(await page.title(), 'Seg-tool');
  assert.equal(await page.locator('#aboutButton, .pageLayer').count(), 0);
  await dropIcon(page, 'IconSeven', { x: 60, y: 60 });
  await page.keyboard.press('Control+N');
  await until(async () => (await ofType(page, 'askToSave')).length === 1, 'the designer still takes its keys');
  assert.deepEqual(dialogs, []);
}));
