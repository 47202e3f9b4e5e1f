// The three faces of the page: Create Mode, the emulator view (the design lit by the target) and
// the lost view (the "Connection Lost." message in place of the canvas).
import { editorStore } from '../editorState.js';
import { getCanvas, renderCanvas } from '../canvas.js';
import { setIconsInteractive, iconGroups } from '../canvasObjects.js';
import { recolourAllByAssignment } from '../colouring.js';
import { drawRegisterTextWhole, forgetDrawnText } from './registerDrawing.js';
import { forgetBoxes } from './regionRender.js';

const CREATE = 0;
const EMULATOR = 1;
const LOST = 2;

// Element id → shown in [Create Mode, emulator view, lost view].
const VISIBILITY = [
  ['canvasDiv', [true, true, false]],
  ['connLostMSG', [false, false, true]],
  ['table', [true, false, false]],
  ['table_note', [true, false, false]],
  ['toolbarProject', [true, false, false]],
  ['toolbarCanvas', [true, false, false]],
  ['canvasSetting', [true, false, false]],
  ['SVGSetting', [true, false, false]],
  ['seriesList', [true, false, false]],
  ['PIDList', [true, false, false]],
  ['info', [true, false, false]],
  ['fps', [false, true, false]],
];

let shownView = CREATE;

function showView(view) {
  shownView = view;
  for (const [id, shown] of VISIBILITY) {
    const element = document.getElementById(id);
    if (element) element.classList.toggle('hide', !shown[view]);
  }
}

// Nothing can be picked, moved or nudged while the target is shown: the selection goes (its
// handles with it) and icons stop answering the mouse.
export function stopEditing() {
  // Deselecting runs the icon's own deselection (colours, cell marks, panel) and renders.
  getCanvas().discardActiveObject();
  editorStore.act('clearSelection');
  setIconsInteractive(false);
}

// While the target is mirrored, icons are drawn straight, so that a redraw of a part of the
// canvas draws them as a whole redraw does; in the editor each is drawn from its cached picture.
function drawIconsStraight(straight) {
  for (const group of iconGroups()) {
    group.objectCaching = !straight;
    group.dirty = true;
  }
}

export function isEmulatorViewShown() {
  return shownView === EMULATOR;
}

// Entering the emulator view draws the register text at once, whole: WebKit does not put a canvas
// that was hidden back on the screen until it is drawn again, so a board that comes back with its
// display unchanged would otherwise leave the pane blank. Already there, nothing happens.
export function switchToEmulatorMode() {
  if (shownView === EMULATOR) return;
  showView(EMULATOR);
  stopEditing();
  drawIconsStraight(true);
  forgetBoxes();
  drawRegisterTextWhole();
}

// The lost view; named after the bridge element whose "disconnect" brings it. The canvas keeps
// its last colours for when the connection returns.
export function connLost() {
  if (shownView === LOST) return;
  showView(LOST);
  forgetDrawnText();
}

export function switchToCreateViewMode() {
  showView(CREATE);
  // Grid lines are no icons: they stay unselectable.
  setIconsInteractive(true);
  forgetDrawnText();
  drawIconsStraight(false);
  recolourAllByAssignment();
  renderCanvas();
}
