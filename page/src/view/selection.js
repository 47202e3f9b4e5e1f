// Selecting icons (one, or several with a rubber band or Shift+click) and picking one path of an
// icon on the canvas, and the panel that follows.
import { fabric } from 'fabric';
import { project } from './projectState.js';
import { COLOR_PICKED_PATH } from '../model/colours.js';
import { editorStore } from './editorState.js';
import { followProject, isHistoryStep } from './following.js';
import { paintPath, recolourIconByAssignment, clearPickedCell } from './colouring.js';
import { markCellsOfIcon, clearCellMarks } from './table.js';
import { clearInfoPanel, showIconInfo, showPathInfo, showCorners } from './infoPanel.js';
import { getCanvas, renderCanvas } from './canvas.js';
import { groupOf, iconIndexOfGroup } from './canvasObjects.js';

// The icon at `index` became the canvas selection (or joined it). A cell picked before is no
// longer what the user works on: its mark and its paths' colour go.
export function onIconSelected(index) {
  const icon = project.imageList[index];
  clearPickedCell();
  editorStore.act('selectIcon', { index });
  markCellsOfIcon(icon.uuid);
  showIconInfo(icon, groupOf(index));
}

// The icon at `index` stopped being the canvas selection (a press elsewhere, or it was removed).
export function onIconDeselected(index) {
  recolourIconByAssignment(project.imageList[index]);
  clearCellMarks();
  editorStore.act('clearSelection');
  clearInfoPanel();
  renderCanvas();
}

// A path of the icon at `index` was pressed (after the selection changes of the same press).
export function onPathPressed(index, pathIndex) {
  const path = project.imageList[index]?.pathList[pathIndex];
  if (!path) return;
  const { selectedIconIndex } = editorStore.state;
  if (selectedIconIndex !== null) recolourIconByAssignment(project.imageList[selectedIconIndex]);
  clearPickedCell();
  paintPath(path, COLOR_PICKED_PATH);
  editorStore.act('pickPath', { index, pathIndex });
  showPathInfo(path, project.table.searchCellbyUUID(path.uuid));
  renderCanvas();
}

// The index of the icon the canvas has selected, or null; it stays selected after an
// assignment, when the selected indices are already none.
export function canvasSelectedIndex(canvas = getCanvas()) {
  return iconIndexOfGroup(canvas.getActiveObject());
}

// The indices of the icons the canvas has selected, ascending: one, several, or none.
export function canvasSelectedIndices(canvas = getCanvas()) {
  const active = canvas.getActiveObject();
  if (!active) return [];
  const objects = active.type === 'activeSelection' ? active.getObjects() : [active];
  return objects.map(iconIndexOfGroup).filter((index) => index !== null).sort((a, b) => a - b);
}

// Makes the icons at `indices` the canvas selection: none, one, or several together.
export function selectIcons(indices, canvas = getCanvas()) {
  const groups = indices.map(groupOf).filter((group) => group && group.visible);
  if (canvas.getActiveObject()) canvas.discardActiveObject();
  if (groups.length === 1) canvas.setActiveObject(groups[0]);
  else if (groups.length > 1) canvas.setActiveObject(new fabric.ActiveSelection(groups, { canvas }));
  canvas.requestRenderAll();
}

// Several icons selected together hold their places relative to the selection: before their
// places change (a move, a nudge, a deletion, an undo), the selection lets them go, so that each
// has its place on the canvas again. Returns the indices it held.
export function releaseSelectionOfSeveral(canvas = getCanvas()) {
  const active = canvas.getActiveObject();
  if (!active || active.type !== 'activeSelection') return [];
  const indices = canvasSelectedIndices(canvas);
  canvas.discardActiveObject();
  return indices;
}

// Several icons selected together: moved and nudged as one, never resized or turned; the panel
// names them and shows nothing of one of them.
function onSelectionOfSeveral() {
  const canvas = getCanvas();
  const active = canvas.getActiveObject();
  if (!active || active.type !== 'activeSelection') return;
  active.set({ hasControls: false, lockScalingX: true, lockScalingY: true, lockRotation: true, padding: 5 });
  const indices = canvasSelectedIndices(canvas);
  editorStore.act('clearSelection');
  clearInfoPanel();
  clearCellMarks();
  for (const index of indices) recolourIconByAssignment(project.imageList[index]);
  document.getElementById('info_icon_uuid').textContent = indices.map((index) => project.imageList[index].uuid).join(', ');
  canvas.requestRenderAll();
}

export function bindSelectionOfSeveral() {
  const canvas = getCanvas();
  canvas.on('selection:created', onSelectionOfSeveral);
  canvas.on('selection:updated', onSelectionOfSeveral);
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
  const { selectedIconIndex, selectedPathIndex } = editorStore.state;
  return () => {
    const group = index === null ? null : groupOf(index);
    if (group) canvas.setActiveObject(group);
    if (selectedIconIndex === null) editorStore.act('clearSelection');
    else editorStore.act('pickPath', { index: selectedIconIndex, pathIndex: selectedPathIndex });
  };
}

// No icon selected, no path or cell picked, no library picture readied to place.
export function clearCanvasSelection() {
  const canvas = getCanvas();
  // Deselecting runs the icon's own deselection (colours, cell marks, panel) and renders.
  if (canvas.getActiveObject()) canvas.discardActiveObject();
  editorStore.act('clearSelection');
  editorStore.act('stopPlacing');
  clearPickedCell();
  editorStore.act('releasePicture');
  canvas.requestRenderAll();
}

// Icons selected together must be let go before their drawings follow the project (those who
// change them on purpose select them again).
followProject('letGo', (report) => {
  if (report.icons) releaseSelectionOfSeveral();
});

// The selected icon's corners follow its drawing; an icon left without paths (its SVG was
// deleted) is selected no more.
followProject('select', (report) => {
  if (!report.icons) return;
  const selected = canvasSelectedIndex();
  if (selected !== null && report.icons.includes(selected)) showCorners(groupOf(selected));
  const { selectedIconIndex } = editorStore.state;
  if (selectedIconIndex !== null && !project.imageList[selectedIconIndex]?.pathList.length) {
    editorStore.act('clearSelection');
    clearInfoPanel();
  }
});

// After an undo or a redo, the panel shows the selected icon and its picked path as the project
// has them again.
followProject('show', (report) => {
  if (!isHistoryStep(report) || !report.icons) return;
  const { selectedIconIndex: index, selectedPathIndex } = editorStore.state;
  const icon = index === null ? null : project.imageList[index];
  if (!icon || !report.icons.includes(index) || !groupOf(index)) return;
  showIconInfo(icon, groupOf(index));
  const path = selectedPathIndex === null ? null : icon.pathList[selectedPathIndex];
  if (path) showPathInfo(path, project.table.searchCellbyUUID(path.uuid));
});
