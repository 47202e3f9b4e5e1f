// The three faces of the page: Create Mode, the emulator view (the design lit by the target) and
// the lost view (the "Connection Lost." message in place of the canvas).
import { project } from '../../model/project.js';
import { clearSelection } from '../editor.js';
import { getCanvas, renderCanvas } from '../canvas.js';
import { setIconsInteractive } from '../drawImg.js';
import { recolourAllByAssignment } from '../colouring.js';
import { startRefreshTimer, stopRefreshTimer } from './refreshTimer.js';
import { drawIconsFromCache } from './iconCaching.js';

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

function showView(view) {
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
  clearSelection();
  setIconsInteractive(false);
}

export function switchToEmulatorMode() {
  showView(EMULATOR);
  stopEditing();
  startRefreshTimer();
}

// The lost view; named after the bridge element whose "disconnect" brings it. The canvas keeps
// its last colours for when the connection returns.
export function connLost() {
  showView(LOST);
  stopRefreshTimer();
  // WebKit does not put a canvas that was hidden back on the screen until it is drawn again, and
  // a board that comes back with its display unchanged would otherwise leave the pane blank: the
  // first tick after the return draws, whatever the register text is then.
  project.lastRegisterText = null;
}

export function switchToCreateViewMode() {
  showView(CREATE);
  // Grid lines are no icons: they stay unselectable.
  setIconsInteractive(true);
  stopRefreshTimer();
  // The next visit draws on its first tick, whatever the register text is then.
  project.lastRegisterText = null;
  drawIconsFromCache(project.imageList);
  recolourAllByAssignment();
  renderCanvas();
}
