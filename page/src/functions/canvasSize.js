// Applying the size inputs to the canvas, refused when it would cut icons.
import $ from '../jquery-global.js';
import { project } from '../state.js';
import { isEmptyIcon } from '../struct/Icon.js';
import { getCanvas, inputCanvasSize, drawGrid } from './canvas.js';
import { MSG_CANVAS_SIZE_CUTS_ICONS } from './messages.js';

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
  const { width, height } = inputCanvasSize();
  // An empty or fractional entry is no size: the inputs go back to the canvas size.
  if (!isValidSize(width) || !isValidSize(height)) {
    $('#canvasWidth').val(canvas.getWidth());
    $('#canvasHeight').val(canvas.getHeight());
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
