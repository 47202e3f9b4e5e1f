// Loading a project file: the series the project will belong to, and the project the file
// gives, built apart from the current one. Pure: no browser library, so Node and the command
// line use it too.
import { chipsOfSeries } from './project.js';
import { offeredSeries, seriesCounts, partsOfSeries } from './chips.js';
import { SegmentTable } from './segmentTable.js';
import { conversionEntries } from './conversion.js';
import { applyPinConfig } from './pinConfig.js';
import { ProjectFileError } from './projectFile.js';
import { fitsGrid } from './tableMarkup.js';
import { seriesForLoad } from './loadSeries.js';
import { msgProjectTableWrongGrid, msgSeriesNotSupported } from './messages.js';
import UploadImage from '../struct/UploadImage.js';
import { kindOfPicture, createIcon, createEmptyIcon } from '../struct/Icon.js';
import { iconPlacement } from './iconPlacement.js';

// The series a loaded file (readProjectFile) belongs to ({ series, unsupported, counts }, see
// seriesForLoad), `currentSeries` being the one selected now (null: none, so a series that is not
// offered cannot be kept). Throws ProjectFileError for a series that cannot be, and when the
// file's segment table does not fit the series.
export function loadTarget(loaded, currentSeries) {
  const target = seriesForLoad(loaded.part, offeredSeries(), currentSeries);
  if (target.series === null) throw new ProjectFileError(msgSeriesNotSupported(target.unsupported));
  target.counts = seriesCounts(target.series);
  if (loaded.table && !fitsGrid(loaded.table, target.counts)) {
    throw new ProjectFileError(msgProjectTableWrongGrid(target.series, target.counts));
  }
  return target;
}

// The chips of a file's part selection: its series and part; without one (files of early
// versions) the first series and its first part. A part the series does not list leaves no part
// selected and the label as it was.
function chipsFromFile(part, label) {
  if (!part) return chipsOfSeries(offeredSeries()[0], label);
  const listed = partsOfSeries(part.projName).find((pair) => pair.pid === part.pid) || null;
  return { series: part.projName, part: listed, partLabel: listed ? listed.pid : label };
}

// An icon as a load rebuilds it: kind from the picture, default symbols, the saved group name,
// place and drawn size.
export function loadedIcon(kind, index, record) {
  if (kind === null) return createEmptyIcon(index);
  const icon = createIcon(kind, index);
  Object.assign(icon, iconPlacement(record));
  icon.dataUrl = kind.dataUrl;
  icon.zone = record.zone;
  return icon;
}

// The project a loaded file gives over `current` (a project's members; it is not changed). A
// member the file has replaces the current one; a member it lacks keeps it, but for the SVG files
// and the pin configuration, which such a file does not have.
export function loadedProject(loaded, target, current) {
  const next = { ...current, imageList: current.imageList.slice() };
  next.uploadImageList = (loaded.uploads || []).map((svg) => new UploadImage(svg.pathList, svg.dataURL, svg.name));
  if (loaded.icons) {
    if (loaded.canvasSize) next.canvasSize = { ...loaded.canvasSize };
    // A record without a picture becomes a placeholder, so later icons keep their indices.
    next.imageList = loaded.icons.map((record, index) =>
      loadedIcon(kindOfPicture(record.dataUrl, next.uploadImageList), index, record));
  }
  next.table = loaded.table ? SegmentTable.fromMarkupTable(loaded.table, target.counts) : current.table.copy();
  if (loaded.conversion) next.conversion = conversionEntries(loaded.conversion, target.counts);
  // The part a pin configuration names is what the label showed when the project was saved.
  const pinConfigPart = loaded.pinConfigText === null ? null : applyPinConfig(next, loaded.pinConfigText);
  if (loaded.pinConfigText === null) next.pinConfigText = null;
  if (loaded.projectName !== null) next.projectName = loaded.projectName;
  if (target.unsupported === null) {
    const chips = chipsFromFile(loaded.part, current.partLabel);
    next.series = chips.series;
    next.part = chips.part;
    // A label the file records wins: it is what the label showed when the file was saved.
    next.partLabel = loaded.partLabel ?? pinConfigPart ?? chips.partLabel;
  } else {
    next.partLabel = pinConfigPart ?? current.partLabel;
  }
  return next;
}
