// "Load project": a .zlp file replaces the project. The file is read and checked completely,
// the project it gives is built apart from the page's, and only then takes its place: a file
// that is refused changes nothing.
import $ from './jquery-global.js';
import { project, store } from './projectState.js';
import { readProjectFile, ProjectFileError, PROJECT_EXTENSION } from '../model/projectFile.js';
import { loadTarget, loadedProject } from '../model/projectLoad.js';
import { lastExtension } from '../model/utils.js';
import { LIMITS, megabytes } from '../model/limits.js';
import {
  MSG_CONFIRM_LOAD_PROJECT, MSG_WRONG_FILE_FORMAT, MSG_PROJECT_UNREADABLE, MSG_PROJECT_UNCHANGED,
  msgProjectPartDamaged, msgProjectSeriesNotSupported, msgProjectTooLarge, msgProjectNotBuilt,
} from '../model/messages.js';
import { clearSelection } from './editor.js';
import { showIconLibrary } from './icons.js';
import { isDrawablePathData } from './svgFile.js';
import { canvasCreate, drawGrid, renderCanvas } from './canvas.js';
import { drawAllIcons } from './canvasObjects.js';
import { recolourAllByAssignment } from './colouring.js';
import { rememberSelection } from './selection.js';
import { setButtonPictures } from './toolbar.js';
import { clearInfoPanel } from './infoPanel.js';
import { showProjectPanels } from './project.js';
import { readFileText } from './fileRead.js';
import { markProjectSaved } from './hostWindow.js';
import { forgetProjectFile } from './projectSave.js';

// "Load project" button: after the user agrees, the chooser `loadProject` opens.
export function onLoadProjectClick() {
  if (window.confirm(MSG_CONFIRM_LOAD_PROJECT)) $('#loadProject').trigger('click');
}

// The change handler of the chooser `loadProject`.
export async function loadProject(event) {
  const file = event.target.files[0];
  if (!file) return false;
  if (lastExtension(file.name) !== PROJECT_EXTENSION) {
    window.alert(MSG_WRONG_FILE_FORMAT);
    return false;
  }
  if (file.size > LIMITS.projectFileBytes) {
    return refuse(msgProjectTooLarge(megabytes(file.size), megabytes(LIMITS.projectFileBytes)));
  }
  let text;
  try {
    text = await readFileText(file);
  } catch (error) {
    return refuse(MSG_PROJECT_UNREADABLE);
  }
  return loadFromContents(text);
}

function refuse(message) {
  window.alert(message + ' ' + MSG_PROJECT_UNCHANGED);
  return false;
}

// What the page must check before anything changes: the series the project will belong to and
// its table against that series' grid, and the SVG outlines against the canvas.
function checkAgainstPage(loaded) {
  const target = loadTarget(loaded, project.series);
  if (loaded.uploads && !loaded.uploads.every((svg) => svg.pathList.every(isDrawablePathData))) {
    throw new ProjectFileError(msgProjectPartDamaged('list of SVG files'));
  }
  return target;
}

// Restores a project from file text; true when it was loaded. All or nothing: the file is
// checked completely, the project it gives is built apart, and the page's project stays in place
// until the new one is; should anything fail on the way, even what no check foresaw, the page's
// project is left, or put back, as it was.
export function loadFromContents(text) {
  let loaded;
  let target;
  let next;
  try {
    loaded = readProjectFile(text);
    target = checkAgainstPage(loaded);
    next = loadedProject(loaded, target, project);
  } catch (error) {
    return refuse(error instanceof ProjectFileError ? error.message : msgProjectNotBuilt(error));
  }
  const previous = store.snapshot();
  const restoreSelection = rememberSelection();
  try {
    putInPlace(next, loaded.icons !== null);
  } catch (error) {
    putInPlace(previous.project, true);
    store.restore(previous);
    restoreSelection();
    renderCanvas();
    return refuse(msgProjectNotBuilt(error));
  }
  forgetProjectFile();
  markProjectSaved();
  if (target.unsupported !== null) window.alert(msgProjectSeriesNotSupported(target.unsupported, target.series));
  return true;
}

// The built project becomes the page's and is shown; `newIcons` says whether it has icons of
// its own (its canvas is then made anew for them).
function putInPlace(next, newIcons) {
  setButtonPictures();
  store.replace(next);
  showIconLibrary();
  if (newIcons) {
    canvasCreate();
    clearSelection();
    clearInfoPanel();
    drawAllIcons();
  }
  // Coloured before the one render (drawing the grid renders), so that each icon's picture is
  // made once.
  recolourAllByAssignment();
  drawGrid();
  showProjectPanels();
}
