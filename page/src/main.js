// The page's entry point: bundled into the one script the host serves as resource 1009.
// Only the library features the page uses beyond its ES2019 syntax: the whole core-js set costs
// about a third of the page's start-up and every supported engine has these natively anyway.
import 'core-js/stable/array/flat';
import 'core-js/stable/array/from';
import 'core-js/stable/array/includes';
import 'core-js/stable/object/from-entries';
import 'core-js/stable/string/includes';
import $ from './jquery-global.js';
import { initCanvasWidget, getCanvas, canvasCreate, drawGrid } from './functions/canvas.js';
import { initIconLibrary, dropImg, handleSVGFile, removeSVG } from './functions/icons.js';
import { initConversionTable } from './functions/dataTable.js';
import { initSupportedChipsList, bindSeriesList } from './functions/supportedChips.js';
import { rebuildTables } from './functions/segmentTable.js';
import { resetAll } from './functions/project.js';
import { setButtonPictures, copyIcon, pasteIcon, deleteSelectedIcon } from './functions/toolbar.js';
import { applyCanvasSize } from './functions/canvasSize.js';
import { askProjectName, onZoneNameInput, onSymbolNameInput } from './functions/names.js';
import { isArrowKey, adjustIconPosByKey } from './functions/iconTransform.js';
import { attachFileButtons } from './functions/fileButtons.js';
import { exposeInspection } from './inspection.js';
import { exposeProjectOpening } from './hostProject.js';
import { initEmulatorView } from './functions/emulator/bridge.js';
import { MSG_WRONG_FILE_FORMAT } from './functions/messages.js';

export const VERSION_TEXT = 'v1.05.0000';
const START_CANVAS_SIZE = { width: 1000, height: 500 };
let markStarted;
const started = new Promise((resolve) => { markStarted = resolve; });

// The canvas widget exists as soon as the script runs.
initCanvasWidget();

function attachHandlers() {
  $('#imgModifyProjName').on('click', askProjectName);
  $('#createCanvas').on('click', applyCanvasSize);
  $('#imgAddSVG').on('click', () => $('#loadSVG').trigger('click'));
  $('#loadSVG').on('change', (event) => {
    // A file that cannot be read is refused like any other unusable file.
    handleSVGFile(event.target.files[0]).catch(() => window.alert(MSG_WRONG_FILE_FORMAT));
  });
  $('#imgDeleteSVG').on('click', removeSVG);
  $('#showGrid').on('click', drawGrid);
  $('#imgLoadPinconfig').on('click', () => $('#loadPinconfig').trigger('click'));
  $('#imgDeleteIcon').on('click', deleteSelectedIcon);
  $('#imgCopy').on('click', copyIcon);
  $('#imgPaste').on('click', pasteIcon);
  $('#imgCreateProject').on('click', resetAll);
  $('#info_zoneName').on('input', onZoneNameInput);
  $('#info_symbolName').on('input', onSymbolNameInput);
  bindSeriesList(resetAll);
  attachFileButtons();
  initConversionTable();
  // The mode switch and the host's bridge texts.
  initEmulatorView();

  const canvas = getCanvas();
  canvas.upperCanvasEl.addEventListener('dragover', (event) => event.preventDefault());
  canvas.upperCanvasEl.addEventListener('drop', (event) => {
    event.preventDefault();
    dropImg(event);
  });

  // Arrow keys move the selected icon wherever the focus is, never the caret or the page.
  document.addEventListener('keydown', (event) => {
    if (!isArrowKey(event.keyCode)) return;
    event.preventDefault();
    adjustIconPosByKey(event.keyCode);
  }, true);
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

function start() {
  $('#canvasWidth').val(START_CANVAS_SIZE.width);
  $('#canvasHeight').val(START_CANVAS_SIZE.height);
  canvasCreate();
  attachHandlers();
  setButtonPictures();
  initIconLibrary();
  initSupportedChipsList();
  rebuildTables();
  $('#versionCode').text(VERSION_TEXT);
  exposeInspection();
  markStarted();
}

exposeProjectOpening(started);

if (document.readyState === 'complete') start();
else window.addEventListener('load', start);
