// Moving, resizing, nudging and deleting icons, one or several selected together, with the rule
// that a gesture ending outside the canvas is undone. A gesture ends in one operation on the
// project; the groups follow the project.
import { iconPlace } from '../model/limits.js';
import { project, perform } from './projectState.js';
import { renderCanvas, designWidth, designHeight } from './canvas.js';
import { groupOf, syncIcon } from './canvasObjects.js';
import { canvasSelectedIndex, canvasSelectedIndices, releaseSelectionOfSeveral, selectIcons } from './selection.js';
import { editorStore } from './editorState.js';
import { showCorners } from './infoPanel.js';

function isOutsideCanvas(group) {
  const width = group.getScaledWidth();
  const height = group.getScaledHeight();
  return group.left < 0 || group.top < 0 ||
    group.left + width > designWidth() || group.top + height > designHeight();
}

function showCornersIfSelected(index) {
  if (canvasSelectedIndex() === index) showCorners(groupOf(index));
}

// The gesture's outcome goes into the project, unless it ended outside the canvas: then the
// group goes back to where the project has it.
function finishGesture(index, operation, args) {
  const group = groupOf(index);
  if (isOutsideCanvas(group) || !perform(operation, { index, ...args })) syncIcon(index);
  showCornersIfSelected(index);
  renderCanvas();
}

export function onIconMoved(index) {
  const group = groupOf(index);
  finishGesture(index, 'moveIcon', { top: group.top, left: group.left });
}

// A resize from the left or top handles moves the corner too, so the position is kept as well.
export function onIconScaled(index) {
  const group = groupOf(index);
  finishGesture(index, 'resizeIcon', {
    top: group.top,
    left: group.left,
    width: Math.round(group.getScaledWidth()),
    height: Math.round(group.getScaledHeight()),
  });
}

const ARROW_STEPS = { 37: [-1, 0], 38: [0, -1], 39: [1, 0], 40: [0, 1] };

export function isArrowKey(keyCode) {
  return keyCode in ARROW_STEPS;
}

// Icons selected together and moved with the mouse: one step for all of them, unless one of them
// ended outside the canvas; they stay selected together.
export function onSelectionMoved() {
  const indices = releaseSelectionOfSeveral();
  if (indices.length === 0) return;
  const groups = indices.map(groupOf);
  const moves = indices.map((index, k) => ({ index, top: groups[k].top, left: groups[k].left }));
  if (groups.some(isOutsideCanvas) || !perform('moveIcons', { moves })) indices.forEach(syncIcon);
  selectIcons(indices);
  renderCanvas();
}

// One pixel per key press (`pixels` with Shift) for the icons the canvas has selected, past the
// canvas edge too; only the limit of the positions a project file may hold stops it.
export function adjustIconPosByKey(keyCode, pixels = 1) {
  const indices = canvasSelectedIndices();
  const step = ARROW_STEPS[keyCode];
  if (indices.length === 0 || !step) return;
  const moves = indices.map((index) => {
    const icon = project.imageList[index];
    return { index, left: iconPlace(icon.left + step[0] * pixels), top: iconPlace(icon.top + step[1] * pixels) };
  });
  if (moves.length === 1) {
    perform('moveIcon', moves[0]);
    return;
  }
  perform('moveIcons', { moves });
  selectIcons(indices);
}

// Deletes the icons the canvas has selected (undo brings them back); one step for all of them.
export function deleteSelectedIcons() {
  const indices = canvasSelectedIndices();
  if (indices.length > 1) {
    releaseSelectionOfSeveral();
    perform('deleteIcons', { indices });
  } else if (indices.length === 1) {
    perform('deleteIcon', { index: indices[0] });
  } else {
    return;
  }
  editorStore.act('clearSelection');
  renderCanvas();
}
