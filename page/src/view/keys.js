// The designer's keys. Arrow keys nudge the selected icon wherever the focus is (never the caret
// or the page); the editing keys act on the canvas unless a text field would take them itself.
//   arrows (Shift: 10 px)      nudge the selected icon
//   Delete                     delete the selected icon
//   Escape                     clear the selection and the picked cell
//   Ctrl+Z, Ctrl+Shift+Z, Ctrl+Y   undo, redo
//   Ctrl+N, Ctrl+O, Ctrl+S     New, Load, Save
//   Ctrl+plus, Ctrl+minus, Ctrl+0  zoom in, zoom out, fit the glass in the pane
import { isEmulatorMode } from './board.js';
import { isArrowKey, adjustIconPosByKey } from './iconTransform.js';
import { deleteSelectedIcon } from './toolbar.js';
import { undo, redo } from './historyButtons.js';
import { resetAll } from './project.js';
import { onLoadProjectClick } from './projectLoad.js';
import { saveProject } from './projectSave.js';
import { clearCanvasSelection } from './selection.js';
import { zoomBy, fitGlass, ZOOM_STEP } from './zoom.js';
import { isPageBlocked } from './browser/pageLayer.js';

const SHIFT_STEP = 10;

// A field that has its own use for Delete and Ctrl+Z.
function typingInto(target) {
  if (!target || !target.tagName) return false;
  if (target.isContentEditable || target.tagName === 'TEXTAREA') return true;
  return target.tagName === 'INPUT' && !['checkbox', 'radio', 'button', 'file', 'color'].includes(target.type);
}

// Ctrl + key → what it does; in Create Mode only, but zooming.
const CONTROL_KEYS = {
  z: (event) => (event.shiftKey ? redo() : undo()),
  y: () => redo(),
  n: () => resetAll(),
  o: () => onLoadProjectClick(),
  s: () => saveProject(),
};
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
  if ((key === 'z' || key === 'y') && typingInto(event.target)) return;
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
    deleteSelectedIcon();
  } else if (event.key === 'Escape') {
    clearCanvasSelection();
  }
}

export function bindKeys() {
  document.addEventListener('keydown', onKey, true);
}
