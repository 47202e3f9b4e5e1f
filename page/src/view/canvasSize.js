// The size fields `canvasWidth` and `canvasHeight`: they show the project's canvas size, take
// what the user types, and apply it to the canvas, refused when it would cut icons. The project
// only ever takes a size the canvas can have (whole pixels within the limit): a new project, a
// series change and saving use it as it is, so an entry that is no size cannot reach them.
import $ from './jquery-global.js';
import { project, perform } from './projectState.js';
import { LIMITS, canvasSide } from '../model/limits.js';
import { MSG_CANVAS_SIZE_CUTS_ICONS, msgCanvasSizeLimit } from '../model/messages.js';
import { drawGrid, designWidth, designHeight, setDesignSize } from './canvas.js';
import { iconGroups } from './canvasObjects.js';
import { followProject, isHistoryStep } from './following.js';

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
      if (pixels !== null) perform('setCanvasSize', { ...project.canvasSize, [side]: pixels });
    });
  }
}

// The rightmost and bottommost drawn edges over all icons (0 without icons).
export function iconsExtent() {
  let right = 0;
  let bottom = 0;
  for (const group of iconGroups()) {
    const r = Math.round(group.left + group.getScaledWidth());
    const b = Math.round(group.top + group.getScaledHeight());
    if (r > right) right = r;
    if (b > bottom) bottom = b;
  }
  return { right, bottom };
}

export function applyCanvasSize() {
  const entries = [$(FIELDS.width).val(), $(FIELDS.height).val()];
  const [width, height] = entries.map(canvasSide);
  // An entry that is no size puts the fields back to the canvas size; one that is a number
  // says why it is none.
  if (width === null || height === null) {
    perform('setCanvasSize', { width: designWidth(), height: designHeight() });
    showCanvasSizeFields();
    if (entries.some((entry) => entry !== '' && canvasSide(entry) === null)) window.alert(msgCanvasSizeLimit(LIMITS.canvasSide));
    return false;
  }
  perform('setCanvasSize', { width, height });
  const extent = iconsExtent();
  if (extent.right > width || extent.bottom > height) {
    window.alert(MSG_CANVAS_SIZE_CUTS_ICONS);
    return false;
  }
  setDesignSize({ width, height });
  // The grid follows the new size.
  drawGrid();
  return true;
}

// An undo or a redo of a size gives the fields and the canvas the project's size again.
followProject('show', (report) => {
  if (!isHistoryStep(report) || !report.canvasSize) return;
  showCanvasSizeFields();
  setDesignSize(project.canvasSize);
  drawGrid();
});
