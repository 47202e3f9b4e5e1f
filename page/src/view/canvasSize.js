// The size fields `canvasWidth` and `canvasHeight`: they show the project's canvas size, take
// what the user types, and apply it to the canvas, refused when it would cut icons.
import $ from './jquery-global.js';
import { project } from '../model/project.js';
import { isEmptyIcon } from '../struct/Icon.js';
import { MSG_CANVAS_SIZE_CUTS_ICONS } from '../model/messages.js';
import { getCanvas, drawGrid } from './canvas.js';

const FIELDS = { width: '#canvasWidth', height: '#canvasHeight' };

export function showCanvasSizeFields() {
  for (const [side, field] of Object.entries(FIELDS)) $(field).val(project.canvasSize[side]);
}

// What the user types is the project's canvas size.
export function bindCanvasSizeFields() {
  for (const [side, field] of Object.entries(FIELDS)) {
    $(field).on('input', (event) => {
      project.canvasSize[side] = event.target.value;
    });
  }
}

// The rightmost and bottommost drawn edges over all icons (0 without icons).
export function iconsExtent(imageList) {
  let right = 0;
  let bottom = 0;
  for (const icon of imageList) {
    if (isEmptyIcon(icon) || !icon.group) continue;
    const group = icon.group;
    const r = Math.round(group.left + group.getScaledWidth());
    const b = Math.round(group.top + group.getScaledHeight());
    if (r > right) right = r;
    if (b > bottom) bottom = b;
  }
  return { right, bottom };
}

function isValidSize(value) {
  return Number.isInteger(value) && value >= 1;
}

export function applyCanvasSize() {
  const canvas = getCanvas();
  const width = Number(project.canvasSize.width);
  const height = Number(project.canvasSize.height);
  // An empty or fractional entry is no size: the fields go back to the canvas size.
  if (!isValidSize(width) || !isValidSize(height)) {
    project.canvasSize = { width: canvas.getWidth(), height: canvas.getHeight() };
    showCanvasSizeFields();
    return false;
  }
  const extent = iconsExtent(project.imageList);
  if (extent.right > width || extent.bottom > height) {
    window.alert(MSG_CANVAS_SIZE_CUTS_ICONS);
    return false;
  }
  canvas.setDimensions({ width, height });
  // The grid follows the new size.
  drawGrid();
  return true;
}
