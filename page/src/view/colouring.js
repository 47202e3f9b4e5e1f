// Colouring paths: colours live on the paths' drawings only (they are the view's, not the
// project's). The caller renders once.
import { project } from './projectState.js';
import { pathOfCellLine as pathOfLine } from '../model/ids.js';
import { COLOR_ASSIGNED, COLOR_UNASSIGNED, COLOR_EMU_DARK } from '../model/colours.js';
import { isEmulatorMode } from './board.js';
import { drawingOfPath } from './canvasObjects.js';
import { unpickCell } from './table.js';
import { followProject, isHistoryStep } from './following.js';

export function paintPath(path, colour) {
  // Setting an unchanged fill leaves the icon's cached picture valid.
  drawingOfPath(path.uuid)?.set('fill', colour);
}

// The colour the path is drawn in now, or null when it is not drawn.
export function pathColour(path) {
  return drawingOfPath(path.uuid)?.fill ?? null;
}

function colourByAssignment(path, assigned) {
  if (isEmulatorMode()) return COLOR_EMU_DARK;
  return assigned.has(path.uuid) ? COLOR_ASSIGNED : COLOR_UNASSIGNED;
}

// Every path of every icon: black when assigned, grey when not (Emulator Mode: all dark).
export function recolourAllByAssignment() {
  const assigned = project.table.assignedIds();
  for (const icon of project.imageList) {
    for (const path of icon.pathList) paintPath(path, colourByAssignment(path, assigned));
  }
}

export function recolourIconByAssignment(icon) {
  if (!icon) return;
  const assigned = project.table.assignedIds();
  for (const path of icon.pathList) paintPath(path, colourByAssignment(path, assigned));
}

// The path a cell line names, or null when the line names nothing that exists.
export function pathOfCellLine(line) {
  return pathOfLine(project.imageList, line);
}

// The paths listed in the data cell at `place` ({ com, seg }) that exist; none without a place
// or for a pair outside the table.
export function pathsOfCell(place) {
  if (!place) return [];
  return project.table.pathIdsAt(place.com, place.seg).map(pathOfCellLine).filter((path) => path !== null);
}

// The paths listed in the cell at `place` take `colour`.
export function paintCellPaths(place, colour) {
  for (const path of pathsOfCell(place)) paintPath(path, colour);
}

// The picked cell is picked no more: its mark goes, and its paths take the colours of their
// assignments again.
export function clearPickedCell() {
  const place = unpickCell();
  if (place === null) return;
  const assigned = project.table.assignedIds();
  for (const path of pathsOfCell(place)) paintPath(path, colourByAssignment(path, assigned));
}

// A cell picked before an undo or a redo is picked no more.
followProject('letGo', (report) => {
  if (isHistoryStep(report)) clearPickedCell();
});

followProject('colour', (report) => {
  if (report.table) recolourAllByAssignment();
});
