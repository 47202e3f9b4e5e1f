// A window onto the page's state for automation (tests, benchmarks): the handle itself cannot be
// replaced. The page never reads it. `project` is the project as the page shows it: the model's
// records with their drawings beside them (each icon's `group`, each path's `drawing` and drawn
// `fill`) and the register text last drawn; `store` is the project's store itself; `editor` is
// the editor's state under the names automation knows, `editorStore` the editor's store itself.
import { project, store } from './projectState.js';
import { editorStore } from './editorState.js';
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

// A library picture given as its <img> or as its data URL.
function pictureKey(picture) {
  if (picture && typeof picture === 'object') return picture.zelDataUrl;
  return picture ?? null;
}

// Each write runs the editor action a user's gesture runs.
const editorHandle = Object.freeze({
  get selectedIconIndex() { return editorStore.state.selectedIconIndex; },
  set selectedIconIndex(index) { editorStore.act(index === null ? 'clearSelection' : 'selectIcon', { index }); },
  get selectedPathIndex() { return editorStore.state.selectedPathIndex; },
  set selectedPathIndex(pathIndex) {
    editorStore.act('pickPath', { index: editorStore.state.selectedIconIndex, pathIndex });
  },
  get clipboard() { return editorStore.state.clipboard; },
  get selectedThumbnail() { return editorStore.state.pressedPicture; },
  get dragOffset() { return editorStore.state.dragOffset; },
  set dragOffset(offset) {
    if (offset === null) editorStore.act('releasePicture');
    else editorStore.act('pressPicture', { dataUrl: editorStore.state.pressedPicture, offset });
  },
  get draggedThumbnail() { return editorStore.state.draggedPicture; },
  set draggedThumbnail(picture) {
    const dataUrl = pictureKey(picture);
    editorStore.act(dataUrl === null ? 'endPictureDrag' : 'startPictureDrag', { dataUrl });
  },
  get placingDataUrl() { return editorStore.state.placingPicture; },
  set placingDataUrl(picture) {
    const dataUrl = pictureKey(picture);
    editorStore.act(dataUrl === null ? 'stopPlacing' : 'startPlacing', { dataUrl });
  },
  get draggedCell() { return editorStore.state.draggedCell; },
  set draggedCell(place) { editorStore.act(place === null ? 'endCellDrag' : 'startCellDrag', { place }); },
});

export function exposeInspection() {
  Object.defineProperty(window, 'zelPage', {
    value: Object.freeze({
      get project() { return shownProject(); },
      get store() { return store; },
      get editor() { return editorHandle; },
      get editorStore() { return editorStore; },
      get canvas() { return getCanvas(); },
    }),
    enumerable: false,
  });
}
