// The size fields `canvasWidth` and `canvasHeight`: they show the project's canvas size, take
// what the user types, and apply it to the canvas, refused when it would cut icons. The project
// only ever takes a size the canvas can have (whole pixels within the limit): a new project, a
// series change and saving use it as it is, so an entry that is no size cannot reach them.
import $ from './jquery-global.js';
import { project } from '../model/project.js';
import { LIMITS, canvasSide } from '../model/limits.js';
import { isEmptyIcon } from '../struct/Icon.js';
import { MSG_CANVAS_SIZE_CUTS_ICONS, msgCanvasSizeLimit } from '../model/messages.js';
import { getCanvas, drawGrid } from './canvas.js';

const FIELDS = { width: '#canvasWidth', height: '#canvasHeight' };

export function showCanvasSizeFields() {
  for (const [side, field] of Object.entries(FIELDS)) $(field).val(project.canvasSize[side]);
}

// What the user types is the project's canvas size once it is one.
export function bindCanvasSizeFields() {
  for (const [side, field] of Object.entries(FIELDS)) {
    $(field).attr('max', LIMITS.canvasSide);
    $(field).on('input', (event) => {
      const pixels = canvasSide(event.target.value);
      if (pixels !== null) project.canvasSize[side] = pixels;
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

export function applyCanvasSize() {
  const canvas = getCanvas();
  const entries = [$(FIELDS.width).val(), $(FIELDS.height).val()];
  const [width, height] = entries.map(canvasSide);
  // An entry that is no size puts the fields back to the canvas size; one that is a number
  // says why it is none.
  if (width === null || height === null) {
    project.canvasSize = { width: canvas.getWidth(), height: canvas.getHeight() };
    showCanvasSizeFields();
    if (entries.some((entry) => entry !== '' && canvasSide(entry) === null)) window.alert(msgCanvasSizeLimit(LIMITS.canvasSide));
    return false;
  }
  project.canvasSize = { width, height };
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
