// "Save project": the project as a .zlp file offered for saving under the project's name.
import { project } from '../model/project.js';
import { checkedProjectFileText, ProjectFileError, PROJECT_EXTENSION } from '../model/projectFile.js';
import { clearPickedMarks, clearCellMarks } from './table.js';
import { recolourAllByAssignment } from './colouring.js';
import { renderCanvas } from './canvas.js';
import { offerTextFile } from './fileOffer.js';
import { noteSaveOffered } from './hostWindow.js';

// Saving ends the picking, as it always has: no picked cell or picture, no marked cells, every
// path coloured by its assignment (the colours the icons' drawings describe in the file).
function endPicking() {
  clearPickedMarks();
  clearCellMarks();
  recolourAllByAssignment();
  renderCanvas();
}

// True when the file was offered (false when the project was refused, with the page's message).
export function saveProject() {
  endPicking();
  let text;
  try {
    text = checkedProjectFileText(project);
  } catch (error) {
    if (!(error instanceof ProjectFileError)) throw error;
    window.alert(error.message);
    return false;
  }
  const fileName = project.projectName + '.' + PROJECT_EXTENSION;
  offerTextFile(text, fileName);
  noteSaveOffered(fileName, text);
  return true;
}
