// Redrawing parts of the canvas instead of all of it: around each changed path drawing, a box of
// whole device pixels is cleared and everything the canvas holds there is drawn again, in the
// canvas's own order and through the toolkit's own drawing calls. Inside a box the pixels come
// out exactly as a whole redraw makes them; outside, nothing changed. Icons must be drawn
// straight (not from cached pictures), as a whole redraw in the emulator view draws them too.
import { fabric } from 'fabric';

// Anti-aliasing reaches into the pixel next to an outline's box.
const MARGIN = 1;

// Device-pixel boxes of drawings, made once per layout (see forgetBoxes).
let boxes = new WeakMap();

// The boxes are out of date once anything moved, was resized or the view was zoomed.
export function forgetBoxes() {
  boxes = new WeakMap();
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

// One box per icon: around all of its paths in `drawings`, within the canvas.
function regions(canvas, drawings) {
  const byGroup = new Map();
  for (const drawing of drawings) byGroup.set(drawing.group, union(byGroup.get(drawing.group), deviceBox(canvas, drawing)));
  const width = canvas.lowerCanvasEl.width;
  const height = canvas.lowerCanvasEl.height;
  const clipped = [];
  for (const box of byGroup.values()) {
    const cut = { left: Math.max(box.left, 0), top: Math.max(box.top, 0), right: Math.min(box.right, width), bottom: Math.min(box.bottom, height) };
    if (cut.left < cut.right && cut.top < cut.bottom) clipped.push(cut);
  }
  return clipped;
}

// A group drawn as its own render draws it, but only the members that reach into `box`: the
// others put no pixel there.
function renderGroupPart(ctx, group, box, canvas) {
  if (group.isNotVisible()) return;
  ctx.save();
  group._setupCompositeOperation(ctx);
  group.transform(ctx);
  group._setOpacity(ctx);
  group._setShadow(ctx, group);
  group._transformDone = true;
  for (const member of group._objects) {
    if (meets(deviceBox(canvas, member), box)) member.render(ctx);
  }
  group._transformDone = false;
  ctx.restore();
}

function renderBox(canvas, ctx, box) {
  const scale = canvas.getRetinaScaling();
  const v = canvas.viewportTransform;
  ctx.save();
  // The context's own transform is the device-pixel scale: the box in its units.
  const rect = [box.left / scale, box.top / scale, (box.right - box.left) / scale, (box.bottom - box.top) / scale];
  ctx.beginPath();
  ctx.rect(...rect);
  ctx.clip();
  ctx.clearRect(...rect);
  canvas._renderBackground(ctx);
  ctx.transform(v[0], v[1], v[2], v[3], v[4], v[5]);
  for (const object of canvas._objects) {
    if (!object.visible || !meets(deviceBox(canvas, object), box)) continue;
    if (object.type === 'group' && !object.shouldCache()) renderGroupPart(ctx, object, box, canvas);
    else object.render(ctx);
  }
  ctx.restore();
}

// Draws again the parts of the canvas around `drawings` (paths whose colour changed).
export function renderRegions(canvas, drawings) {
  if (drawings.length === 0) return;
  const ctx = canvas.contextContainer;
  fabric.util.setImageSmoothing(ctx, canvas.imageSmoothingEnabled);
  for (const box of regions(canvas, drawings)) renderBox(canvas, ctx, box);
  canvas.fire('zel:regions-rendered');
}
