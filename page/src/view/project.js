// The project as a whole on the page: showing it, and starting a new one.
import $ from './jquery-global.js';
import { createProject } from '../model/project.js';
import { project, store } from './projectState.js';
import { editorStore } from './editorState.js';
import { followProject } from './following.js';
import { canvasCreate } from './canvas.js';
import { forgetDrawnText } from './emulator/registerDrawing.js';
import { showIconLibrary } from './icons.js';
import { showSegmentTable } from './tableEditing.js';
import { showConversionTable } from './dataTable.js';
import { showChips } from './supportedChips.js';
import { showCanvasSizeFields } from './canvasSize.js';
import { clearInfoPanel } from './infoPanel.js';
import { markProjectSaved } from './hostWindow.js';
import { forgetProjectFile } from './projectSave.js';
import { mayDiscardChanges } from './saveQuestion.js';

export function showProjectName() {
  $('#projectName').text(project.projectName);
}

// Everything of the project the page shows beside the canvas and the icon library.
export function showProjectPanels() {
  showProjectName();
  showCanvasSizeFields();
  showChips();
  showSegmentTable();
  showConversionTable();
}

// New project, once unsaved changes are dealt with (saveQuestion.js): `chips` ({ series, part,
// partLabel }) are the project's chips now unless a series change gives others; the label shows
// the part again (a pin configuration's part goes with the pin configuration). The canvas size,
// the mode, "Show grid" and the clipboard keep their values. Resolves to whether the new project
// came.
export async function resetAll(chips = currentChips()) {
  if (!(await mayDiscardChanges('new'))) return false;
  editorStore.act('releasePicture');
  editorStore.act('clearSelection');
  forgetDrawnText();
  store.replace(createProject(chips, project.canvasSize));
  canvasCreate();
  showIconLibrary();
  clearInfoPanel();
  showProjectPanels();
  forgetProjectFile();
  markProjectSaved();
  return true;
}

function currentChips() {
  return { series: project.series, part: project.part, partLabel: project.part ? project.part.pid : project.partLabel };
}

followProject('show', (report) => {
  if (report.projectName) showProjectName();
});
