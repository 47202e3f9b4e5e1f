// A saved project without the page: what a page that has just started holds right after loading
// the file, the drawings left out. Pure: the command lines use it.
import { startProject } from './project.js';
import { readProjectFile } from './projectFile.js';
import { loadTarget, loadedProject } from './projectLoad.js';

// The project (model/project.js members) of a project file's text. Throws ProjectFileError for a
// file the page would refuse, and for a series the page does not offer (there is no current
// series to keep here).
export function projectFromFileText(text) {
  const loaded = readProjectFile(text);
  const target = loadTarget(loaded, null);
  return loadedProject(loaded, target, startProject());
}
