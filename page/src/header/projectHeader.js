// The header of a saved project, without the page: what "Generate header file" writes right
// after that project was loaded. Pure: used by the command line.
import SupportedProj from '../db/SupportedProj.js';
import { parseSeriesList, parseSeriesComSegCount } from '../functions/chipTables.js';
import { readProjectFile, recordKind, ProjectFileError } from '../functions/projectFile.js';
import { fitsGrid, tableDataCells } from '../functions/tableMarkup.js';
import { seriesForLoad } from '../functions/loadSeries.js';
import { createIcon, createEmptyIcon } from '../struct/Icon.js';
import { msgProjectTableWrongGrid, msgSeriesNotSupported } from '../functions/messages.js';
import { createLCDZoneH, getHeaderName } from './createLCDZone.js';
import { findAssignedCell } from './zones.js';

// Icons as a load rebuilds them: kinds from their pictures, default symbols, the saved groups.
function rebuildIcons(records, uploads) {
  return records.map((record, index) => {
    const kind = recordKind(record, uploads);
    if (kind === null) return createEmptyIcon(index);
    const icon = createIcon(kind, index);
    icon.zone = record.zone;
    return icon;
  });
}

// { name, text } of the header for the project file text. Throws ProjectFileError for a file the
// page would refuse, and for a series the page does not offer (there is no current series here).
export function headerFromProjectText(projectText) {
  const project = readProjectFile(projectText);
  const offered = parseSeriesList(SupportedProj);
  const { series, unsupported } = seriesForLoad(project.part, offered, null);
  if (unsupported !== null) {
    throw new ProjectFileError(msgSeriesNotSupported(unsupported));
  }
  const counts = parseSeriesComSegCount(series, SupportedProj);
  if (project.table && !fitsGrid(project.table, counts)) {
    throw new ProjectFileError(msgProjectTableWrongGrid(series, counts));
  }
  const cells = project.table ? tableDataCells(project.table) : [];
  const icons = rebuildIcons(project.icons || [], project.uploads);
  const text = createLCDZoneH(series, icons, (pathId) => findAssignedCell(cells, pathId));
  return { name: getHeaderName(series), text };
}
