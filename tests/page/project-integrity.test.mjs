// Project files that cannot hurt the designer: a load is all or nothing, every file the page
// saves opens again, the part label survives a round trip, and files past the page's limits are
// refused with a message.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { dropIcon, pressPath, clickCell, until, designerSuite } from './lib/designer.mjs';
import { downloadOf, chooseFile, loadProjectFile, projectState } from './lib/projectPage.mjs';
import { hostWrites, setSwitch } from './lib/emulator.mjs';
import { projectText } from './lib/projects.mjs';
import { partsOfSeries } from '../../page/src/model/chips.js';

const { withDesigner } = designerSuite();
const LOAD_CONFIRM = 'Current project will be discarded. Are you sure to load another project?';
const UNCHANGED = 'The current project is unchanged.';

// Loads `text` and waits until the project is named `name`: the messages the load showed (the
// question a project with unsaved changes asks first left out).
async function loadNamed(page, dialogs, text, name) {
  const count = dialogs.length;
  const messages = () => dialogs.slice(count).map((d) => d.message).filter((message) => message !== LOAD_CONFIRM);
  await loadProjectFile(page, 'p.zlp', text);
  await until(async () => (await page.textContent('#projectName')) === name || messages().length > 0, 'the load of ' + name);
  return messages();
}

// A project with an icon, an assignment and a name, and its saved bytes.
async function previousProject(page, answers) {
  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await pressPath(page, 0, 0);
  await clickCell(page, 1, 1);
  answers.push('Before');
  await page.click('#imgModifyProjName');
  return (await downloadOf(page, '#imgSaveProject')).bytes;
}

test('a load is all or nothing: a file that fails while it is built leaves the project as it was', () => withDesigner(async ({ page, answers, dialogs }) => {
  const saved = await previousProject(page, answers);
  const before = await projectState(page);
  const good = projectText({ projectName: 'After', icons: [{ type: 'IconWifi' }, { type: 'IconSeven', zone: 'T' }] });
  // Faults that no check of the file can foresee, made once inside the page: building an icon's
  // drawing throws, or putting the built project in place does.
  const faults = [
    ['an icon too large to draw', null, projectText({ icons: [{ type: 'IconWifi', width: 1e308, height: 40 }] }),
      'This project file cannot be loaded: icon Dig_1 has a position or size the canvas cannot draw.'],
    ['a drawing that cannot be built', () => {
      const prototype = Object.getPrototypeOf(window.zelPage.project.imageList[0].group);
      const setCoords = prototype.setCoords;
      prototype.setCoords = function failOnce() {
        prototype.setCoords = setCoords;
        throw new Error('injected');
      };
    }, good, 'This project file cannot be loaded: the page could not build the project from it (Error: injected).'],
    ['a canvas that refuses the icons', () => {
      const { canvas } = window.zelPage;
      const add = canvas.add;
      canvas.add = function failOnce() {
        canvas.add = add;
        throw new Error('injected');
      };
    }, good, 'This project file cannot be loaded: the page could not build the project from it (Error: injected).'],
  ];
  for (const [what, fault, text, message] of faults) {
    if (fault) await page.evaluate(fault);
    const count = dialogs.length;
    await loadProjectFile(page, 'p.zlp', text);
    // The project was just saved: the load asks nothing first.
    await until(() => dialogs.length >= count + 1, what);
    assert.deepEqual(dialogs.slice(count).map((d) => d.message), [message + ' ' + UNCHANGED], what);
    assert.deepEqual(await projectState(page), before, what);
    assert.ok((await downloadOf(page, '#imgSaveProject')).bytes.equals(saved), what + ': the same file');
  }
  // The history stays as well: the last step before the failed loads (the name) is undone and
  // redone.
  await page.click('#imgUndo');
  assert.notEqual(await page.textContent('#projectName'), 'Before');
  await page.click('#imgRedo');
  assert.equal(await page.textContent('#projectName'), 'Before');
  // The page goes on: the same file loads, and so do icons dropped afterwards.
  assert.deepEqual(await loadNamed(page, dialogs, good, 'After'), []);
  await dropIcon(page, 'IconPlus', { x: 400, y: 200 });
  assert.equal((await projectState(page)).icons.length, 3);
}));

test('every state the size fields can reach saves a file that loads again', () => withDesigner(async ({ page, answers, dialogs }) => {
  // What the user may type; the number field holds nothing that is no number.
  const entries = ['', '0', '-5', '1.5', '8193', '99999999', '640'];
  const actions = {
    nothing: async () => {},
    apply: () => page.click('#createCanvas'),
    'a new project': () => page.click('#imgCreateProject'),
    'a series change': async () => {
      await page.focus('#seriesList');
      const series = await page.inputValue('#seriesList');
      await page.selectOption('#seriesList', series === 'PROJ_ORCA' ? 'PROJ_WREN' : 'PROJ_ORCA');
    },
  };
  let saves = 0;
  for (const entry of entries) {
    for (const [name, action] of Object.entries(actions)) {
      const what = `"${entry}" then ${name}`;
      answers.length = 0;
      await page.fill('#canvasWidth', entry);
      await page.fill('#canvasHeight', entry);
      await action();
      const file = JSON.parse((await downloadOf(page, '#imgSaveProject')).bytes.toString('utf8'));
      // An entry that is no size never becomes the project's: the start size stays.
      assert.deepEqual([file.canvasWidth, file.canvasHeight], entry === '640' ? ['640', '640'] : ['1000', '500'], what);
      answers.length = 0;
      const projectName = `Sizes ${++saves}`;
      assert.deepEqual(await loadNamed(page, dialogs, JSON.stringify({ ...file, projectName }), projectName), [], what);
      const state = await projectState(page);
      assert.deepEqual(state.canvasInputs, [file.canvasWidth, file.canvasHeight], what);
      assert.deepEqual(state.canvasSize, [Number(file.canvasWidth), Number(file.canvasHeight)], what);
    }
  }
}));

test('the part label after a round trip: the part chosen after an import, the import after a choice', () => withDesigner(async ({ page, answers, dialogs }) => {
  const parts = partsOfSeries('PROJ_ORCA');
  const [imported, chosen] = [parts[5], parts[3]];
  const pinConfig = `MCU:${imported.pid}(LQFP48)\nPB.0:LCD_COM0\n`;
  const chips = () => page.evaluate(() => [document.getElementById('PIDList').value, document.getElementById('PID').textContent]);
  const roundTrip = async (name) => {
    answers.push(name);
    await page.click('#imgModifyProjName');
    const saved = (await downloadOf(page, '#imgSaveProject')).bytes.toString('utf8');
    await page.click('#imgCreateProject');
    await page.selectOption('#PIDList', { index: 0 });
    assert.deepEqual(await loadNamed(page, dialogs, saved, name), []);
    return JSON.parse(saved);
  };
  // Connected to the chip the user chose: the warning shows only when the label names another.
  const warns = async () => {
    await hostWrites(page, { connLost: '', PIDValue: chosen.regValue });
    await setSwitch(page, true);
    await until(() => page.isVisible('#connectedPIDLabel'), 'the emulator view');
    const shown = await page.isVisible('#PIDnotMatchMSG');
    await setSwitch(page, false);
    return shown;
  };
  const sequences = [
    ['import, then choose', async () => {
      await chooseFile(page, '#loadPinconfig', 'board.cfg', pinConfig);
      await until(async () => (await chips())[1] === imported.pid, 'the import');
      await page.selectOption('#PIDList', chosen.pid);
    }, [chosen.pid, chosen.pid], chosen.pid, false],
    // The import names a part of the series: agreed to, it becomes the project's part, and the
    // label is the part's (the file needs no label of its own).
    ['choose, then import', async () => {
      await page.selectOption('#PIDList', chosen.pid);
      await chooseFile(page, '#loadPinconfig', 'board.cfg', pinConfig);
      await until(async () => (await chips())[1] === imported.pid, 'the import');
    }, [imported.pid, imported.pid], undefined, true],
  ];
  for (const [what, steps, shown, label, warning] of sequences) {
    await steps();
    assert.deepEqual(await chips(), shown, what);
    const file = await roundTrip(what);
    assert.equal(file.PIDLabel, label, what);
    assert.deepEqual(await chips(), shown, what);
    assert.equal(await warns(), warning, what);
  }

  // Files without the member load as they always have: the imported part is shown.
  const older = projectText({ projectName: 'Older', part: chosen, pinConfigText: pinConfig });
  assert.ok(!('PIDLabel' in JSON.parse(older)));
  assert.deepEqual(await loadNamed(page, dialogs, older, 'Older'), []);
  assert.deepEqual(await chips(), [chosen.pid, imported.pid]);
  // A project whose label is its part writes no member: its file is as before.
  await page.click('#imgCreateProject');
  await page.selectOption('#PIDList', { index: 1 });
  assert.ok(!('PIDLabel' in JSON.parse((await downloadOf(page, '#imgSaveProject')).bytes.toString('utf8'))));
}));

test('the page\'s limits: icons, paths, files; a wrong pin-configuration file', () => withDesigner(async ({ page, dialogs }) => {
  const dropOne = (title) => page.evaluate((title) => {
    const { editor, canvas } = window.zelPage;
    editor.draggedThumbnail = document.querySelector(`#imgset img[title="${title}"]`);
    const box = canvas.upperCanvasEl.getBoundingClientRect();
    canvas.upperCanvasEl.dispatchEvent(new DragEvent('drop', {
      bubbles: true, cancelable: true, clientX: box.left + 50, clientY: box.top + 50, dataTransfer: new DataTransfer(),
    }));
    return window.zelPage.project.imageList.length;
  }, title);
  const full = [
    ['500 icons', projectText({ projectName: 'Icons', icons: Array(500).fill(null) }), 'Icons',
      'A project can have at most 500 icons (deleted ones included).', 500],
    ['5000 paths', projectText({ projectName: 'Paths', icons: Array(125).fill({ type: 'IconSx' }) }), 'Paths',
      'A project can have at most 5000 paths in all its icons.', 125],
  ];
  for (const [what, text, name, message, icons] of full) {
    assert.deepEqual(await loadNamed(page, dialogs, text, name), [], what);
    const count = dialogs.length;
    assert.equal(await dropOne('IconPlus'), icons, what);
    assert.deepEqual(dialogs.slice(count).map((d) => d.message), [message], what);
  }

  const before = await projectState(page);
  const refusals = [
    ['a project file past the limit', '#loadProject', 'big.zlp', Buffer.alloc(16 * 1024 * 1024 + 1, 0x20),
      'This project file is too large: 16.0 MB, where a project file may have 16.0 MB. ' + UNCHANGED],
    ['a pin configuration of another kind', '#loadPinconfig', 'board.txt', Buffer.from('MCU:X(Y)\nPA.0:LCD_SEG0'),
      'This is not a pin-configuration file: its name must end in .cfg.'],
    ['a pin configuration past the limit', '#loadPinconfig', 'board.cfg', Buffer.from('MCU:X(Y)\n'.repeat(100001)),
      'This pin-configuration file is too large: it may have 100000 lines and 4.0 MB.'],
  ];
  for (const [what, input, name, buffer, message] of refusals) {
    const count = dialogs.length;
    await page.setInputFiles(input, { name, mimeType: 'application/octet-stream', buffer });
    await until(() => dialogs.length > count, what);
    assert.deepEqual(dialogs.slice(count).map((d) => d.message), [message], what);
    assert.deepEqual(await projectState(page), before, what);
  }
}));
