// Zooming the canvas: Ctrl+wheel and Ctrl+plus / minus around the pointer (the keys around the
// pane's middle when the pointer is not over the pane), Ctrl+0 fits the whole glass in the pane. Only the view changes: the canvas
// grows or shrinks and the pane scrolls so that the point under the pointer stays put; icons keep
// the project's coordinates.
import { getCanvas, getZoom, setZoom, renderCanvas, designHeight } from './canvas.js';
import { forgetBoxes } from './emulator/regionRender.js';

export const ZOOM_STEP = 1.25;
const MIN_ZOOM = 0.1;
const MAX_ZOOM = 8;

function pane() {
  return document.getElementById('canvasDiv');
}

function applyZoom(factor, anchor) {
  const zoom = Math.min(MAX_ZOOM, Math.max(MIN_ZOOM, factor));
  const before = getZoom();
  if (zoom === before) return;
  const div = pane();
  const box = getCanvas().lowerCanvasEl.getBoundingClientRect();
  // The design point under the anchor (client pixels), kept under it.
  const at = anchor ?? { x: box.left + Math.min(box.width, div.clientWidth) / 2, y: box.top + Math.min(box.height, div.clientHeight) / 2 };
  const design = { x: (at.x - box.left) / before, y: (at.y - box.top) / before };
  holdPaneHeight(div, zoom);
  setZoom(zoom);
  forgetBoxes();
  renderCanvas();
  const after = getCanvas().lowerCanvasEl.getBoundingClientRect();
  div.scrollLeft += after.left + design.x * zoom - at.x;
  div.scrollTop += after.top + design.y * zoom - at.y;
}

// Zoomed out, the pane keeps the height the glass takes at its full size (within the pane's
// greatest height), so that what lies below it stays where it was.
function holdPaneHeight(div, zoom) {
  if (zoom >= 1) {
    div.style.minHeight = '';
    return;
  }
  const greatest = parseFloat(getComputedStyle(div).maxHeight) || Infinity;
  div.style.minHeight = Math.min(designHeight() + FRAME, greatest) + 'px';
}

// Where the pointer is over the pane (client pixels), or null when it is elsewhere.
let pointer = null;

// `anchor` defaults to the pointer, when it is over the pane.
export function zoomBy(step, anchor = pointer ?? undefined) {
  applyZoom(getZoom() * step, anchor);
}

// The canvas's frame: a pixel on each side.
const FRAME = 2;

// The whole canvas in the pane's room on the screen, as large as fits. The pane grows with the
// canvas up to its greatest height, and the page may be wider than the window: the room is what
// the pane may take of the window, not the pane's size now.
export function fitGlass() {
  const div = pane();
  const zoom = getZoom();
  const canvas = getCanvas();
  const width = canvas.getWidth() / zoom;
  const height = canvas.getHeight() / zoom;
  const rect = div.getBoundingClientRect();
  const view = document.documentElement;
  const greatestHeight = parseFloat(getComputedStyle(div).maxHeight) || view.clientHeight;
  const roomX = Math.min(div.clientWidth, view.clientWidth - rect.left) - FRAME;
  const roomY = Math.min(greatestHeight, view.clientHeight - rect.top) - FRAME;
  applyZoom(Math.min(roomX / width, roomY / height));
  div.scrollLeft = 0;
  div.scrollTop = 0;
}

export function bindWheelZoom() {
  // Seen on the way down: the canvas's own handlers may stop the events they take.
  pane().addEventListener('mousemove', (event) => { pointer = { x: event.clientX, y: event.clientY }; }, true);
  pane().addEventListener('mouseleave', () => { pointer = null; });
  pane().addEventListener('wheel', (event) => {
    if (!event.ctrlKey) return;
    event.preventDefault();
    zoomBy(event.deltaY < 0 ? ZOOM_STEP : 1 / ZOOM_STEP, { x: event.clientX, y: event.clientY });
  }, { passive: false });
}
