// "Save project" and "Save project as": the project as a .zlp file. The project's file is the one
// it was loaded from or last saved to: Save writes it again without asking, Save As (and the
// first save of a new project) asks where. In the GTK window the program keeps that file; in the
// browser window with a file picker, the page keeps the picker's file. A short confirmation says
// when the file is written.
import { project } from './projectState.js';
import { describeDrawing } from './canvasObjects.js';
import { checkedProjectFileText, ProjectFileError, PROJECT_EXTENSION } from '../model/projectFile.js';
import { msgFileNotWritten, msgFileSaved } from '../model/messages.js';
import { clearPickedMarks, clearCellMarks } from './table.js';
import { recolourAllByAssignment } from './colouring.js';
import { renderCanvas } from './canvas.js';
import { offerFile, SAVED, hostSavesFiles } from './fileOffer.js';
import { noteSaveOffered, noteSaveEnded } from './hostWindow.js';
import { showConfirmation } from './confirmation.js';
import { rememberRecentProject } from './browser/recentProjects.js';

// The project's file: a file the picker gave, THE_PROGRAMS_FILE when the program keeps it, or
// null; and which project that is (a new or loaded one counts anew, even while a save of the one
// before is still being written).
export const THE_PROGRAMS_FILE = 'the program keeps it';
let projectFile = null;
let projectGeneration = 0;
let saving = null;

export function forgetProjectFile() {
  projectFile = null;
  projectGeneration++;
}

// The project just loaded came from `file` (a picker's file, THE_PROGRAMS_FILE, or null when
// the page cannot write it again).
export function setProjectFile(file) {
  forgetProjectFile();
  projectFile = file;
}

export function projectHasFile() {
  return projectFile !== null;
}

// Saving ends the picking, as it always has: no picked cell or picture, no marked cells, every
// path coloured by its assignment (the colours the icons' drawings describe in the file).
function endPicking() {
  clearPickedMarks();
  clearCellMarks();
  recolourAllByAssignment();
  renderCanvas();
}

async function offer(text, fileName, saveAs) {
  const generation = projectGeneration;
  try {
    const { outcome, file, name } = await offerFile({ kind: 'project', name: fileName, text, saveAs, file: projectFile });
    const written = outcome === SAVED;
    if (written && generation === projectGeneration) projectFile = file ?? (hostSavesFiles() ? THE_PROGRAMS_FILE : null);
    noteSaveEnded(fileName, written);
    if (written) {
      showConfirmation(msgFileSaved(name));
      if (file !== null) rememberRecentProject(file);
    }
    return written;
  } catch (error) {
    // The file may be gone or read-only: the next save asks again.
    if (generation === projectGeneration) projectFile = null;
    noteSaveEnded(fileName, false);
    window.alert(msgFileNotWritten(fileName, error));
    return false;
  }
}

// Saves the project: to its own file, or (`saveAs`, or a project without one) where the user
// says. Returns null when the project was refused (with the page's message), else a promise of
// whether the file was written. A save asked for while one is still under way (its picker open,
// its file being written) is that save.
export function saveProject({ saveAs = false } = {}) {
  if (saving) return saving;
  endPicking();
  let text;
  try {
    text = checkedProjectFileText(project, describeDrawing);
  } catch (error) {
    if (!(error instanceof ProjectFileError)) throw error;
    window.alert(error.message);
    return null;
  }
  const fileName = project.projectName + '.' + PROJECT_EXTENSION;
  noteSaveOffered(fileName);
  saving = offer(text, fileName, saveAs || projectFile === null).finally(() => { saving = null; });
  return saving;
}
