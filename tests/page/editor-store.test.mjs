// The editor's store without a page: each named action from a given state gives the fields it
// should and reports exactly the fields that changed, to their listeners only; an action that
// changes nothing reports nothing; the state is never written but by an action.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createEditorStore, EDITOR_START, EDITOR_ACTIONS, hasPickedPath } from '../../page/src/model/editorStore.js';

const PICTURE = 'data:image/svg+xml;base64,PHN2Zy8+';
const OTHER = 'data:image/png;base64,AAAA';
const CLIP = { icons: [{ type: 'IconSeven', top: 10, left: 20 }], box: { left: 20, top: 10, right: 60, bottom: 70 } };
const PICKED = { selectedIconIndex: 2, selectedPathIndex: 5 };

// [what, state before (over the start), action, arguments, fields after, fields reported]
const CASES = [
  ['selecting another icon drops the path picked on the first', PICKED, 'selectIcon', { index: 3 },
    { selectedIconIndex: 3, selectedPathIndex: null }, ['selectedIconIndex', 'selectedPathIndex']],
  ['selecting the selected icon again keeps its picked path', PICKED, 'selectIcon', { index: 2 }, PICKED, null],
  ['picking a path selects its icon', {}, 'pickPath', { index: 1, pathIndex: 0 },
    { selectedIconIndex: 1, selectedPathIndex: 0 }, ['selectedIconIndex', 'selectedPathIndex']],
  ['picking another path of the same icon', PICKED, 'pickPath', { index: 2, pathIndex: 0 },
    { selectedIconIndex: 2, selectedPathIndex: 0 }, ['selectedPathIndex']],
  ['clearing the selection', PICKED, 'clearSelection', {},
    { selectedIconIndex: null, selectedPathIndex: null }, ['selectedIconIndex', 'selectedPathIndex']],
  ['clearing no selection', {}, 'clearSelection', {}, {}, null],
  ['copying fills the clipboard, no paste yet', {}, 'copyIcons', CLIP, { clipboard: { ...CLIP, pastes: 0 } }, ['clipboard']],
  ['a paste counts on', { clipboard: { ...CLIP, pastes: 2 } }, 'notePaste', {}, { clipboard: { ...CLIP, pastes: 3 } }, ['clipboard']],
  ['a paste with nothing copied', {}, 'notePaste', {}, { clipboard: null }, null],
  ['copying nothing empties the clipboard', { clipboard: { ...CLIP, pastes: 1 } }, 'emptyClipboard', {}, { clipboard: null }, ['clipboard']],
  ['pressing a picture: its data URL and where it was pressed', {}, 'pressPicture', { dataUrl: PICTURE, offset: { x: 3, y: 4 } },
    { pressedPicture: PICTURE, dragOffset: { x: 3, y: 4 } }, ['pressedPicture', 'dragOffset']],
  ['releasing the pressed picture', { pressedPicture: PICTURE, dragOffset: { x: 3, y: 4 } }, 'releasePicture', {},
    { pressedPicture: null, dragOffset: null }, ['pressedPicture', 'dragOffset']],
  ['dragging a picture', {}, 'startPictureDrag', { dataUrl: PICTURE }, { draggedPicture: PICTURE }, ['draggedPicture']],
  ['the drag ends', { draggedPicture: PICTURE }, 'endPictureDrag', {}, { draggedPicture: null }, ['draggedPicture']],
  ['readying another picture to place', { placingPicture: PICTURE }, 'startPlacing', { dataUrl: OTHER },
    { placingPicture: OTHER }, ['placingPicture']],
  ['readying the same picture again', { placingPicture: PICTURE }, 'startPlacing', { dataUrl: PICTURE }, { placingPicture: PICTURE }, null],
  ['placed', { placingPicture: PICTURE }, 'stopPlacing', {}, { placingPicture: null }, ['placingPicture']],
  ['dragging a cell keeps its place only', {}, 'startCellDrag', { place: { com: 1, seg: 7, extra: true } },
    { draggedCell: { com: 1, seg: 7 } }, ['draggedCell']],
  ['the cell drag ends', { draggedCell: { com: 1, seg: 7 } }, 'endCellDrag', {}, { draggedCell: null }, ['draggedCell']],
];

test('each editor action sets its fields and reports the fields it changed', () => {
  for (const [what, before, name, args, after, changed] of CASES) {
    const store = createEditorStore({ ...EDITOR_START, ...before });
    const reports = [];
    store.subscribe(null, (report, state) => reports.push({ report, state }));
    const report = store.act(name, args);
    assert.deepEqual(store.state, { ...EDITOR_START, ...before, ...after }, what);
    if (changed === null) {
      assert.equal(report, null, what);
      assert.deepEqual(reports, [], what);
    } else {
      assert.deepEqual(report, { action: name, changed }, what);
      assert.deepEqual(reports, [{ report, state: store.state }], what);
    }
  }
});

test('every action has a case', () => {
  const covered = new Set(CASES.map(([, , name]) => name));
  assert.deepEqual(Object.keys(EDITOR_ACTIONS).filter((name) => !covered.has(name)), []);
});

test('a listener hears the changes of the fields it follows, until it stops', () => {
  const store = createEditorStore();
  const heard = { selection: [], pictures: [], all: [] };
  const stopSelection = store.subscribe(['selectedIconIndex', 'selectedPathIndex'], (report) => heard.selection.push(report.action));
  store.subscribe(['pressedPicture', 'placingPicture'], (report) => heard.pictures.push(report.action));
  store.subscribe(null, (report) => heard.all.push(report.action));
  store.act('pickPath', { index: 0, pathIndex: 1 });
  store.act('startPlacing', { dataUrl: PICTURE });
  store.act('startCellDrag', { place: { com: 0, seg: 0 } });
  store.act('clearSelection');
  stopSelection();
  store.act('selectIcon', { index: 4 });
  store.act('pressPicture', { dataUrl: PICTURE, offset: { x: 0, y: 0 } });
  assert.deepEqual(heard, {
    selection: ['pickPath', 'clearSelection'],
    pictures: ['startPlacing', 'pressPicture'],
    all: ['pickPath', 'startPlacing', 'startCellDrag', 'clearSelection', 'selectIcon', 'pressPicture'],
  });
});

test('the state changes only through actions: records are frozen, a copied icon is the copy\'s own', () => {
  const store = createEditorStore();
  const icons = [{ type: 'IconSeven', top: 1, left: 2 }];
  store.act('copyIcons', { icons, box: { left: 2, top: 1, right: 3, bottom: 4 } });
  icons[0].top = 99;
  const { state } = store;
  assert.equal(state.clipboard.icons[0].top, 1);
  assert.throws(() => { state.selectedIconIndex = 1; }, TypeError);
  assert.throws(() => { state.clipboard.pastes = 5; }, TypeError);
  assert.throws(() => { state.clipboard.icons[0].left = 5; }, TypeError);
  assert.throws(() => store.act('selectEverything'), /no editor action selectEverything/);
  assert.equal(store.state, state);
});

test('a path is picked only with its icon', () => {
  for (const [selection, picked] of [
    [{ selectedIconIndex: null, selectedPathIndex: null }, false],
    [{ selectedIconIndex: 0, selectedPathIndex: null }, false],
    [{ selectedIconIndex: 0, selectedPathIndex: 0 }, true],
  ]) {
    assert.equal(hasPickedPath({ ...EDITOR_START, ...selection }), picked, JSON.stringify(selection));
  }
});
