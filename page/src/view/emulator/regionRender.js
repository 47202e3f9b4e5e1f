// Redrawing parts of the canvas instead of all of it: around each changed path drawing, a box of
// whole device pixels is cleared and everything the canvas holds there is drawn again, in the
// canvas's own order and through the toolkit's own drawing calls. Inside a box the pixels come
// out exactly as a whole redraw makes them; outside, nothing changed. Icons must be drawn
// straight (not from cached pictures), as a whole redraw in the emulator view draws them too.
import { fabric } from 'fabric';

// Anti-aliasing reaches into the pixel next to an outline's box.
const MARGIN = 1;
// A redraw of more than 1 / WHOLE_AT of the canvas's objects in parts is done whole instead.
const WHOLE_AT = 4;

// Device-pixel boxes of drawings, made once per layout (see forgetBoxes).
let boxes = new WeakMap();
// Icon group → whether another icon reaches into its box.
let overlaps = new WeakMap();

// The boxes are out of date once anything moved, was resized or the view was zoomed.
export function forgetBoxes() {
  boxes = new WeakMap();
  overlaps = new WeakMap();
}

function deviceBox(canvas, object) {
  const known = boxes.get(object);
  if (known) return known;
  const scale = canvas.getRetinaScaling();
  const matrix = fabric.util.multiplyTransformMatrices(canvas.viewportTransform, object.calcTransformMatrix());
  const w = object.width / 2;
  const h = object.height / 2;
  const stroke = object.stroke ? object.strokeWidth / 2 : 0;
  const xs = [];
  const ys = [];
  for (const [x, y] of [[-w - stroke, -h - stroke], [w + stroke, -h - stroke], [w + stroke, h + stroke], [-w - stroke, h + stroke]]) {
    const point = fabric.util.transformPoint({ x, y }, matrix);
    xs.push(point.x * scale);
    ys.push(point.y * scale);
  }
  const box = {
    left: Math.floor(Math.min(...xs)) - MARGIN,
    top: Math.floor(Math.min(...ys)) - MARGIN,
    right: Math.ceil(Math.max(...xs)) + MARGIN,
    bottom: Math.ceil(Math.max(...ys)) + MARGIN,
  };
  boxes.set(object, box);
  return box;
}

function meets(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

function union(a, b) {
  if (!a) return { ...b };
  return {
    left: Math.min(a.left, b.left), top: Math.min(a.top, b.top),
    right: Math.max(a.right, b.right), bottom: Math.max(a.bottom, b.bottom),
  };
}

// Whether another icon reaches into the box of `group` (its place on the canvas).
function overlapped(canvas, group) {
  const key = overlaps.get(group);
  if (key !== undefined) return key;
  const box = deviceBox(canvas, group);
  const result = canvas._objects.some((other) => other !== group && other.type === 'group' && other.visible &&
    meets(deviceBox(canvas, other), box));
  overlaps.set(group, result);
  return result;
}

// One box per icon: around all of its paths in `drawings`, within the canvas; null when a
// changed icon overlaps another (drawn in parts, overlapping outlines do not always come out as
// in a whole redraw, so such a canvas is redrawn whole).
function regions(canvas, drawings) {
  const byGroup = new Map();
  for (const drawing of drawings) {
    if (overlapped(canvas, drawing.group)) return null;
    byGroup.set(drawing.group, union(byGroup.get(drawing.group), deviceBox(canvas, drawing)));
  }
  const width = canvas.lowerCanvasEl.width;
  const height = canvas.lowerCanvasEl.height;
  const clipped = [];
  for (const box of byGroup.values()) {
    const cut = { left: Math.max(box.left, 0), top: Math.max(box.top, 0), right: Math.min(box.right, width), bottom: Math.min(box.bottom, height) };
    if (cut.left < cut.right && cut.top < cut.bottom) clipped.push(cut);
  }
  return clipped;
}

// A group drawn as its own render draws it, but only the members `drawn` picks (those that reach
// into a box): the others put no pixel there.
function renderGroupPart(ctx, group, drawn) {
  if (group.isNotVisible()) return;
  ctx.save();
  group._setupCompositeOperation(ctx);
  group.transform(ctx);
  group._setOpacity(ctx);
  group._setShadow(ctx, group);
  group._transformDone = true;
  for (const member of group._objects) {
    if (drawn(member)) member.render(ctx);
  }
  group._transformDone = false;
  ctx.restore();
}

// The box is drawn on a canvas of the same size as the canvas's own, with no clip and at the
// same place (so that every outline rasterises exactly as in a whole redraw: a clip or a shift
// changes the anti-aliasing of edges), and then only the box is copied into place.
let scratch = null;

function scratchContext(canvas) {
  const lower = canvas.lowerCanvasEl;
  if (!scratch) scratch = document.createElement('canvas');
  if (scratch.width !== lower.width || scratch.height !== lower.height) {
    scratch.width = lower.width;
    scratch.height = lower.height;
  }
  return scratch.getContext('2d');
}

// Clears the boxes on the scratch canvas and draws there, once each and in the canvas's order,
// everything that reaches into any of them: without a clip, an object drawn for one box also
// covers its neighbours, so each object must be drawn only once.
function drawBoxes(canvas, boxes) {
  const scale = canvas.getRetinaScaling();
  const v = canvas.viewportTransform;
  const part = scratchContext(canvas);
  part.setTransform(1, 0, 0, 1, 0, 0);
  for (const box of boxes) part.clearRect(box.left, box.top, box.right - box.left, box.bottom - box.top);
  part.setTransform(scale, 0, 0, scale, 0, 0);
  fabric.util.setImageSmoothing(part, canvas.imageSmoothingEnabled);
  canvas._renderBackground(part);
  part.transform(v[0], v[1], v[2], v[3], v[4], v[5]);
  const meetsAny = (object) => boxes.some((box) => meets(deviceBox(canvas, object), box));
  for (const object of canvas._objects) {
    if (!object.visible || !meetsAny(object)) continue;
    if (object.type === 'group' && !object.shouldCache()) renderGroupPart(part, object, meetsAny);
    else object.render(part);
  }
}

// The boxes are all drawn before any is copied: drawing into a canvas that was just copied from
// makes the engine copy the whole of it first.
function copyBoxes(ctx, boxes) {
  ctx.save();
  ctx.setTransform(1, 0, 0, 1, 0, 0);
  for (const { left, top, right, bottom } of boxes) {
    ctx.clearRect(left, top, right - left, bottom - top);
    ctx.drawImage(scratch, left, top, right - left, bottom - top, left, top, right - left, bottom - top);
  }
  ctx.restore();
}

// Draws again the parts of the canvas around `drawings` (paths whose colour changed).
export function renderRegions(canvas, drawings) {
  if (drawings.length === 0) return;
  const parts = regions(canvas, drawings);
  // Past a quarter of the icons, one whole redraw costs less than the parts.
  if (parts === null || parts.length * WHOLE_AT > canvas._objects.length) {
    canvas.renderAll();
    return;
  }
  drawBoxes(canvas, parts);
  copyBoxes(canvas.contextContainer, parts);
  canvas.fire('zel:regions-rendered');
}
