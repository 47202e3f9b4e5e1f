// The header of a saved project, without the page: what "Generate header file" writes right
// after that project was loaded into a page that has just started. Pure: used by the command line.
import { projectFromFileText } from '../model/savedProject.js';
import { createLCDZoneH, getHeaderName } from './createLCDZone.js';

// { name, text } of the header for the project file text. Throws ProjectFileError for a file the
// page would refuse, and for a series the page does not offer.
export function headerFromProjectText(projectText) {
  const project = projectFromFileText(projectText);
  const text = createLCDZoneH(project.series, project.imageList, (pathId) => project.table.searchCellbyUUID(pathId));
  return { name: getHeaderName(project.series), text };
}
