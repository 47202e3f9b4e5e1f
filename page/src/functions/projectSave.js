// "Save project": the project as a .zlp file offered for saving under the project's name.
import $ from '../jquery-global.js';
import { project } from '../state.js';
import { createZLP, PROJECT_EXTENSION } from './projectFile.js';
import { getTable, clearPickedMarks, clearCellMarks } from './table.js';
import { recolourAllByAssignment } from './colouring.js';
import { renderCanvas } from './canvas.js';
import { selectedPIDPair } from './supportedChips.js';
import { getAllInputData } from './dataTable.js';
import { offerTextFile } from './fileOffer.js';

// The table markup carries no picked or marked state.
function clearMarks() {
  clearPickedMarks();
  clearCellMarks();
  for (const cell of getTable().querySelectorAll('td[class=""]')) cell.removeAttribute('class');
  recolourAllByAssignment();
  renderCanvas();
}

export function projectFileText() {
  clearMarks();
  return createZLP(project.imageList, getTable().innerHTML, project.uploadImageList, project.pinConfigText,
    $('#projectName').text(), $('#canvasWidth').val(), $('#canvasHeight').val(), selectedPIDPair(),
    getAllInputData());
}

export function saveProject() {
  const text = projectFileText();
  offerTextFile(text, $('#projectName').text() + '.' + PROJECT_EXTENSION);
}
