// "Load project": a .zlp file replaces the project. The file is read and checked completely,
// the project it gives is built apart from the page's, and only then takes its place: a file
// that is refused changes nothing. Unsaved changes are dealt with first (saveQuestion.js). The
// GTK window's program shows its chooser and hands the page the file (openProject, hostProject.js);
// the browser window opens it through the browser's file picker, which gives a file the page can
// write again; elsewhere the page's file input `loadProject` opens the browser's chooser.
import $ from './jquery-global.js';
import { project, store } from './projectState.js';
import { readProjectFile, ProjectFileError, PROJECT_EXTENSION } from '../model/projectFile.js';
import { loadTarget, loadedProject } from '../model/projectLoad.js';
import { lastExtension } from '../model/utils.js';
import { LIMITS, megabytes } from '../model/limits.js';
import {
  MSG_WRONG_FILE_FORMAT, MSG_PROJECT_UNREADABLE, MSG_PROJECT_UNCHANGED,
  msgProjectPartDamaged, msgProjectSeriesNotSupported, msgProjectTooLarge, msgProjectNotBuilt,
} from '../model/messages.js';
import { editorStore } from './editorState.js';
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
import { setProjectFile } from './projectSave.js';
import { hostCarrier, sendToHost } from '../bridge/host.js';
import { FILE_KINDS } from './fileOffer.js';
import { mayDiscardChanges } from './saveQuestion.js';
import { rememberRecentProject } from './browser/recentProjects.js';

function openPickerAvailable() {
  return hostCarrier() === 'websocket' && typeof window.showOpenFilePicker === 'function';
}

// Loads the file a picker gave; it becomes the project's file when the page took it.
export async function loadPickedFile(handle) {
  const loaded = await loadProject({ target: { files: [await handle.getFile()] } });
  if (loaded) {
    setProjectFile(handle);
    rememberRecentProject(handle);
  }
  return loaded;
}

async function openThroughPicker() {
  let handles;
  try {
    handles = await window.showOpenFilePicker({ types: FILE_KINDS.project, multiple: false });
  } catch (error) {
    if (error && error.name === 'AbortError') return;
    throw error;
  }
  await loadPickedFile(handles[0]);
}

// "Load project" (its button, Ctrl+O, the File menu): `recent`, the project chosen in the GTK
// window's Open Recent. The chooser asks once unsaved changes are dealt with.
export async function openProject({ recent = false } = {}) {
  if (!(await mayDiscardChanges('open'))) return;
  if (hostCarrier() === 'webkit') sendToHost('openFile', { recent });
  else if (openPickerAvailable()) await openThroughPicker();
  else $('#loadProject').trigger('click');
}

// The "Load project" button; `recent`: the GTK window's Open Recent.
export function onLoadProjectClick({ recent = false } = {}) {
  openProject({ recent }).catch((error) => window.alert(MSG_PROJECT_UNREADABLE + '\n\n' + error.message));
}

// The change handler of the chooser `loadProject`: true when the project was loaded. A project
// from the browser's chooser has no file the page can write again.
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
  setProjectFile(null);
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
    editorStore.act('clearSelection');
    clearInfoPanel();
    drawAllIcons();
  }
  // Coloured before the one render (drawing the grid renders), so that each icon's picture is
  // made once.
  recolourAllByAssignment();
  drawGrid();
  showProjectPanels();
}
