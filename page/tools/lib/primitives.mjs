// Closed contours the icon drawings are built from. Orientation matters because paths are
// filled with the non-zero rule: a hole must run the other way round from its outline
// (`reverse`), as the glyph outlines of fonts do.
import { moveTo, lineTo, quadTo, cubicTo } from './outline.mjs';

const DEG = Math.PI / 180;

export function polygon(points) {
  return [moveTo(points[0]), ...points.slice(1).map(lineTo)];
}

// A polygon whose corners are rounded by a quadratic curve `radius` long on each side (never
// more than half the shorter neighbouring edge).
export function roundedPolygon(points, radius) {
  const n = points.length;
  const corners = points.map((p, i) => {
    const prev = points[(i + n - 1) % n];
    const next = points[(i + 1) % n];
    const r = Math.min(radius, dist(p, prev) / 2, dist(p, next) / 2);
    return { p, from: towards(p, prev, r), to: towards(p, next, r) };
  });
  const contour = [moveTo(corners[0].to)];
  for (let i = 1; i <= n; i++) {
    const c = corners[i % n];
    contour.push(lineTo(c.from), quadTo(c.p, c.to));
  }
  return contour;
}

export function rect(x, y, w, h, radius = 0) {
  const pts = [[x, y], [x + w, y], [x + w, y + h], [x, y + h]];
  return radius > 0 ? roundedPolygon(pts, radius) : polygon(pts);
}

export function circle(cx, cy, r) {
  return arcContour(cx, cy, r, -90, 270);
}

// A band between two radii from angle a0 to a1 (degrees, y downwards, 0 = right, -90 = up),
// with round ends when `roundCaps` is set.
export function arcBand(cx, cy, rInner, rOuter, a0, a1, { roundCaps = false } = {}) {
  const contour = [moveTo(polar(cx, cy, rOuter, a0))];
  appendArc(contour, cx, cy, rOuter, a0, a1);
  const mid = (rInner + rOuter) / 2;
  const capR = (rOuter - rInner) / 2;
  if (roundCaps) appendArc(contour, ...polar(cx, cy, mid, a1), capR, a1, a1 + 180);
  else contour.push(lineTo(polar(cx, cy, rInner, a1)));
  appendArc(contour, cx, cy, rInner, a1, a0);
  if (roundCaps) appendArc(contour, ...polar(cx, cy, mid, a0), capR, a0 + 180, a0 + 360);
  return contour;
}

// A pie slice of a disc centred on `centreAngle`, `span` degrees wide, pulled back from its two
// straight edges by half of `gap` so that neighbouring slices keep an even gap between them.
export function sector(cx, cy, r, centreAngle, span, gap) {
  const half = span / 2;
  const apexDist = gap / 2 / Math.sin(half * DEG);
  const trim = Math.asin(gap / 2 / r) / DEG;
  const apex = polar(cx, cy, apexDist, centreAngle);
  const contour = [moveTo(apex), lineTo(polar(cx, cy, r, centreAngle - half + trim))];
  appendArc(contour, cx, cy, r, centreAngle - half + trim, centreAngle + half - trim);
  return contour;
}

export function reverse(contour) {
  const ends = contour.map((cmd) => cmd.pts[cmd.pts.length - 1]);
  const out = [moveTo(ends[ends.length - 1])];
  for (let i = contour.length - 1; i >= 1; i--) {
    const cmd = contour[i];
    const start = ends[i - 1];
    const ctrl = cmd.pts.slice(0, -1).reverse();
    out.push({ op: cmd.op, pts: [...ctrl, start] });
  }
  // Close back to the old end point: the contour's closing edge runs the other way now.
  return out;
}

function arcContour(cx, cy, r, a0, a1) {
  const contour = [moveTo(polar(cx, cy, r, a0))];
  appendArc(contour, cx, cy, r, a0, a1);
  return contour;
}

// Cubic pieces of at most 90 degrees each: the usual circle approximation.
function appendArc(contour, cx, cy, r, a0, a1) {
  const steps = Math.max(1, Math.ceil(Math.abs(a1 - a0) / 90));
  const step = (a1 - a0) / steps;
  const k = (4 / 3) * Math.tan((step * DEG) / 4);
  for (let i = 0; i < steps; i++) {
    const s = (a0 + i * step) * DEG;
    const e = (a0 + (i + 1) * step) * DEG;
    const p0 = [cx + r * Math.cos(s), cy + r * Math.sin(s)];
    const p1 = [cx + r * Math.cos(e), cy + r * Math.sin(e)];
    const c1 = [p0[0] - k * r * Math.sin(s), p0[1] + k * r * Math.cos(s)];
    const c2 = [p1[0] + k * r * Math.sin(e), p1[1] - k * r * Math.cos(e)];
    contour.push(cubicTo(c1, c2, p1));
  }
}

export function polar(cx, cy, r, angle) {
  return [cx + r * Math.cos(angle * DEG), cy + r * Math.sin(angle * DEG)];
}

function dist([ax, ay], [bx, by]) {
  return Math.hypot(bx - ax, by - ay);
}

function towards([ax, ay], [bx, by], len) {
  const d = dist([ax, ay], [bx, by]);
  return [ax + ((bx - ax) * len) / d, ay + ((by - ay) * len) / d];
}
