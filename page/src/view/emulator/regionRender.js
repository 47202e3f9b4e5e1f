// Drawing parts of the canvas again from its objects: a box of whole device pixels is cleared and
// everything the canvas holds there is drawn again, in the canvas's own order and through the
// toolkit's own drawing calls. Inside a box the pixels come out exactly as a whole redraw makes
// them; outside, nothing changes. Icons must be drawn straight (not from cached pictures), as a
// whole redraw in the emulator view draws them too.
import { fabric } from 'fabric';

// Anti-aliasing reaches into the pixel next to an outline's box.
const MARGIN = 1;

// Device-pixel boxes of drawings, made once per layout (see forgetBoxes).
let boxes = new WeakMap();

// The boxes are out of date once anything moved, was resized or the view was zoomed.
export function forgetBoxes() {
  boxes = new WeakMap();
}

// The box of whole device pixels that `object` may colour: { left, top, right, bottom }, right
// and bottom excluded.
export function deviceBox(canvas, object) {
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
  // Kept in memory as the canvas's own is (view/canvas.js): both rasterise alike.
  return scratch.getContext('2d', { willReadFrequently: true });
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

// Draws the boxes (device pixels, within the canvas) of the canvas again from its objects.
export function redrawBoxes(canvas, boxes) {
  if (boxes.length === 0) return;
  drawBoxes(canvas, boxes);
  copyBoxes(canvas.contextContainer, boxes);
}
