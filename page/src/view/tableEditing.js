// Wiring the segment table into the editor: assigning the picked path to a cell, swapping
// cells, and showing a cell's paths on the canvas.
import { project, perform } from './projectState.js';
import { COLOR_CELL_PATH } from '../model/colours.js';
import { hasPickedPath } from '../model/editorStore.js';
import { editorStore } from './editorState.js';
import { followProject } from './following.js';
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
  const { selectedIconIndex, selectedPathIndex } = editorStore.state;
  if (hasPickedPath(editorStore.state)) {
    const icon = project.imageList[selectedIconIndex];
    const path = icon && icon.pathList[selectedPathIndex];
    if (path) {
      perform('assignPath', { pathId: path.uuid, com: place.com, seg: place.seg });
      markCellsOfIcon(icon.uuid);
      showCellInfo(place);
    }
    // The icon stays selected on the canvas; the next path press picks anew.
    editorStore.act('clearSelection');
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

// The cells of the icon the canvas has selected keep their marks as the table changes.
followProject('select', (report) => {
  if (!report.table) return;
  const icon = canvasSelectedIcon();
  if (icon) markCellsOfIcon(icon.uuid);
});
