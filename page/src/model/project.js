// The project: everything a project file carries, as plain data. The page keeps one in its store
// (projectStore.js) and changes it through named operations; a new project or a loaded one is
// built apart and then takes its place whole.
// Pure: no browser library, so Node can use it too.
import { SegmentTable } from './segmentTable.js';
import { offeredSeries, seriesCounts, partsOfSeries } from './chips.js';

export const DEFAULT_PROJECT_NAME = 'Project Name';
export const START_CANVAS_SIZE = Object.freeze({ width: 1000, height: 500 });

// A project with nothing in it, for `chips` ({ series, part, partLabel }) and `canvasSize`.
//   imageList        placed icons; an icon's position here is its icon index (placeholders keep
//                    the indices of deleted icons)
//   uploadImageList  loaded SVG files (UploadImage), in load order
//   table            the segment table (SegmentTable): every assignment and the pin labels
//   conversion       the LCD-side number of each MCU COM line, then of each SEG line: the number
//                    input's text, or null
//   pinConfigText    the text of the last imported pin-configuration file, or null
//   projectName      the project name
//   canvasSize       { width, height }: what the size fields hold
//   series, part     the selected series and part (a PIDPair of that series, or null)
//   partLabel        the part-number text the page shows (the part, or a pin configuration's part)
export function createProject({ series, part, partLabel }, canvasSize) {
  const counts = seriesCounts(series);
  return {
    imageList: [],
    uploadImageList: [],
    table: SegmentTable.empty(counts),
    conversion: Array(counts.com + counts.seg).fill(null),
    pinConfigText: null,
    projectName: DEFAULT_PROJECT_NAME,
    canvasSize: { width: canvasSize.width, height: canvasSize.height },
    series,
    part,
    partLabel,
  };
}

// A series with its first part selected and shown; a series without parts keeps `label`.
export function chipsOfSeries(series, label = '') {
  const part = partsOfSeries(series)[0] || null;
  return { series, part, partLabel: part ? part.pid : label };
}

// What the page starts with: the first series and its first part, the start canvas size.
export function startProject() {
  return createProject(chipsOfSeries(offeredSeries()[0]), START_CANVAS_SIZE);
}
