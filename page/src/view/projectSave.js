// "Save project": the project as a .zlp file offered for saving under the project's name. In
// the browser window with a save picker, the first save asks where and later saves write the
// same file in place, until a new project or a loaded one takes the page.
import { project } from './projectState.js';
import { describeDrawing } from './canvasObjects.js';
import { checkedProjectFileText, ProjectFileError, PROJECT_EXTENSION } from '../model/projectFile.js';
import { msgFileNotWritten } from '../model/messages.js';
import { clearPickedMarks, clearCellMarks } from './table.js';
import { recolourAllByAssignment } from './colouring.js';
import { renderCanvas } from './canvas.js';
import { offerTextFile, SAVED, WITH_THE_PROGRAM } from './fileOffer.js';
import { noteSaveOffered, noteSaveEnded } from './hostWindow.js';

const PROJECT_FILE_KIND = { description: 'ZelTool - SegView project', extension: '.' + PROJECT_EXTENSION };

// The file the picker gave for this project, and which project that was (a new or loaded one
// counts anew, even while a save of the one before is still being written).
let projectFile = null;
let projectGeneration = 0;
let saving = false;

export function forgetProjectFile() {
  projectFile = null;
  projectGeneration++;
}

// Saving ends the picking, as it always has: no picked cell or picture, no marked cells, every
// path coloured by its assignment (the colours the icons' drawings describe in the file).
function endPicking() {
  clearPickedMarks();
  clearCellMarks();
  recolourAllByAssignment();
  renderCanvas();
}

async function offer(text, fileName) {
  const generation = projectGeneration;
  try {
    const { outcome, file } = await offerTextFile(text, fileName, { kind: PROJECT_FILE_KIND, file: projectFile });
    if (generation === projectGeneration && file !== null) projectFile = file;
    if (outcome !== WITH_THE_PROGRAM) noteSaveEnded(fileName, outcome === SAVED);
  } catch (error) {
    // The place may be gone or read-only: the next save asks again.
    if (generation === projectGeneration) projectFile = null;
    noteSaveEnded(fileName, false);
    window.alert(msgFileNotWritten(fileName, error));
  }
}

// True when the file was offered (false when the project was refused, with the page's message).
// A save asked for while one is still under way (its picker open, its file being written) is
// that save.
export function saveProject() {
  if (saving) return true;
  endPicking();
  let text;
  try {
    text = checkedProjectFileText(project, describeDrawing);
  } catch (error) {
    if (!(error instanceof ProjectFileError)) throw error;
    window.alert(error.message);
    return false;
  }
  const fileName = project.projectName + '.' + PROJECT_EXTENSION;
  noteSaveOffered(fileName, text);
  saving = true;
  offer(text, fileName).finally(() => { saving = false; });
  return true;
}
