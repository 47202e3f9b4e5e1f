// Outlines as plain data: a shape is a list of closed contours, a contour a list of commands
// { op: 'M' | 'L' | 'Q' | 'C', pts: [[x, y], ...] } (the last point of each command is where it
// ends). Keeping shapes as data lets the generators move, scale and slant whole drawings before
// writing them out as SVG path text.

export const moveTo = (p) => ({ op: 'M', pts: [p] });
export const lineTo = (p) => ({ op: 'L', pts: [p] });
export const quadTo = (c, p) => ({ op: 'Q', pts: [c, p] });
export const cubicTo = (c1, c2, p) => ({ op: 'C', pts: [c1, c2, p] });

export function mapPoints(shape, fn) {
  return shape.map((contour) => contour.map((cmd) => ({ op: cmd.op, pts: cmd.pts.map(fn) })));
}

export const translate = (shape, dx, dy) => mapPoints(shape, ([x, y]) => [x + dx, y + dy]);

// Horizontal shear about the line y = y0: positive `k` leans the top to the right.
export const slant = (shape, k, y0) => mapPoints(shape, ([x, y]) => [x + k * (y0 - y), y]);

export function scaleAbout(shape, s, [cx, cy]) {
  return mapPoints(shape, ([x, y]) => [cx + (x - cx) * s, cy + (y - cy) * s]);
}

// Box of every point, control points included: a safe outer bound of the drawn outline.
export function bounds(shapes) {
  let minX = Infinity, minY = Infinity, maxX = -Infinity, maxY = -Infinity;
  for (const shape of shapes) {
    for (const contour of shape) {
      for (const cmd of contour) {
        for (const [x, y] of cmd.pts) {
          minX = Math.min(minX, x); maxX = Math.max(maxX, x);
          minY = Math.min(minY, y); maxY = Math.max(maxY, y);
        }
      }
    }
  }
  return { minX, minY, maxX, maxY, width: maxX - minX, height: maxY - minY };
}

// Moves several shapes together so that their common box is centred on (128, 128).
export function centreInDesignSpace(shapes) {
  const b = bounds(shapes);
  const dx = 128 - (b.minX + b.maxX) / 2;
  const dy = 128 - (b.minY + b.maxY) / 2;
  return shapes.map((shape) => translate(shape, dx, dy));
}

// One decimal is a tenth of a design unit: far below a pixel at every default scale.
function number(v) {
  const r = Math.round(v * 10) / 10;
  return Object.is(r, -0) ? '0' : String(r);
}

export function toPathData(shape) {
  const parts = [];
  for (const contour of shape) {
    for (const cmd of contour) {
      parts.push(cmd.op, ...cmd.pts.flatMap(([x, y]) => [number(x), number(y)]));
    }
    parts.push('Z');
  }
  return parts.join(' ');
}
