// The project's named operations and their history, without a page: every operation reports the
// parts it touched, undo gives back exactly the project before (compared as the project file's
// text) and redo the project after; the history keeps its steps, merges typing into one field,
// and starts afresh with a new or loaded project.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createProjectStore, HISTORY_STEPS } from '../../page/src/model/projectStore.js';
import { startProject } from '../../page/src/model/project.js';
import { projectFileText } from '../../page/src/model/projectFile.js';
import { projectFromFileText } from '../../page/src/model/savedProject.js';
import { findKindByType } from '../../page/src/struct/icons/index.js';
import { partsOfSeries } from '../../page/src/model/chips.js';
import UploadImage from '../../page/src/struct/UploadImage.js';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const DEMO = readFileSync(join(ROOT, 'examples', 'demo_clock.zlp'), 'utf8');
const SVG = new UploadImage(['M0 0 L10 0 L10 10 Z', 'M20 0 L30 0 L30 10 Z'], 'data:image/svg+xml;base64,PHN2Zy8+', 'logo');

// The demo clock with an icon drawn from a loaded SVG at its end, so that every part has
// something to change.
function demoStore() {
  const store = createProjectStore(projectFromFileText(DEMO));
  store.perform('addSvg', { upload: SVG });
  store.perform('addIcon', { kind: { type: 'logo', scale: 1, symbolBases: ['logo_1', 'logo_2'], paths: SVG.pathList, dataUrl: SVG.dataURL }, top: 400, left: 700 });
  return store;
}

const seven = findKindByType('IconSeven');
// Operation, its arguments over the demo store, and the parts its report names.
const CASES = [
  ['addIcon', { kind: seven, top: 10, left: 20, width: 50, height: 80 }, { icons: [9] }],
  ['moveIcon', { index: 0, top: 33, left: 44 }, { icons: [0] }],
  ['resizeIcon', { index: 1, top: 150, left: 240, width: 99, height: 140 }, { icons: [1] }],
  ['deleteIcon', { index: 0 }, { icons: [0], table: true }],
  ['assignPath', { pathId: 'Dig_1_A', com: 3, seg: 20 }, { table: true }],
  ['swapCells', { first: { com: 0, seg: 0 }, second: { com: 3, seg: 30 } }, { table: true }],
  ['clearCell', { com: 0, seg: 0 }, { table: true }],
  ['renameProject', { name: 'Kitchen timer' }, { projectName: true }],
  ['renameGroup', { index: 0, zone: 'HOURS' }, { icons: [0] }],
  ['renameSymbol', { index: 8, pathIndex: 1, symbol: 'LOGO_TAIL' }, { icons: [8] }],
  ['choosePart', (project) => ({ part: partsOfSeries(project.series).at(-1) }), { chips: true }],
  ['setCanvasSize', { width: 1234, height: 567 }, { canvasSize: true }],
  ['setConversion', { entry: 2, value: '7' }, { conversion: true }],
  ['addSvg', { upload: new UploadImage(['M1 1 L2 2 Z'], 'data:image/svg+xml;base64,PHN2ZyAvPg==', 'dot') }, { uploads: true }],
  ['removeSvg', { dataURL: SVG.dataURL }, { uploads: true, table: true, icons: [8] }],
  ['importPinConfig', { text: 'MCU:ZM32L051LD2AE(LQFP48)\nPD.7:LCD_SEG3\nPA.1:LCD_COM1' }, { pinConfigText: true, table: true, chips: true }],
];

test('every operation reports its parts; undo gives back the file text before, redo the one after', () => {
  for (const [name, args, parts] of CASES) {
    const store = demoStore();
    const reports = [];
    store.onChange((report) => reports.push(report));
    const before = projectFileText(store.project);
    const report = store.perform(name, typeof args === 'function' ? args(store.project) : args);
    assert.deepEqual(report, { operation: name, ...parts }, name);
    const after = projectFileText(store.project);
    assert.notEqual(after, before, `${name} changes the file`);
    assert.deepEqual(store.undo(), { operation: 'undo', ...parts }, name);
    assert.equal(projectFileText(store.project), before, `${name} undone`);
    assert.deepEqual(store.redo(), { operation: 'redo', ...parts }, name);
    assert.equal(projectFileText(store.project), after, `${name} redone`);
    assert.deepEqual(reports.map((r) => r.operation), [name, 'undo', 'redo']);
  }
});

test('an operation that changes nothing is no step; an unknown one is an error', () => {
  const store = demoStore();
  store.perform('renameProject', { name: 'marker' });
  const steps = [['moveIcon', { index: 0, top: 150, left: 80 }], ['deleteIcon', { index: 99 }],
    ['renameProject', { name: 'marker' }], ['assignPath', { pathId: 'Dig_1_A', com: 99, seg: 0 }]];
  for (const [name, args] of steps) assert.equal(store.perform(name, args), null, name);
  store.undo();
  assert.equal(store.canUndo(), true, 'only the two steps of demoStore are left');
  assert.throws(() => store.perform('format', {}), /no operation format/);
});

test('undoing a run of operations walks back through every state, redo forward again', () => {
  const store = demoStore();
  const texts = [projectFileText(store.project)];
  for (let k = 0; k < 120; k++) {
    store.perform('moveIcon', { index: k % 9, top: k, left: 2 * k });
    texts.push(projectFileText(store.project));
  }
  for (let k = texts.length - 2; k >= 0; k--) {
    store.undo();
    assert.equal(projectFileText(store.project), texts[k]);
  }
  store.undo();
  store.undo();
  assert.equal(store.canUndo(), false);
  for (let k = 0; k < 2; k++) store.redo();
  for (let k = 1; k < texts.length; k++) {
    store.redo();
    assert.equal(projectFileText(store.project), texts[k]);
  }
  assert.equal(store.canRedo(), false);
});

test('the history keeps its newest steps; a new operation drops what was undone', () => {
  const store = createProjectStore(startProject());
  for (let k = 0; k < HISTORY_STEPS + 50; k++) store.perform('renameProject', { name: 'name ' + k });
  let undone = 0;
  while (store.undo()) undone++;
  assert.equal(undone, HISTORY_STEPS);
  assert.equal(store.project.projectName, 'name 49');
  store.redo();
  store.perform('renameProject', { name: 'other' });
  assert.equal(store.canRedo(), false);
  assert.equal(store.redo(), null);
});

test('typing into one field is one step; another field or an undo starts the next', () => {
  const store = demoStore();
  for (const zone of ['H', 'HO', 'HOU']) store.perform('renameGroup', { index: 0, zone });
  for (const value of ['1', '12']) store.perform('setConversion', { entry: 0, value });
  store.perform('renameGroup', { index: 0, zone: 'HOUR' });
  store.undo();
  assert.equal(store.project.imageList[0].zone, 'HOU');
  store.undo();
  assert.equal(store.project.conversion[0], null);
  store.undo();
  assert.equal(store.project.imageList[0].zone, 'CLOCK');
});

test('a new or loaded project starts a fresh history; saving marks the state unchanged', () => {
  const store = demoStore();
  assert.equal(store.isModified(), true);
  store.markSaved();
  assert.equal(store.isModified(), false);
  store.perform('moveIcon', { index: 0, top: 1, left: 1 });
  assert.equal(store.isModified(), true);
  store.undo();
  assert.equal(store.isModified(), false, 'back at the saved state');
  store.undo();
  store.perform('renameProject', { name: 'branch' });
  store.undo();
  store.redo();
  assert.equal(store.isModified(), true, 'the saved state is gone from the history');
  const reports = [];
  store.onChange((report) => reports.push(report));
  store.replace(startProject());
  assert.deepEqual(reports, [{ operation: 'replace' }]);
  assert.equal(store.canUndo() || store.canRedo() || store.isModified(), false);
});

test('the project holds plain data only: its file text survives a copy through JSON', () => {
  const store = demoStore();
  const copy = JSON.parse(JSON.stringify(store.project.imageList));
  assert.deepEqual(copy, store.project.imageList);
  assert.equal(projectFileText(store.project), projectFileText({ ...store.project, imageList: copy }));
});
