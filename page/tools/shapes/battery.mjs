// Battery gauge: the casing with its terminal as one ring-shaped outline, then three level bars
// inside it from left to right. The casing comes first so the bars lie above it.
import { roundedPolygon, rect, reverse } from '../lib/primitives.mjs';

export function battery() {
  const [x0, x1, y0, y1] = [8, 228, 58, 198];
  const wall = 14;
  const nub = { x1: 250, y0: 100, y1: 156 };
  const casing = roundedPolygon([
    [x0, y0], [x1, y0], [x1, nub.y0], [nub.x1, nub.y0],
    [nub.x1, nub.y1], [x1, nub.y1], [x1, y1], [x0, y1],
  ], 7);
  const inside = reverse(rect(x0 + wall, y0 + wall, x1 - x0 - 2 * wall, y1 - y0 - 2 * wall, 4));
  const gap = 10;
  const span = x1 - x0 - 2 * wall - 2 * gap;
  const barWidth = (span - 2 * gap) / 3;
  const barTop = y0 + wall + gap;
  const barHeight = y1 - y0 - 2 * (wall + gap);
  const bars = [0, 1, 2].map((i) => [
    rect(x0 + wall + gap + i * (barWidth + gap), barTop, barWidth, barHeight, 3),
  ]);
  return [[casing, inside], ...bars];
}
