// Wi-Fi sign and loudspeaker: each is one segment, so every part of the drawing (dot and arcs,
// speaker and sound waves) is a contour of the same path.
import { arcBand, circle, roundedPolygon } from '../lib/primitives.mjs';
import { centreInDesignSpace } from '../lib/outline.mjs';

export function wifi() {
  const [cx, cy] = [128, 214];
  const band = 26;
  const arcs = [66, 118, 170].map((outer) =>
    arcBand(cx, cy, outer - band, outer, -135, -45, { roundCaps: true }));
  return centreInDesignSpace([[circle(cx, cy - 4, 20), ...arcs]]);
}

export function loudspeaker() {
  const body = roundedPolygon([
    [12, 92], [56, 92], [120, 36], [120, 220], [56, 164], [12, 164],
  ], 8);
  const [cx, cy] = [128, 128];
  const waves = [[44, 66], [90, 112]].map(([inner, outer]) =>
    arcBand(cx, cy, inner, outer, -45, 45, { roundCaps: true }));
  return centreInDesignSpace([[body, ...waves]]);
}
