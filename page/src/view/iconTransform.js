// Moving, resizing and nudging icons, with the rule that a gesture ending outside the canvas
// is undone.
import { iconPlace } from '../model/limits.js';
import { getCanvas, renderCanvas } from './canvas.js';
import { showCorners } from './infoPanel.js';

// Position and size when the mouse went down on the icon, to undo the gesture with.
let pressed = null;

const STORED_FIELDS = ['top', 'left', 'width', 'height'];

export function rememberPressedIcon(icon) {
  const group = icon.group;
  pressed = {
    icon,
    left: group.left,
    top: group.top,
    scaleX: group.scaleX,
    scaleY: group.scaleY,
    stored: Object.fromEntries(STORED_FIELDS.filter((f) => f in icon).map((f) => [f, icon[f]])),
  };
}

function isOutsideCanvas(group) {
  const canvas = getCanvas();
  const width = group.getScaledWidth();
  const height = group.getScaledHeight();
  return group.left < 0 || group.top < 0 ||
    group.left + width > canvas.getWidth() || group.top + height > canvas.getHeight();
}

function undoGesture(icon) {
  if (!pressed || pressed.icon !== icon) return;
  const { left, top, scaleX, scaleY, stored } = pressed;
  icon.group.set({ left, top, scaleX, scaleY });
  icon.group.setCoords();
  for (const field of STORED_FIELDS) {
    if (field in stored) icon[field] = stored[field];
    else delete icon[field];
  }
}

function showCornersIfSelected(icon) {
  if (icon.selected) showCorners(icon.group);
}

function finishGesture(icon) {
  if (isOutsideCanvas(icon.group)) undoGesture(icon);
  showCornersIfSelected(icon);
  renderCanvas();
}

export function onIconMoved(icon) {
  icon.top = icon.group.top;
  icon.left = icon.group.left;
  finishGesture(icon);
}

// A resize from the left or top handles moves the corner too, so the position is kept as well.
export function onIconScaled(icon) {
  icon.top = icon.group.top;
  icon.left = icon.group.left;
  icon.width = Math.round(icon.group.getScaledWidth());
  icon.height = Math.round(icon.group.getScaledHeight());
  finishGesture(icon);
}

const ARROW_STEPS = { 37: [-1, 0], 38: [0, -1], 39: [1, 0], 40: [0, 1] };

export function isArrowKey(keyCode) {
  return keyCode in ARROW_STEPS;
}

// One pixel per key press for the icon the canvas has selected, past the canvas edge too; only
// the limit of the positions a project file may hold stops it.
export function adjustIconPosByKey(keyCode) {
  const active = getCanvas().getActiveObject();
  const icon = active && active.icon;
  const step = ARROW_STEPS[keyCode];
  if (!icon || !step) return;
  icon.group.set({ left: iconPlace(icon.group.left + step[0]), top: iconPlace(icon.group.top + step[1]) });
  icon.group.setCoords();
  icon.left = icon.group.left;
  icon.top = icon.group.top;
  showCorners(icon.group);
  renderCanvas();
}
