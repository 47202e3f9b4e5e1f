// The header of a saved project, without the page: what "Generate header file" writes right
// after that project was loaded into a page that has just started. Pure: used by the command line.
import { startProject } from '../model/project.js';
import { readProjectFile } from '../model/projectFile.js';
import { loadTarget, loadedProject } from '../model/projectLoad.js';
import { createIcon, createEmptyIcon } from '../struct/Icon.js';
import { createLCDZoneH, getHeaderName } from './createLCDZone.js';

// An icon as a load rebuilds it, without a drawing: kind from the picture, default symbols, the
// saved group name.
function buildIcon(kind, index, record) {
  if (kind === null) return createEmptyIcon(index);
  const icon = createIcon(kind, index);
  icon.zone = record.zone;
  return icon;
}

// { name, text } of the header for the project file text. Throws ProjectFileError for a file the
// page would refuse, and for a series the page does not offer (there is no current series here).
export function headerFromProjectText(projectText) {
  const loaded = readProjectFile(projectText);
  const target = loadTarget(loaded, null);
  const project = loadedProject(loaded, target, startProject(), buildIcon);
  const text = createLCDZoneH(project.series, project.imageList, (pathId) => project.table.searchCellbyUUID(pathId));
  return { name: getHeaderName(project.series), text };
}
