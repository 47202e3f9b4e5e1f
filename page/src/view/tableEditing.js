// Wiring the segment table into the editor: assigning the picked path to a cell, swapping
// cells, and showing a cell's paths on the canvas.
import { project, perform } from './projectState.js';
import { COLOR_CELL_PATH } from '../model/colours.js';
import { editor, hasPickedPath, clearSelection } from './editor.js';
import {
  showTable, cellElement, markCellsOfIcon, clearPickedMarks, pickedCell,
} from './table.js';
import { recolourAllByAssignment, paintCellPaths } from './colouring.js';
import { showCellInfo } from './infoPanel.js';
import { renderCanvas } from './canvas.js';
import { canvasSelectedIcon } from './selection.js';
import { isEmulatorMode } from './board.js';

// Picking a cell: assign the picked path to it, if any; then show the cell's paths in green.
export function onCellClick(place) {
  if (isEmulatorMode()) return;
  clearPickedMarks();
  cellElement(place.com, place.seg).classList.add('selected');
  if (hasPickedPath()) {
    const icon = project.imageList[editor.selectedIconIndex];
    const path = icon && icon.pathList[editor.selectedPathIndex];
    if (path) {
      perform('assignPath', { pathId: path.uuid, com: place.com, seg: place.seg });
      markCellsOfIcon(icon.uuid);
      showCellInfo(place);
    }
    // The icon stays selected on the canvas; the next path press picks anew.
    clearSelection();
  }
  showPickedCellPaths();
}

// Dropping a dragged cell on another exchanges their contents.
export function onCellDrop(dragged, place) {
  if (isEmulatorMode()) return;
  perform('swapCells', { first: dragged, second: place });
  const icon = canvasSelectedIcon();
  if (icon) markCellsOfIcon(icon.uuid);
  showPickedCellPaths();
}

function showPickedCellPaths() {
  recolourAllByAssignment();
  paintCellPaths(pickedCell(), COLOR_CELL_PATH);
  renderCanvas();
}

// Draws the project's segment table, its data cells wired to the editor.
export function showSegmentTable() {
  showTable(onCellClick, onCellDrop);
}
