// The page follows the project's change reports (model/projectStore.js): each report names the
// parts an operation, an undo or a redo touched, and only those are shown anew. A whole new
// project (a load, New) is shown by those who put it in place.
import { store, project } from './projectState.js';
import { editor, clearSelection } from './editor.js';
import { renderCanvas, drawGrid, setDesignSize } from './canvas.js';
import { syncIcon, groupOf } from './canvasObjects.js';
import { recolourAllByAssignment, recolourIconByAssignment, clearPickedCell } from './colouring.js';
import { showTableTexts, markCellsOfIcon } from './table.js';
import { showIconInfo, showPathInfo, showCorners, clearInfoPanel } from './infoPanel.js';
import { canvasSelectedIndex, releaseSelectionOfSeveral } from './selection.js';
import { showIconLibrary } from './icons.js';
import { showProjectName } from './project.js';
import { showChips } from './supportedChips.js';
import { showCanvasSizeFields } from './canvasSize.js';
import { showConversionTable } from './dataTable.js';
import { showHistoryButtons } from './historyButtons.js';

// The icons of the report are drawn as the project has them; icons drawn anew take the colours
// of their assignments.
function followIcons(indices, tableChanged) {
  for (const index of indices) {
    if (syncIcon(index) && !tableChanged) recolourIconByAssignment(project.imageList[index]);
  }
  const selected = canvasSelectedIndex();
  if (selected !== null && indices.includes(selected)) showCorners(groupOf(selected));
  if (editor.selectedIconIndex !== null && !project.imageList[editor.selectedIconIndex]?.pathList.length) {
    clearSelection();
    clearInfoPanel();
  }
}

// After an undo or a redo, the fields the user types into show the project's values again.
function followFields(report) {
  if (report.canvasSize) {
    showCanvasSizeFields();
    setDesignSize(project.canvasSize);
    drawGrid();
  }
  if (report.conversion) showConversionTable();
  const index = editor.selectedIconIndex;
  const icon = index === null ? null : project.imageList[index];
  if (report.icons && icon && report.icons.includes(index) && groupOf(index)) {
    showIconInfo(icon, groupOf(index));
    const path = editor.selectedPathIndex === null ? null : icon.pathList[editor.selectedPathIndex];
    if (path) showPathInfo(path, project.table.searchCellbyUUID(path.uuid));
  }
}

function follow(report) {
  showHistoryButtons();
  if (report.operation === 'replace') return;
  // Icons selected together must be let go before their drawings follow the project (those who
  // change them on purpose select them again); a cell picked before an undo or a redo is picked
  // no more.
  if (report.icons) releaseSelectionOfSeveral();
  if (report.operation === 'undo' || report.operation === 'redo') clearPickedCell();
  if (report.icons) followIcons(report.icons, Boolean(report.table));
  if (report.table) {
    showTableTexts();
    recolourAllByAssignment();
    const selected = canvasSelectedIndex();
    if (selected !== null) markCellsOfIcon(project.imageList[selected].uuid);
  }
  if (report.uploads) showIconLibrary();
  if (report.projectName) showProjectName();
  if (report.chips) showChips();
  if (report.operation === 'undo' || report.operation === 'redo') followFields(report);
  renderCanvas();
}

export function followProjectChanges() {
  store.onChange(follow);
}
