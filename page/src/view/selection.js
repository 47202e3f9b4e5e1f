// Selecting an icon and picking one of its paths on the canvas, and the panel that follows.
import { project } from './projectState.js';
import { COLOR_PICKED_PATH } from '../model/colours.js';
import { editor, clearSelection } from './editor.js';
import { paintPath, recolourIconByAssignment } from './colouring.js';
import { markCellsOfIcon, clearCellMarks } from './table.js';
import { clearInfoPanel, showIconInfo, showPathInfo } from './infoPanel.js';
import { getCanvas, renderCanvas } from './canvas.js';
import { groupOf, iconIndexOfGroup } from './canvasObjects.js';

// The icon at `index` became the canvas selection.
export function onIconSelected(index) {
  const icon = project.imageList[index];
  editor.selectedIconIndex = index;
  markCellsOfIcon(icon.uuid);
  showIconInfo(icon, groupOf(index));
}

// The icon at `index` stopped being the canvas selection (a press elsewhere, or it was removed).
export function onIconDeselected(index) {
  recolourIconByAssignment(project.imageList[index]);
  clearCellMarks();
  clearSelection();
  clearInfoPanel();
  renderCanvas();
}

// A path of the icon at `index` was pressed (after the selection changes of the same press).
export function onPathPressed(index, pathIndex) {
  const path = project.imageList[index]?.pathList[pathIndex];
  if (!path) return;
  if (editor.selectedIconIndex !== null) {
    recolourIconByAssignment(project.imageList[editor.selectedIconIndex]);
  }
  paintPath(path, COLOR_PICKED_PATH);
  editor.selectedIconIndex = index;
  editor.selectedPathIndex = pathIndex;
  showPathInfo(path, project.table.searchCellbyUUID(path.uuid));
  renderCanvas();
}

// The index of the icon the canvas has selected, or null; it stays selected after an
// assignment, when the selected indices are already none.
export function canvasSelectedIndex(canvas = getCanvas()) {
  return iconIndexOfGroup(canvas.getActiveObject());
}

// The icon the canvas has selected, or null.
export function canvasSelectedIcon(canvas = getCanvas()) {
  const index = canvasSelectedIndex(canvas);
  return index === null ? null : project.imageList[index];
}

// Remembers the canvas selection (by icon index) and the picked path; the function returned
// brings them back (after the canvas was made anew with the same icons).
export function rememberSelection() {
  const canvas = getCanvas();
  const index = canvasSelectedIndex(canvas);
  const picked = { selectedIconIndex: editor.selectedIconIndex, selectedPathIndex: editor.selectedPathIndex };
  return () => {
    const group = index === null ? null : groupOf(index);
    if (group) canvas.setActiveObject(group);
    Object.assign(editor, picked);
  };
}

// No icon selected, no path or cell picked.
export function clearCanvasSelection() {
  const canvas = getCanvas();
  // Deselecting runs the icon's own deselection (colours, cell marks, panel) and renders.
  if (canvas.getActiveObject()) canvas.discardActiveObject();
  clearSelection();
  editor.placingDataUrl = null;
  for (const element of document.querySelectorAll('#table td.selected')) element.classList.remove('selected');
  canvas.requestRenderAll();
}
