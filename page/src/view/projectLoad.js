// "Load project": a .zlp file replaces the project. The file is read and checked completely,
// the project it gives is built apart from the page's, and only then takes its place: a file
// that is refused changes nothing.
import $ from './jquery-global.js';
import { project, currentProject, replaceProject } from '../model/project.js';
import { readProjectFile, ProjectFileError, PROJECT_EXTENSION } from '../model/projectFile.js';
import { loadTarget, loadedProject } from '../model/projectLoad.js';
import { lastExtension } from '../model/utils.js';
import {
  MSG_CONFIRM_LOAD_PROJECT, MSG_WRONG_FILE_FORMAT, MSG_PROJECT_UNREADABLE, MSG_PROJECT_UNCHANGED,
  msgProjectPartDamaged, msgProjectSeriesNotSupported,
} from '../model/messages.js';
import { clearSelection } from './editor.js';
import { showIconLibrary, isDrawablePathData } from './icons.js';
import { getCanvas, canvasCreate, drawGrid, renderCanvas } from './canvas.js';
import { buildIcon } from './drawImg.js';
import { recolourAllByAssignment } from './colouring.js';
import { setButtonPictures } from './toolbar.js';
import { clearInfoPanel } from './infoPanel.js';
import { showProjectPanels } from './project.js';
import { readFileText } from './fileRead.js';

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
  let text;
  try {
    text = await readFileText(file);
  } catch (error) {
    window.alert(MSG_PROJECT_UNREADABLE + ' ' + MSG_PROJECT_UNCHANGED);
    return false;
  }
  return loadFromContents(text);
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

// Restores a project from file text; true when it was loaded.
export function loadFromContents(text) {
  let loaded;
  let target;
  try {
    loaded = readProjectFile(text);
    target = checkAgainstPage(loaded);
  } catch (error) {
    if (!(error instanceof ProjectFileError)) throw error;
    window.alert(error.message + ' ' + MSG_PROJECT_UNCHANGED);
    return false;
  }
  putInPlace(loadedProject(loaded, target, currentProject(), buildIcon), loaded.icons !== null);
  if (target.unsupported !== null) window.alert(msgProjectSeriesNotSupported(target.unsupported, target.series));
  return true;
}

// The built project becomes the page's and is shown; `newIcons` says whether it has icons of
// its own (its canvas is then made anew for them).
function putInPlace(next, newIcons) {
  setButtonPictures();
  replaceProject(next);
  showIconLibrary();
  if (newIcons) {
    canvasCreate();
    clearSelection();
    clearInfoPanel();
    for (const icon of project.imageList) getCanvas().add(icon.group);
  }
  drawGrid();
  recolourAllByAssignment();
  showProjectPanels();
  renderCanvas();
}
