// Colouring paths. Fills change on the records and their drawings; the caller renders once.
import { project } from '../state.js';
import { parsePathId } from './ids.js';
import { cellPathIds } from './cellText.js';
import { assignedPathIds, cellText } from './table.js';
import { isEmulatorMode } from './board.js';
import { COLOR_ASSIGNED, COLOR_UNASSIGNED, COLOR_EMU_DARK } from './colours.js';

export function paintPath(path, colour) {
  path.fill = colour;
  // Setting an unchanged fill leaves the icon's cached picture valid.
  if (path.drawing) path.drawing.set('fill', colour);
}

function colourByAssignment(path, assigned) {
  if (isEmulatorMode()) return COLOR_EMU_DARK;
  return assigned.has(path.uuid) ? COLOR_ASSIGNED : COLOR_UNASSIGNED;
}

// Every path of every icon: black when assigned, grey when not (Emulator Mode: all dark).
export function recolourAllByAssignment() {
  const assigned = assignedPathIds();
  for (const icon of project.imageList) {
    for (const path of icon.pathList) paintPath(path, colourByAssignment(path, assigned));
  }
}

export function recolourIconByAssignment(icon) {
  if (!icon) return;
  const assigned = assignedPathIds();
  for (const path of icon.pathList) paintPath(path, colourByAssignment(path, assigned));
}

// The path a cell line names, or null when the line names nothing that exists.
export function pathOfCellLine(line) {
  const position = parsePathId(line);
  if (!position) return null;
  const icon = project.imageList[position.iconIndex];
  return (icon && icon.pathList[position.pathIndex]) || null;
}

// The paths listed in `cell` that exist; none for a missing cell.
export function pathsOfCell(cell) {
  if (!cell) return [];
  return cellPathIds(cellText(cell)).map(pathOfCellLine).filter((path) => path !== null);
}

// The paths listed in `cell` take `colour`.
export function paintCellPaths(cell, colour) {
  for (const path of pathsOfCell(cell)) paintPath(path, colour);
}

// Gives `path` its colour only when it does not have it yet; says whether it changed. Leaving an
// unchanged path alone keeps its icon's cached picture valid.
export function repaintPath(path, colour) {
  if (path.fill === colour && (!path.drawing || path.drawing.fill === colour)) return false;
  paintPath(path, colour);
  return true;
}
