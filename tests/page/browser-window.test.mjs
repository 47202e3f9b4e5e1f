// The page in the browser window (zel-segview --browser), in Chromium without the program: the
// page is browser.html, served as the program's server serves it, and the program's WebSocket
// /bridge is faked (lib/hosts.mjs). The carrier both ways, a second page refused, the program
// gone, the adapter choice and the About panel as page dialogs, the question before closing, and
// saving through the browser's save picker.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join } from 'node:path';
import { launchBrowser, startPageServer, privateFilePickers, ROOT } from './lib/browser.mjs';
import { openDesigner, dropIcon, until, scriptedDialogs } from './lib/designer.mjs';
import { hostWrites, setSwitch, drawnText, twelveWords } from './lib/emulator.mjs';
import { fakeProgram } from './lib/hosts.mjs';
import { MSG_OPEN_ELSEWHERE, MSG_PROGRAM_ENDED } from '../../page/src/model/messages.js';

const suite = {};
before(async () => {
  suite.server = await startPageServer(undefined, { browserWindow: true });
  suite.browser = await launchBrowser();
});
after(async () => {
  await suite.browser?.close();
  await suite.server?.close();
});

// A browser whose save picker is ours: it records each call and hands out files that record what
// is written; `mode` makes the next calls cancel ('abort') or their writes fail ('failWrite'),
// `holdClose` (a promise) holds each close of a written file back. (Runs in the page.)
function stubSavePicker() {
  const picker = { calls: [], files: [], mode: 'ok', holdClose: null };
  window.zelTestPicker = picker;
  window.showSaveFilePicker = async (options) => {
    picker.calls.push({ suggestedName: options.suggestedName, types: options.types });
    if (picker.mode === 'abort') throw new DOMException('The user aborted a request.', 'AbortError');
    const file = { name: options.suggestedName, contents: null, closes: 0 };
    picker.files.push(file);
    return {
      name: file.name,
      async createWritable() {
        let data = '';
        return {
          async write(chunk) {
            if (picker.mode === 'failWrite') throw new DOMException('disk full', 'QuotaExceededError');
            data += chunk;
          },
          async close() {
            if (picker.holdClose) await picker.holdClose;
            file.contents = data;
            file.closes++;
          },
          async abort() {},
        };
      },
    };
  };
}

// Opens the browser window's page with a fake program; `picker`: 'stub' (stubSavePicker),
// 'private' (privateFilePickers) or 'none' (a browser without pickers). Runs `body({ page,
// program, dialogs, answers, ... })`, then checks that the page raised no script error.
async function withWindow(body, { picker = 'none', onConnection } = {}) {
  const program = fakeProgram({ onConnection });
  const dialogs = scriptedDialogs();
  const opened = await openDesigner(suite.browser, suite.server, {
    answerDialog: dialogs.answerDialog,
    prepare: async (page) => {
      await page.addInitScript(() => { delete window.showOpenFilePicker; });
      if (picker === 'stub') await page.addInitScript(stubSavePicker);
      else if (picker === 'private') await page.addInitScript(privateFilePickers);
      else await page.addInitScript(() => { delete window.showSaveFilePicker; });
      await program.prepare(page);
    },
  });
  try {
    await body({ ...opened, program, answers: dialogs.answers });
    assert.deepEqual(opened.errors, []);
  } finally {
    await opened.context.close();
  }
}

// A page that has connected: the program has heard its state.
async function connected(program) {
  await program.hears('the page\'s project state', (message) => message.type === 'projectState');
}

const lastState = (program) => program.heard('projectState').at(-1);

test('the page and the program talk over the socket; what the page says before it opens waits', async () => {
  let open;
  const opening = new Promise((resolve) => { open = resolve; });
  await withWindow(async ({ page, program }) => {
    // The socket is still opening: the page works, and keeps what it says for the program.
    await setSwitch(page, true);
    assert.deepEqual(program.connections[0].heard, []);
    open();
    await connected(program);
    // Its state as it is now: the switch as the user left it, the project.
    assert.deepEqual(program.latest.heard, [
      { type: 'modeSwitch', emulatorMode: true, pidValueEmpty: true },
      { type: 'projectState', name: 'Project Name', unsaved: false, saving: false },
    ]);

    program.send({ type: 'windowTitle', text: 'Project Name - ZelTool - SegView' });
    const text = twelveWords({ 0: '00000001' });
    program.send({ type: 'mirrorFrame', connLost: '', PIDValue: '0x00F25841', registerValue: text });
    await until(async () => await drawnText(page) === text, 'the frame drawn');
    assert.equal(await page.title(), 'Project Name - ZelTool - SegView');
    assert.equal(await page.isVisible('#fps'), true);
    // The chip is there now: the page tells the program so, at once.
    await program.hears('the PID told', (message) => message.type === 'modeSwitch' && !message.pidValueEmpty);
    assert.equal(program.connections.length, 1);
  }, { onConnection: () => opening });
});

test('a second page is refused: it tries twice more, then says the program is open elsewhere', () => withWindow(async ({ page, program, dialogs }) => {
  await until(() => page.isVisible('#elsewhereNotice'), 'the notice');
  assert.equal(program.connections.length, 3);
  assert.ok(program.connections.every((connection) => connection.closedByPage));
  assert.equal(await page.textContent('#elsewhereNotice'), MSG_OPEN_ELSEWHERE);
  // The designer under the notice takes neither the mouse nor the keys.
  assert.equal(await page.evaluate(() => document.querySelector('.content').inert), true);
  const canvas = await page.locator('#canvasDiv').boundingBox();
  assert.equal(await page.evaluate(({ x, y }) => document.elementFromPoint(x, y).closest('.pageNotice') !== null,
    { x: canvas.x + 50, y: canvas.y + 50 }), true);
  await page.keyboard.press('Control+N');
  assert.deepEqual(dialogs, []);
  await page.waitForTimeout(1200);
  assert.equal(program.connections.length, 3, 'no more tries');
  assert.equal(await page.locator('.pageNotice').count(), 1);
}, {
  onConnection: (connection) => {
    connection.firstHeard.then(() => {
      connection.send({ type: 'elsewhere' });
      connection.close();
    });
  },
}));

test('a reload that meets its own old connection still closing gets in on a try', () => withWindow(async ({ page, program }) => {
  await until(() => program.connections.length === 2 && program.heard('projectState').length > 0, 'the second connection');
  // The new connection hears the page's state again.
  assert.deepEqual(program.latest.heard.map((message) => message.type), ['modeSwitch', 'projectState']);
  await hostWrites(page, {});
  program.send({ type: 'mirrorFrame', connLost: 'disconnect', PIDValue: '', registerValue: '' });
  await until(async () => await page.textContent('#connLost') === 'disconnect', 'the frame followed');
  assert.equal(await page.locator('.pageNotice').count(), 0);
}, {
  onConnection: (connection, index) => {
    if (index === 0) {
      connection.firstHeard.then(() => {
        connection.send({ type: 'elsewhere' });
        connection.close();
      });
    }
  },
}));

test('a connection that closes otherwise: the program has ended', () => withWindow(async ({ page, program }) => {
  await connected(program);
  program.latest.close();
  await until(() => page.isVisible('#endedNotice'), 'the notice');
  assert.equal(await page.textContent('#endedNotice'), MSG_PROGRAM_ENDED);
  assert.equal(await page.evaluate(() => document.querySelector('.content').inert), true);
  await page.waitForTimeout(800);
  assert.equal(program.connections.length, 1, 'no new connection');
}));

const BUTTONS = Array.from({ length: 10 }, (_, k) => ({ text: `ID: 0000ab${k}${k}`, enabled: k !== 3 && k !== 7 }));
const CHOICE = {
  type: 'adapterChoice', caption: 'Zel-Link', group: 'Zel-Link adapters',
  message: 'Several adapters are plugged in. Choose the one whose light blinks, or plug out those you do not use, ' +
    'and the list follows what is plugged in then.',
  buttons: BUTTONS, checked: 2, ok: 'OK', cancel: 'Cancel', cancelShown: true,
};

async function showChoice(page, program, choice) {
  program.send(choice);
  await until(() => page.isVisible('#adapterChoice'), 'the adapter choice');
}

const answers = (program) => program.heard('adapterAnswer');

test('the adapter choice: its texts, two columns of five, greyed buttons, pointing and OK', () => withWindow(async ({ page, program, dialogs }) => {
  await connected(program);
  await showChoice(page, program, CHOICE);
  const shown = await page.evaluate(() => {
    const dialog = document.getElementById('adapterChoice');
    const labels = [...dialog.querySelectorAll('.adapterButton')];
    return {
      caption: dialog.querySelector('.pageDialogCaption').textContent,
      group: dialog.querySelector('legend').textContent,
      message: document.getElementById('adapterMessage').textContent,
      buttons: labels.map((label) => label.textContent),
      disabled: labels.map((label) => label.querySelector('input').disabled),
      checked: labels.map((label) => label.querySelector('input').checked),
      greyed: labels.map((label) => getComputedStyle(label).color !== getComputedStyle(labels[0]).color),
      boxes: labels.map((label) => label.getBoundingClientRect().toJSON()),
      messageBox: document.getElementById('adapterMessage').getBoundingClientRect().toJSON(),
      lineHeight: parseFloat(getComputedStyle(document.getElementById('adapterMessage')).lineHeight) || 16,
      ok: document.getElementById('adapterOk').textContent,
      cancel: document.getElementById('adapterCancel').textContent,
    };
  });
  assert.equal(shown.caption, 'Zel-Link');
  assert.equal(shown.group, 'Zel-Link adapters');
  assert.equal(shown.message, CHOICE.message);
  assert.ok(shown.messageBox.height > shown.lineHeight * 1.5, 'the message wraps');
  assert.deepEqual(shown.buttons, BUTTONS.map((button) => button.text));
  assert.deepEqual(shown.disabled, BUTTONS.map((button) => !button.enabled));
  assert.deepEqual(shown.greyed, shown.disabled);
  assert.deepEqual(shown.checked, BUTTONS.map((_, k) => k === 2));
  assert.deepEqual([shown.ok, shown.cancel], ['OK', 'Cancel']);
  // Buttons 0-4 down the left column, 5-9 down the right one, row by row side by side.
  for (let k = 0; k < 10; k++) {
    const box = shown.boxes[k];
    const [column, row] = [Math.floor(k / 5), k % 5];
    assert.equal(Math.round(box.left), Math.round(shown.boxes[column * 5].left), `button ${k}: its column`);
    assert.equal(Math.round(box.top), Math.round(shown.boxes[row].top), `button ${k}: its row`);
    if (row > 0) assert.ok(box.top > shown.boxes[k - 1].top, `button ${k}: under the one before`);
  }
  assert.ok(shown.boxes[5].left > shown.boxes[0].left + shown.boxes[0].width / 2, 'the right column');

  // Checking another button points at its adapter; a greyed one cannot be checked.
  await page.click('#adapterButton4Label');
  await page.click('#adapterButton7Label', { force: true });
  await page.click('#adapterButton8Label');
  await program.hears('the pointed adapters', (message) => message.type === 'adapterPointed' && message.index === 8);
  assert.deepEqual(program.heard('adapterPointed'), [{ type: 'adapterPointed', index: 4 }, { type: 'adapterPointed', index: 8 }]);
  // The designer's keys rest while the choice is up (Ctrl+N would ask about a new project).
  await page.keyboard.press('Control+N');
  assert.deepEqual(dialogs, []);
  await page.keyboard.press('Enter');
  await program.hears('the answer', (message) => message.type === 'adapterAnswer');
  assert.deepEqual(answers(program), [{ type: 'adapterAnswer', index: 8, cancelled: false }]);
  assert.equal(await page.locator('#adapterChoice').count(), 0);
  assert.equal(await page.evaluate(() => document.querySelector('.content').inert), false);
}));

test('the adapter choice answers "cancelled" to Cancel, Escape and its close control', () => withWindow(async ({ page, program }) => {
  await connected(program);
  const ways = [
    ['Cancel', () => page.click('#adapterCancel')],
    ['Escape', () => page.keyboard.press('Escape')],
    ['the close control', () => page.click('#adapterChoice .pageDialogClose')],
  ];
  for (const [name, cancel] of ways) {
    await showChoice(page, program, { ...CHOICE, checked: 1 });
    await cancel();
    await until(() => answers(program).length > 0, name);
    assert.deepEqual(answers(program), [{ type: 'adapterAnswer', index: 1, cancelled: true }], name);
    assert.equal(await page.locator('#adapterChoice').count(), 0, name);
    program.latest.heard.length = 0;
  }
}));

test('the adapter choice without Cancel, replaced, and closed by the program', () => withWindow(async ({ page, program }) => {
  await connected(program);
  // OK alone, centred; no message; nothing checked.
  await showChoice(page, program, {
    ...CHOICE, message: '', buttons: BUTTONS.slice(0, 2), checked: -1, cancelShown: false, group: '<b>Adapters</b>',
  });
  const layout = await page.evaluate(() => {
    const dialog = document.querySelector('#adapterChoice').getBoundingClientRect();
    const ok = document.getElementById('adapterOk').getBoundingClientRect();
    return {
      offCentre: Math.abs((ok.left + ok.right) / 2 - (dialog.left + dialog.right) / 2),
      cancel: document.getElementById('adapterCancel') !== null,
      message: document.getElementById('adapterMessage') !== null,
      group: document.querySelector('#adapterChoice legend').textContent,
      markup: document.querySelector('#adapterChoice b') !== null,
    };
  });
  assert.deepEqual(layout, { offCentre: layout.offCentre, cancel: false, message: false, group: '<b>Adapters</b>', markup: false });
  assert.ok(layout.offCentre < 2, `OK is ${layout.offCentre} px off the centre`);

  // A new choice takes the place of the one shown, which answers nothing.
  await showChoice(page, program, { ...CHOICE, caption: 'Zel-Link again' });
  assert.equal(await page.locator('#adapterChoice').count(), 1);
  assert.equal(await page.textContent('#adapterChoice .pageDialogCaption'), 'Zel-Link again');
  // Closed by the program: gone, without an answer.
  program.send({ type: 'adapterChoiceClosed' });
  await until(async () => await page.locator('#adapterChoice').count() === 0, 'the choice closed');
  await page.waitForTimeout(100);
  assert.deepEqual(answers(program), []);
  assert.equal(await page.evaluate(() => document.querySelector('.content').inert), false);
}));

test('the About panel shows what the program says, from a control in the header', () => withWindow(async ({ page, program }) => {
  await connected(program);
  assert.equal(await page.locator('#aboutButton').count(), 0);
  const info = {
    type: 'programInfo', caption: 'About ZelTool - SegView', version: 'Version 1.05',
    notice: 'ZelTool - SegView, \u00A9 2026 <i>', link: 'https://www.zelvora.example/segview',
    licences: 'Licences', licencesLink: 'http://127.0.0.1:8123/licences.html', ok: 'OK',
  };
  program.send(info);
  await until(() => page.isVisible('#aboutButton'), 'the About control');
  assert.ok(await page.evaluate(() => document.querySelector('.header').contains(document.getElementById('aboutButton'))));
  for (const close of [() => page.click('#aboutOk'), () => page.keyboard.press('Escape'), () => page.keyboard.press('Enter')]) {
    await page.click('#aboutButton');
    await until(() => page.isVisible('#aboutPanel'), 'the panel');
    const panel = await page.evaluate(() => {
      const link = document.getElementById('aboutLink');
      const licences = document.getElementById('aboutLicences');
      const icon = document.getElementById('aboutIcon');
      const below = (upper, lower) => upper.getBoundingClientRect().bottom <= lower.getBoundingClientRect().top;
      return {
        caption: document.querySelector('#aboutPanel .pageDialogCaption').textContent,
        version: document.getElementById('aboutVersion').textContent,
        notice: document.getElementById('aboutNotice').textContent,
        link: [link.tagName, link.textContent, link.getAttribute('href'), link.target, link.rel],
        licences: [licences.tagName, licences.textContent, licences.getAttribute('href'), licences.target, licences.rel],
        licencesBelow: below(link, licences),
        icon: icon.complete && icon.naturalWidth > 0,
        ok: document.getElementById('aboutOk').textContent,
        markup: document.querySelector('#aboutPanel i') !== null,
      };
    });
    assert.deepEqual(panel, {
      caption: info.caption, version: info.version, notice: info.notice,
      link: ['A', info.link, info.link, '_blank', 'noopener noreferrer'],
      licences: ['A', 'Licences', info.licencesLink, '_blank', 'noopener noreferrer'], licencesBelow: true,
      icon: true, ok: 'OK', markup: false,
    });
    await close();
    await until(async () => await page.locator('#aboutPanel').count() === 0, 'the panel closed');
  }
  // An address that is no web address is shown, never followed; without one, "Licences" is text.
  program.send({ ...info, link: 'javascript:alert(1)', licencesLink: '' });
  await page.waitForTimeout(100);
  await page.click('#aboutButton');
  assert.deepEqual(await page.evaluate(() => ['aboutLink', 'aboutLicences'].map((id) => {
    const link = document.getElementById(id);
    return [link.tagName, link.textContent, link.hasAttribute('href')];
  })), [['SPAN', 'javascript:alert(1)', false], ['SPAN', 'Licences', false]]);
}));

// Whether leaving the page now asks first (a beforeunload event is cancelled).
const asksBeforeLeaving = (page) => page.evaluate(() => {
  const event = new Event('beforeunload', { cancelable: true });
  window.dispatchEvent(event);
  return event.defaultPrevented;
});

test('closing the tab asks first only while the project has unsaved changes', () => withWindow(async ({ page, program, dialogs }) => {
  await connected(program);
  assert.equal(await asksBeforeLeaving(page), false);
  await dropIcon(page, 'IconSeven', { x: 60, y: 60 });
  await program.hears('the unsaved project', (message) => message.type === 'projectState' && message.unsaved);
  assert.equal(await asksBeforeLeaving(page), true);
  await page.click('#imgSaveProject');
  await until(async () => !lastState(program).unsaved, 'the saved project');
  assert.equal(await asksBeforeLeaving(page), false);
  // And the browser's own question comes when the tab closes with changes.
  await dropIcon(page, 'IconWifi', { x: 300, y: 60 });
  await until(async () => lastState(program).unsaved, 'the unsaved project again');
  await page.close({ runBeforeUnload: true });
  await until(() => dialogs.some((dialog) => dialog.type === 'beforeunload'), 'the question');
}));

const picker = (page) => page.evaluate(() => ({
  calls: window.zelTestPicker.calls,
  files: window.zelTestPicker.files.map(({ name, contents, closes }) => ({ name, contents, closes })),
}));
const icons = (text) => JSON.parse(JSON.parse(text).imageListJSON).length;

test('Save asks where once, then writes the same file in place; it counts once the file is closed', () => withWindow(async ({ page, program, dialogs }) => {
  await connected(program);
  await dropIcon(page, 'IconSeven', { x: 60, y: 60 });
  await page.click('#imgSaveProject');
  await until(async () => (await picker(page)).files[0]?.closes === 1, 'the file written');
  let { calls, files } = await picker(page);
  assert.deepEqual(calls, [{
    suggestedName: 'Project Name.zlp',
    types: [{ description: 'ZelTool - SegView project', accept: { 'text/plain': ['.zlp'] } }],
  }]);
  assert.equal(icons(files[0].contents), 1);
  await until(() => lastState(program).unsaved === false, 'the saved project');

  // Saved again with Ctrl+S while the file's close is held back: saving, still unsaved, until it closes.
  await page.evaluate(() => { window.zelTestPicker.holdClose = new Promise((resolve) => { window.zelTestRelease = resolve; }); });
  await dropIcon(page, 'IconWifi', { x: 300, y: 60 });
  await until(() => lastState(program).unsaved, 'the unsaved project');
  await page.keyboard.press('Control+S');
  await until(() => lastState(program).saving, 'the save under way');
  assert.equal(lastState(program).unsaved, true);
  await page.evaluate(() => window.zelTestRelease());
  await until(() => !lastState(program).unsaved && !lastState(program).saving, 'the saved project');
  ({ calls, files } = await picker(page));
  assert.equal(calls.length, 1, 'the picker asked once');
  assert.deepEqual(files.map((file) => [file.name, file.closes]), [['Project Name.zlp', 2]]);
  assert.equal(icons(files[0].contents), 2);

  // Generated headers ask each time.
  await page.evaluate(() => { window.zelTestPicker.holdClose = null; });
  await page.click('#imgGenerateHeaderFile');
  await page.click('#imgGenerateHeaderFile');
  await until(async () => (await picker(page)).files.filter((file) => file.closes === 1).length === 2, 'two headers');
  ({ calls, files } = await picker(page));
  assert.deepEqual(calls.slice(1).map((call) => [call.suggestedName, call.types[0].accept['text/plain']]),
    [[files[1].name, ['.h']], [files[2].name, ['.h']]]);
  assert.match(files[1].contents, /#define/);

  // A new project (the saved one is lost by nothing: no question) has no file yet: its first
  // save asks again.
  const asked = dialogs.length;
  await page.click('#imgCreateProject');
  await until(async () => (await page.evaluate(() => window.zelPage.project.imageList.length)) === 0, 'the new project');
  assert.equal(dialogs.length, asked);
  await page.click('#imgSaveProject');
  await until(async () => (await picker(page)).calls.length === 4, 'the picker asked again');
  assert.equal((await picker(page)).calls[3].suggestedName, 'Project Name.zlp');
}, { picker: 'stub' }));

test('a picker the user cancels changes nothing; a write that fails says why and keeps the mark', () => withWindow(async ({ page, program, dialogs }) => {
  await connected(program);
  await dropIcon(page, 'IconSeven', { x: 60, y: 60 });
  await until(() => lastState(program).unsaved, 'the unsaved project');
  const cases = [
    ['cancelled', 'abort', []],
    ['the write fails', 'failWrite', ['The file Project Name.zlp could not be written: disk full']],
  ];
  for (const [name, mode, alerts] of cases) {
    dialogs.length = 0;
    const asked = (await picker(page)).calls.length;
    await page.evaluate((mode) => { window.zelTestPicker.mode = mode; }, mode);
    await page.click('#imgSaveProject');
    await until(async () => (await picker(page)).calls.length === asked + 1, `${name}: the picker asked`);
    await until(() => !lastState(program).saving, `${name}: the save over`);
    await page.waitForTimeout(100);
    assert.deepEqual(dialogs.map((dialog) => dialog.message), alerts, name);
    assert.equal(lastState(program).unsaved, true, name);
    assert.ok((await picker(page)).files.every((file) => file.closes === 0), name);
  }
  // The next save asks again, and writes.
  await page.evaluate(() => { window.zelTestPicker.mode = 'ok'; });
  await page.click('#imgSaveProject');
  await until(() => !lastState(program).unsaved, 'the saved project');
  assert.equal((await picker(page)).calls.length, 3);
}, { picker: 'stub' }));

test('without a save picker, Save downloads the file and counts it saved once offered', () => withWindow(async ({ page, program }) => {
  await connected(program);
  await dropIcon(page, 'IconSeven', { x: 60, y: 60 });
  await until(() => lastState(program).unsaved, 'the unsaved project');
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#imgSaveProject')]);
  assert.equal(download.suggestedFilename(), 'Project Name.zlp');
  assert.equal(icons(readFileSync(await download.path(), 'utf8')), 1);
  await until(() => !lastState(program).unsaved, 'the saved project');
}));

// A file of the browser's private file system: written, or read.
const writePrivateFile = (page, name, text) => page.evaluate(async ([name, text]) => {
  const file = await (await navigator.storage.getDirectory()).getFileHandle(name, { create: true });
  const stream = await file.createWritable();
  await stream.write(text);
  await stream.close();
}, [name, text]);
const readPrivateFile = (page, name) => page.evaluate(async (name) =>
  (await (await (await navigator.storage.getDirectory()).getFileHandle(name)).getFile()).text(), name);
const iconCount = (page) => page.evaluate(() => window.zelPage.project.imageList.length);

test('New and Load with unsaved changes ask in a page dialog: Cancel keeps, Discard goes on, Save saves first', () => withWindow(async ({ page, program, dialogs }) => {
  await connected(program);
  await dropIcon(page, 'IconSeven', { x: 60, y: 60 });
  await page.click('#imgCreateProject');
  await page.locator('#saveQuestion').waitFor();
  assert.equal(await page.textContent('#saveQuestionText'), 'Save changes to the project "Project Name" before starting a new project?');
  assert.deepEqual(await page.locator('#saveQuestion .pageDialogButton').allTextContents(), ['Discard', 'Cancel', 'Save']);
  await page.click('#saveQuestionCancel');
  assert.equal(await iconCount(page), 1);
  await page.click('#imgCreateProject');
  await page.click('#saveQuestionDiscard');
  await until(async () => (await iconCount(page)) === 0, 'the new project');

  // Save: the file is written first (the picker asks where), then the chooser opens.
  await dropIcon(page, 'IconSeven', { x: 60, y: 60 });
  await writePrivateFile(page, 'other.zlp', readFileSync(join(ROOT, 'examples', 'demo_clock.zlp'), 'utf8'));
  await page.evaluate(() => { window.zelTestOpen = 'other.zlp'; });
  await page.click('#imgLoadProject');
  await page.keyboard.press('Enter'); // Save, the question's default
  await until(async () => (await page.textContent('#projectName')) === 'Demo clock', 'the other project');
  assert.equal(icons(await readPrivateFile(page, 'Project Name.zlp')), 1, 'saved before');
  assert.deepEqual(await page.evaluate(() => window.zelTestPicks), { open: 1, save: 1 });
  assert.deepEqual(dialogs, []);
}, { picker: 'private' }));

test('a project opened through the file picker saves back to its file, and Recent opens it again', () => withWindow(async ({ page, program }) => {
  await connected(program);
  await writePrivateFile(page, 'demo_clock.zlp', readFileSync(join(ROOT, 'examples', 'demo_clock.zlp'), 'utf8'));
  await page.evaluate(() => { window.zelTestOpen = 'demo_clock.zlp'; });
  await page.click('#imgLoadProject');
  await until(async () => (await page.textContent('#projectName')) === 'Demo clock', 'the project');
  await page.keyboard.press('Control+A'); // nothing of the designer: the page's own
  await page.evaluate(() => {
    const { canvas, project } = window.zelPage;
    canvas.setActiveObject(project.imageList[0].group);
  });
  await page.keyboard.press('ArrowUp');
  await until(() => lastState(program).unsaved, 'the change');
  await page.keyboard.press('Control+S');
  await until(() => !lastState(program).unsaved, 'saved');
  assert.equal(JSON.parse(JSON.parse(await readPrivateFile(page, 'demo_clock.zlp')).imageListJSON)[0].top, 149);
  assert.deepEqual(await page.evaluate(() => window.zelTestPicks), { open: 1, save: 0 }, 'written in place');
  assert.equal(await page.textContent('#confirmation'), 'Saved as demo_clock.zlp');

  await page.click('#imgCreateProject');
  await until(async () => (await iconCount(page)) === 0, 'the new project');
  await page.click('#recentButton');
  await page.locator('#recentProjects').waitFor();
  assert.deepEqual(await page.locator('#recentProjects .recentList button').allTextContents(), ['demo_clock.zlp']);
  await page.click('#recentProject0');
  await until(async () => (await page.textContent('#projectName')) === 'Demo clock', 'the recent project');
  assert.equal((await page.evaluate(() => window.zelPage.project.imageList[0].top)), 149);
}, { picker: 'private' }));
