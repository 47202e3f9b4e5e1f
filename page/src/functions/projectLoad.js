// "Load project": a .zlp file replaces the project. The file is read and checked completely
// first; a file that is refused changes nothing.
import $ from '../jquery-global.js';
import { project, clearSelection } from '../state.js';
import SupportedProj from '../db/SupportedProj.js';
import UploadImage from '../struct/UploadImage.js';
import { readProjectFile, ProjectFileError, PROJECT_EXTENSION } from './projectFile.js';
import { fitsGrid } from './tableMarkup.js';
import { parseSeriesComSegCount } from './chipTables.js';
import { seriesForLoad } from './loadSeries.js';
import {
  parseSeriesList, selectedSeries, selectSeriesFromLoad, resetSupportedChipsList,
} from './supportedChips.js';
import { initIconLibrary, addLibraryPicture, isDrawablePathData } from './icons.js';
import { canvasCreate, drawGrid, renderCanvas } from './canvas.js';
import { drawImg } from './drawImg.js';
import { replaceTable } from './tableFromFile.js';
import { recolourAllByAssignment } from './colouring.js';
import { setAllInputData } from './dataTable.js';
import { handlePinConfig } from './pinConfig.js';
import { setButtonPictures } from './toolbar.js';
import { clearInfoPanel } from './infoPanel.js';
import { lastExtension } from './utils.js';
import { readFileText } from './fileRead.js';
import {
  MSG_CONFIRM_LOAD_PROJECT, MSG_WRONG_FILE_FORMAT, MSG_PROJECT_UNREADABLE, MSG_PROJECT_UNCHANGED,
  msgProjectPartDamaged, msgProjectTableWrongGrid, msgProjectSeriesNotSupported,
} from './messages.js';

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

// What the page itself must check before anything changes: the series the project will belong
// to, its table against that series' grid, and the SVG outlines against the canvas.
function checkAgainstPage(loaded) {
  const target = seriesForLoad(loaded.part, parseSeriesList(), selectedSeries());
  target.counts = parseSeriesComSegCount(target.series, SupportedProj);
  if (loaded.table && !fitsGrid(loaded.table, target.counts)) {
    throw new ProjectFileError(msgProjectTableWrongGrid(target.series, target.counts));
  }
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
  restore(loaded, target);
  if (target.unsupported !== null) window.alert(msgProjectSeriesNotSupported(target.unsupported, target.series));
  return true;
}

function restoreUploads(uploads) {
  // Pictures of the SVGs of the project before are gone with the library; so are their records.
  project.uploadImageList = (uploads || []).map((svg) => new UploadImage(svg.pathList, svg.dataURL, svg.name));
  for (const svg of project.uploadImageList) addLibraryPicture(svg.dataURL, svg.name);
}

function restoreIcons(icons, canvasSize) {
  if (canvasSize) {
    $('#canvasWidth').val(canvasSize.width);
    $('#canvasHeight').val(canvasSize.height);
  }
  canvasCreate();
  clearSelection();
  clearInfoPanel();
  project.imageList = [];
  // A record without a picture becomes a placeholder, so later icons keep their indices.
  for (const icon of icons) drawImg(icon.dataUrl, icon.top, icon.left, icon.width, icon.height, icon.zone);
}

function restoreChips(part, pinConfigPart) {
  if (!part) {
    resetSupportedChipsList();
  } else {
    selectSeriesFromLoad(part.projName, part.pid);
  }
  // The part named by the pin configuration is what the label showed when the project was saved.
  if (pinConfigPart !== null) $('#PID').text(pinConfigPart);
}

function restore(loaded, target) {
  setButtonPictures();
  initIconLibrary();
  restoreUploads(loaded.uploads);
  if (loaded.icons) restoreIcons(loaded.icons, loaded.canvasSize);
  drawGrid();
  if (loaded.table) {
    replaceTable(loaded.table);
    recolourAllByAssignment();
  }
  if (loaded.conversion) setAllInputData(loaded.conversion, target.counts);
  let pinConfigPart = null;
  if (loaded.pinConfigText !== null) pinConfigPart = handlePinConfig(loaded.pinConfigText);
  else project.pinConfigText = null;
  if (loaded.projectName !== null) $('#projectName').text(loaded.projectName);
  if (target.unsupported === null) restoreChips(loaded.part, pinConfigPart);
  renderCanvas();
}
