// A window onto the page's state for automation (tests, benchmarks): the handle itself cannot be
// replaced. The page never reads it. `project` is the project as the page shows it: the model's
// records with their drawings beside them (each icon's `group`, each path's `drawing` and drawn
// `fill`) and the register text last drawn; `store` is the project's store itself.
import { project, store } from './projectState.js';
import { editor } from './editor.js';
import { getCanvas } from './canvas.js';
import { groupOf, drawingOfPath } from './canvasObjects.js';
import { lastDrawnText } from './emulator/registerDrawing.js';

function shownPath(path) {
  const drawing = drawingOfPath(path.uuid);
  return { ...path, drawing, fill: drawing ? drawing.fill : undefined };
}

function shownProject() {
  const imageList = project.imageList.map((icon, index) => {
    const shown = { ...icon, pathList: icon.pathList.map(shownPath) };
    Object.defineProperty(shown, 'group', { value: groupOf(index), enumerable: false });
    return shown;
  });
  return { ...project, imageList, lastRegisterText: lastDrawnText() };
}

export function exposeInspection() {
  Object.defineProperty(window, 'zelPage', {
    value: Object.freeze({
      get project() { return shownProject(); },
      get store() { return store; },
      get editor() { return editor; },
      get canvas() { return getCanvas(); },
    }),
    enumerable: false,
  });
}
