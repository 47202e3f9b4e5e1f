// Wiring the segment table into the editor: assigning the picked path to a cell, swapping
// cells, and showing a cell's paths on the canvas.
import { project, editor, hasPickedPath, clearSelection } from '../state.js';
import { COLOR_CELL_PATH } from './colours.js';
import {
  tableCreate, setTableCellHandler, dataCells, forgetTableCells, removeUUIDfromCell, addUUIDtoCell, markCellsOfIcon, clearPickedMarks, pickedCell,
  swapCellTexts,
} from './table.js';
import { recolourAllByAssignment, paintCellPaths } from './colouring.js';
import { showCellInfo } from './infoPanel.js';
import { getCanvas, renderCanvas } from './canvas.js';
import { canvasSelectedIcon } from './selection.js';
import { parseSeriesComSegCount } from './supportedChips.js';
import { conversionTableCreate } from './dataTable.js';
import { isEmulatorMode } from './board.js';

// Picking a cell: assign the picked path to it, if any; then show the cell's paths in green.
export function onCellClick(cell) {
  if (isEmulatorMode()) return;
  clearPickedMarks();
  cell.classList.add('selected');
  if (hasPickedPath()) {
    const icon = project.imageList[editor.selectedIconIndex];
    const path = icon && icon.pathList[editor.selectedPathIndex];
    if (path) {
      removeUUIDfromCell(path.uuid);
      addUUIDtoCell(cell, path.uuid);
      markCellsOfIcon(icon.uuid);
      showCellInfo(cell);
    }
    // The icon stays selected on the canvas; the next path press picks anew.
    clearSelection();
  }
  showPickedCellPaths();
}

// Dropping a dragged cell on another exchanges their contents.
export function onCellDrop(draggedCell, cell) {
  if (isEmulatorMode()) return;
  swapCellTexts(draggedCell, cell);
  const icon = canvasSelectedIcon(getCanvas());
  if (icon) markCellsOfIcon(icon.uuid);
  showPickedCellPaths();
}

function showPickedCellPaths() {
  recolourAllByAssignment();
  paintCellPaths(pickedCell(), COLOR_CELL_PATH);
  renderCanvas();
}

// Both tables, empty, for the selected series' line counts.
export function rebuildTables() {
  const counts = parseSeriesComSegCount();
  tableCreate(onCellClick, onCellDrop, counts);
  conversionTableCreate(counts);
}

// After the table's rows were replaced (a project load): every cell not marked as a header
// becomes a data cell again.
export function adoptTableCells() {
  forgetTableCells();
  for (const cell of dataCells()) setTableCellHandler(cell, onCellClick, onCellDrop);
}
