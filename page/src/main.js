// The page's entry point: bundled into the one script the host serves as resource 1009.
// Layout: view/ holds what needs the browser (the DOM, the canvas, the libraries built on them);
// bridge/ is the page's one way to the host (host.js, with the carriers, needs the browser; the
// message list and its shapes are pure); every other folder (model/ with the project and its
// files, struct/, header/, db/, images/) is pure and runs in Node as well, for the command line
// and the tests.
// Only the library features the page uses beyond its ES2019 syntax: the whole core-js set costs
// about a third of the page's start-up and every supported engine has these natively anyway.
import 'core-js/stable/array/flat';
import 'core-js/stable/array/from';
import 'core-js/stable/array/includes';
import 'core-js/stable/object/from-entries';
import 'core-js/stable/string/includes';
import $ from './view/jquery-global.js';
import { MSG_WRONG_FILE_FORMAT } from './model/messages.js';
import { initCanvasWidget, getCanvas, canvasCreate, drawGrid } from './view/canvas.js';
import { initIconLibrary, dropImg, handleSVGFile, removeSVG, placeReadiedPicture } from './view/icons.js';
import { initConversionTable, showConversionTable } from './view/dataTable.js';
import { initSupportedChipsList, bindSeriesList } from './view/supportedChips.js';
import { showSegmentTable } from './view/tableEditing.js';
import { resetAll, showProjectName } from './view/project.js';
import { setButtonPictures } from './view/toolbar.js';
import { copyIcons, pasteIcons, bindPastePointer } from './view/clipboard.js';
import { deleteSelectedIcons, onSelectionMoved } from './view/iconTransform.js';
import { bindSelectionOfSeveral } from './view/selection.js';
import { openPinTableWiring } from './view/pinTableWiring.js';
import { bindWiringOverlay } from './view/wiringOverlay.js';
import { connectFileSaving } from './view/fileOffer.js';
import { connectSaveQuestion } from './view/saveQuestion.js';
import { connectMenuCommands } from './view/menuCommands.js';
import { connectRecentProjects } from './view/browser/recentProjects.js';
import { loadPickedFile } from './view/projectLoad.js';
import { applyCanvasSize, bindCanvasSizeFields, showCanvasSizeFields } from './view/canvasSize.js';
import { askProjectName, onZoneNameInput, onSymbolNameInput, bindNameFields } from './view/names.js';
import { attachFileButtons } from './view/fileButtons.js';
import { saveProject } from './view/projectSave.js';
import { exposeInspection } from './view/inspection.js';
import { connectProjectOpening } from './view/hostProject.js';
import { initEmulatorView, connectMirror } from './view/emulator/bridge.js';
import { connectBrowserWindow } from './view/browser/browserWindow.js';
import { setGroupWiring } from './view/canvasObjects.js';
import { wireIconGroup } from './view/iconEvents.js';
import { undo, redo, showHistoryButtons } from './view/historyButtons.js';
import { bindKeys } from './view/keys.js';
import { bindWheelZoom } from './view/zoom.js';
import { setFocusOrder } from './view/focusOrder.js';
import { connectHostWindow, noteProjectChange } from './view/hostWindow.js';

export const VERSION_TEXT = 'v1.05.0000';

// The canvas widget exists as soon as the script runs, and icons drawn on it answer the editor.
// Each panel follows the changes of the project from its own module (view/following.js).
initCanvasWidget();
setGroupWiring(wireIconGroup);

function attachHandlers() {
  $('#imgModifyProjName').on('click', askProjectName);
  $('#createCanvas').on('click', applyCanvasSize);
  $('#imgAddSVG').on('click', () => $('#loadSVG').trigger('click'));
  $('#loadSVG').on('change', (event) => {
    // A file that cannot be read is refused like any other unusable file.
    handleSVGFile(event.target.files[0]).catch(() => window.alert(MSG_WRONG_FILE_FORMAT)).finally(noteProjectChange);
  });
  $('#imgDeleteSVG').on('click', removeSVG);
  $('#showGrid').on('click', drawGrid);
  $('#imgLoadPinconfig').on('click', () => $('#loadPinconfig').trigger('click'));
  $('#imgDeleteIcon').on('click', deleteSelectedIcons);
  $('#imgCopy').on('click', copyIcons);
  $('#imgPaste').on('click', () => pasteIcons());
  $('#imgWireTable').on('click', openPinTableWiring);
  $('#imgUndo').on('click', undo);
  $('#imgRedo').on('click', redo);
  $('#imgCreateProject').on('click', () => resetAll());
  $('#info_zoneName').on('input', onZoneNameInput);
  $('#info_symbolName').on('input', onSymbolNameInput);
  bindNameFields();
  bindSeriesList(resetAll);
  bindCanvasSizeFields();
  attachFileButtons();
  initConversionTable();
  // The mode switch.
  initEmulatorView();

  const canvas = getCanvas();
  canvas.upperCanvasEl.addEventListener('dragover', (event) => event.preventDefault());
  canvas.upperCanvasEl.addEventListener('drop', (event) => {
    event.preventDefault();
    dropImg(event);
  });
  canvas.on('mouse:down', (event) => {
    if (!event.target) placeReadiedPicture(event.e);
  });
  canvas.on('object:modified', (event) => {
    if (event.target && event.target.type === 'activeSelection') onSelectionMoved();
  });
  bindSelectionOfSeveral();
  bindPastePointer();
  bindWiringOverlay();
  bindWheelZoom();
  bindKeys();
  // The browser's context menu has no place in the designer.
  document.addEventListener('contextmenu', (event) => event.preventDefault());
  // A drop the page does not take (a file from the desktop, a picture let go beside the canvas)
  // must neither open the file in place of the page nor write into a field.
  document.addEventListener('dragover', (event) => event.preventDefault());
  document.addEventListener('drop', (event) => event.preventDefault());
  // Each click on a file chooser clears it, so the same file can be chosen again.
  $('input[type=file]').on('click', function clearChooser() {
    this.value = '';
  });
}

// The page's project starts as the model makes it: the first series and its first part, the
// start canvas size, nothing placed.
function start() {
  showProjectName();
  showCanvasSizeFields();
  canvasCreate();
  attachHandlers();
  setButtonPictures();
  setFocusOrder();
  showHistoryButtons();
  initIconLibrary();
  initSupportedChipsList();
  showSegmentTable();
  showConversionTable();
  $('#versionCode').text(VERSION_TEXT);
  exposeInspection();
  connectHost();
}

// The page meets the host once it has started: what the host sent before waits until then.
function connectHost() {
  connectBrowserWindow();
  connectMirror();
  connectHostWindow(saveProject);
  connectFileSaving();
  connectSaveQuestion();
  connectMenuCommands();
  connectRecentProjects(loadPickedFile);
  connectProjectOpening();
}

if (document.readyState === 'complete') start();
else window.addEventListener('load', start);
