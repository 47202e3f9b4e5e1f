// The designer's keys. Arrow keys nudge the selected icons wherever the focus is (never the caret
// or the page); the editing keys act on the canvas unless a text field would take them itself.
//   arrows (Shift: 10 px)      nudge the selected icons
//   Delete                     delete the selected icons
//   Escape                     clear the selection, the picked cell and a picture readied to place
//   Ctrl+C, Ctrl+V, Ctrl+D     copy, paste (at the pointer when it is over the canvas), duplicate
//   Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y   undo, redo
//   Ctrl+N, Ctrl+O, Ctrl+S, Ctrl+Shift+S   New, Load, Save, Save As
//   Ctrl+plus, Ctrl+minus, Ctrl+0  zoom in, zoom out, fit the glass in the pane
// In the GTK window the File menu's keys reach the menu first, which runs the same routes.
import { isEmulatorMode } from './board.js';
import { isArrowKey, adjustIconPosByKey, deleteSelectedIcons } from './iconTransform.js';
import { undo, redo } from './historyButtons.js';
import { resetAll } from './project.js';
import { onLoadProjectClick } from './projectLoad.js';
import { saveProject } from './projectSave.js';
import { clearCanvasSelection } from './selection.js';
import { copyIcons, pasteIcons, duplicateIcons, pointerOnCanvas } from './clipboard.js';
import { zoomBy, fitGlass, ZOOM_STEP } from './zoom.js';
import { isPageBlocked } from './browser/pageLayer.js';

const SHIFT_STEP = 10;

// A field that has its own use for Delete and Ctrl+Z.
function typingInto(target) {
  if (!target || !target.tagName) return false;
  if (target.isContentEditable || target.tagName === 'TEXTAREA') return true;
  return target.tagName === 'INPUT' && !['checkbox', 'radio', 'button', 'file', 'color'].includes(target.type);
}

// Ctrl + key → what it does; in Create Mode only, but zooming. Keys a text field has its own
// use for (undo, redo, copy, paste) are left to the field.
const CONTROL_KEYS = {
  z: (event) => (event.shiftKey ? redo() : undo()),
  y: () => redo(),
  c: () => copyIcons(),
  v: () => pasteIcons({ at: pointerOnCanvas() }),
  d: () => duplicateIcons(),
  n: () => resetAll(),
  o: () => onLoadProjectClick(),
  s: (event) => saveProject({ saveAs: event.shiftKey }),
};
const FIELD_KEYS = ['z', 'y', 'c', 'v'];
const ZOOM_KEYS = {
  '+': () => zoomBy(ZOOM_STEP),
  '=': () => zoomBy(ZOOM_STEP),
  '-': () => zoomBy(1 / ZOOM_STEP),
  0: () => fitGlass(),
};

function onControlKey(event) {
  const key = event.key.length === 1 ? event.key.toLowerCase() : event.key;
  const zoom = ZOOM_KEYS[key];
  if (zoom) {
    event.preventDefault();
    zoom();
    return;
  }
  const action = CONTROL_KEYS[key];
  if (!action || isEmulatorMode()) return;
  if (FIELD_KEYS.includes(key) && typingInto(event.target)) return;
  event.preventDefault();
  action(event);
}

function onKey(event) {
  // A dialog or notice over the page takes the keys; the designer under it rests.
  if (isPageBlocked()) return;
  if (event.ctrlKey || event.metaKey) {
    if (!event.altKey) onControlKey(event);
    return;
  }
  if (isArrowKey(event.keyCode)) {
    event.preventDefault();
    if (!isEmulatorMode()) adjustIconPosByKey(event.keyCode, event.shiftKey ? SHIFT_STEP : 1);
    return;
  }
  if (isEmulatorMode() || typingInto(event.target)) return;
  if (event.key === 'Delete') {
    event.preventDefault();
    deleteSelectedIcons();
  } else if (event.key === 'Escape') {
    clearCanvasSelection();
  }
}

export function bindKeys() {
  document.addEventListener('keydown', onKey, true);
}
