// Four arrows round a disc cut into three sectors (top, lower left, lower right).
import { roundedPolygon, sector } from '../lib/primitives.mjs';

export function arrowsRoundDisc() {
  const [cx, cy] = [128, 128];
  const radius = 70;
  const reach = 122; // distance of the arrow tips from the centre
  const depth = 38; // tip to base
  const halfBase = 42;
  // One arrow pointing up, turned for the other directions.
  const up = [[cx, cy - reach], [cx + halfBase, cy - reach + depth], [cx - halfBase, cy - reach + depth]];
  const turn = (pts, quarterTurns) => pts.map(([x, y]) => {
    let [dx, dy] = [x - cx, y - cy];
    for (let i = 0; i < quarterTurns; i++) [dx, dy] = [dy, -dx]; // a quarter turn to the left
    return [cx + dx, cy + dy];
  });
  const arrow = (quarterTurns) => [roundedPolygon(turn(up, quarterTurns), 5)];
  const gap = 9;
  return [
    arrow(0), // up
    arrow(1), // left
    arrow(2), // down
    arrow(3), // right
    [sector(cx, cy, radius, -90, 120, gap)], // disc, top
    [sector(cx, cy, radius, 150, 120, gap)], // disc, lower left
    [sector(cx, cy, radius, 30, 120, gap)], // disc, lower right
  ];
}
