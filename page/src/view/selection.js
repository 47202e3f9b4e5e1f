// Selecting an icon and picking one of its paths on the canvas, and the panel that follows.
import { project } from '../model/project.js';
import { COLOR_PICKED_PATH } from '../model/colours.js';
import { editor, clearSelection } from './editor.js';
import { paintPath, recolourIconByAssignment } from './colouring.js';
import { markCellsOfIcon, clearCellMarks } from './table.js';
import { clearInfoPanel, showIconInfo, showPathInfo } from './infoPanel.js';
import { getCanvas, renderCanvas } from './canvas.js';

// The icon became the canvas selection.
export function onIconSelected(icon) {
  icon.selected = true;
  editor.selectedIconIndex = icon.imageListIndex;
  markCellsOfIcon(icon.uuid);
  showIconInfo(icon);
}

// The icon stopped being the canvas selection (a press elsewhere, or it was removed).
export function onIconDeselected(icon) {
  icon.selected = false;
  recolourIconByAssignment(icon);
  clearCellMarks();
  clearSelection();
  clearInfoPanel();
  renderCanvas();
}

// A path of `icon` was pressed (after the selection changes of the same press).
export function onPathPressed(icon, pathIndex) {
  const path = icon.pathList[pathIndex];
  if (!path) return;
  if (editor.selectedIconIndex !== null) {
    recolourIconByAssignment(project.imageList[editor.selectedIconIndex]);
  }
  paintPath(path, COLOR_PICKED_PATH);
  editor.selectedIconIndex = icon.imageListIndex;
  editor.selectedPathIndex = pathIndex;
  showPathInfo(path, project.table.searchCellbyUUID(path.uuid));
  renderCanvas();
}

// The icon the canvas has selected, or null; it stays selected after an assignment, when the
// selected indices are already none.
export function canvasSelectedIcon(canvas) {
  const active = canvas.getActiveObject();
  return (active && active.icon) || null;
}

// Remembers the canvas selection and the picked path; the function returned brings them back
// (after the canvas was made anew with the same icons).
export function rememberSelection() {
  const canvas = getCanvas();
  const active = canvas.getActiveObject();
  const picked = { selectedIconIndex: editor.selectedIconIndex, selectedPathIndex: editor.selectedPathIndex };
  return () => {
    if (active) canvas.setActiveObject(active);
    Object.assign(editor, picked);
  };
}
