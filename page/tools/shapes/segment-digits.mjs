// Seven- and fourteen-segment digits drawn the way LCD glass draws them: bars with slanted
// (mitred) ends on a rectangular skeleton, a small even gap wherever two bars meet, and the
// whole digit leaning slightly forward.
import { polygon } from '../lib/primitives.mjs';
import { slant, centreInDesignSpace } from '../lib/outline.mjs';

// A bar along one skeleton edge between two junctions, each end either pointed ('tip': the
// bar shares the junction with others at right angles) or flat ('flat': it butts against the
// side of a bar that runs through).
function horizontalBar(x0, x1, y, t, [startEnd, endEnd]) {
  const h = t / 2;
  const left = startEnd === 'tip' ? [[x0, y]] : [[x0, y + h], [x0, y - h]];
  const right = endEnd === 'tip' ? [[x1, y]] : [[x1, y - h], [x1, y + h]];
  const top = [startEnd === 'tip' ? [x0 + h, y - h] : null, endEnd === 'tip' ? [x1 - h, y - h] : null];
  const bottom = [endEnd === 'tip' ? [x1 - h, y + h] : null, startEnd === 'tip' ? [x0 + h, y + h] : null];
  return polygon([...left, ...[top[0], top[1]].filter(Boolean), ...right, ...bottom.filter(Boolean)]);
}

function verticalBar(y0, y1, x, t, ends) {
  // The same bar turned a quarter: swap the axes and keep the outline clockwise.
  const bar = horizontalBar(y0, y1, x, t, ends);
  return bar.map((cmd) => ({ op: cmd.op, pts: cmd.pts.map(([a, b]) => [b, a]) })).reverse()
    .map((cmd, i) => ({ op: i === 0 ? 'M' : 'L', pts: cmd.pts }));
}

// A diagonal bar filling the cell (x0, y0)-(x1, y1) from one corner to the opposite one, cut
// square to the cell's sides; `falling` runs from top left to bottom right.
function diagonalBar(x0, y0, x1, y1, width, falling) {
  const w = x1 - x0;
  const h = y1 - y0;
  const len = Math.hypot(w, h);
  const dx = (width * len) / h / 2; // horizontal cut at the top and bottom of the cell
  const dy = (width * len) / w / 2; // vertical cut at the sides
  const pts = [[x0, y0], [x0 + dx, y0], [x1, y1 - dy], [x1, y1], [x1 - dx, y1], [x0, y0 + dy]];
  return polygon(falling ? pts : pts.map(([x, y]) => [x0 + x1 - x, y]).reverse());
}

const SLANT = 0.1;

export function sevenSegment() {
  const t = 30;
  const g = 5;
  const [L, R] = [70, 186];
  const [T, M, B] = [20, 128, 236];
  const tips = ['tip', 'tip'];
  const segments = [
    [horizontalBar(L + g, R - g, T, t, tips)], // A top
    [verticalBar(T + g, M - g, R, t, tips)], // B upper right
    [verticalBar(M + g, B - g, R, t, tips)], // C lower right
    [horizontalBar(L + g, R - g, B, t, tips)], // D bottom
    [verticalBar(M + g, B - g, L, t, tips)], // E lower left
    [verticalBar(T + g, M - g, L, t, tips)], // F upper left
    [horizontalBar(L + g, R - g, M, t, tips)], // G middle
  ];
  return centreInDesignSpace(segments.map((s) => slant(s, SLANT, 128)));
}

export function fourteenSegment() {
  const t = 22;
  const g = 4;
  const [L, C, R] = [44, 128, 212];
  const [T, M, B] = [16, 128, 240];
  const tips = ['tip', 'tip'];
  const h = t / 2;
  const d = 6; // clearance between a diagonal and the bars round its cell
  const cell = {
    left: [L + h + d, C - h - d],
    right: [C + h + d, R - h - d],
    upper: [T + h + d, M - h - d],
    lower: [M + h + d, B - h - d],
  };
  const segments = [
    [horizontalBar(L + g, R - g, T, t, tips)], // A top
    [verticalBar(T + g, M - g, R, t, tips)], // B upper right
    [verticalBar(M + g, B - g, R, t, tips)], // C lower right
    [horizontalBar(L + g, R - g, B, t, tips)], // D bottom
    [verticalBar(M + g, B - g, L, t, tips)], // E lower left
    [verticalBar(T + g, M - g, L, t, tips)], // F upper left
    [diagonalBar(cell.left[0], cell.upper[0], cell.left[1], cell.upper[1], t, true)], // G
    [verticalBar(T + h + g, M - g, C, t, ['flat', 'tip'])], // H upper middle
    [diagonalBar(cell.right[0], cell.upper[0], cell.right[1], cell.upper[1], t, false)], // I
    [horizontalBar(L + g, C - g, M, t, tips)], // J middle left
    [horizontalBar(C + g, R - g, M, t, tips)], // K middle right
    [diagonalBar(cell.left[0], cell.lower[0], cell.left[1], cell.lower[1], t, false)], // L
    [verticalBar(M + g, B - h - g, C, t, ['tip', 'flat'])], // M lower middle
    [diagonalBar(cell.right[0], cell.lower[0], cell.right[1], cell.lower[1], t, true)], // N
  ];
  return centreInDesignSpace(segments.map((s) => slant(s, SLANT, 128)));
}
