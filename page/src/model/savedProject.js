// A saved project without the page: what a page that has just started holds right after loading
// the file, the drawings left out. Pure: the command lines use it.
import { startProject } from './project.js';
import { readProjectFile } from './projectFile.js';
import { loadTarget, loadedProject } from './projectLoad.js';
import { iconPlacement } from './iconPlacement.js';
import { createIcon, createEmptyIcon } from '../struct/Icon.js';

// An icon as a load rebuilds it: kind from the picture, default symbols, the saved group name,
// place and drawn size.
function loadedIcon(kind, index, record) {
  if (kind === null) return createEmptyIcon(index);
  const icon = createIcon(kind, index);
  Object.assign(icon, iconPlacement(record));
  icon.dataUrl = kind.dataUrl;
  icon.zone = record.zone;
  return icon;
}

// The project (model/project.js members) of a project file's text. Throws ProjectFileError for a
// file the page would refuse, and for a series the page does not offer (there is no current
// series to keep here).
export function projectFromFileText(text) {
  const loaded = readProjectFile(text);
  const target = loadTarget(loaded, null);
  return loadedProject(loaded, target, startProject(), loadedIcon);
}
