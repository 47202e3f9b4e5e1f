// Moving, resizing and nudging icons, with the rule that a gesture ending outside the canvas is
// undone. A gesture ends in one operation on the project; the group follows the project.
import { iconPlace } from '../model/limits.js';
import { project, perform } from './projectState.js';
import { renderCanvas, designWidth, designHeight } from './canvas.js';
import { groupOf, syncIcon } from './canvasObjects.js';
import { canvasSelectedIndex } from './selection.js';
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

// One pixel per key press (`pixels` with Shift) for the icon the canvas has selected, past the
// canvas edge too; only the limit of the positions a project file may hold stops it.
export function adjustIconPosByKey(keyCode, pixels = 1) {
  const index = canvasSelectedIndex();
  const step = ARROW_STEPS[keyCode];
  if (index === null || !step) return;
  const icon = project.imageList[index];
  perform('moveIcon', {
    index,
    left: iconPlace(icon.left + step[0] * pixels),
    top: iconPlace(icon.top + step[1] * pixels),
  });
}
