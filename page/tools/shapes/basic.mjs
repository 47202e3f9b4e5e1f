// Plain symbols, each filling most of the design space so that its default scale gives the
// intended size on the canvas.
import { circle, rect, roundedPolygon } from '../lib/primitives.mjs';

export function plus() {
  const [a, b, c, d] = [16, 100, 156, 240]; // arm ends and bar edges
  return [[roundedPolygon([
    [b, a], [c, a], [c, b], [d, b], [d, c], [c, c], [c, d], [b, d], [b, c], [a, c], [a, b], [b, b],
  ], 6)]];
}

export const minus = () => [[rect(16, 100, 224, 56, 6)]];

export const square = () => [[rect(16, 16, 224, 224, 8)]];

export const disc = () => [[circle(128, 128, 114)]];

// 5 columns by 8 rows of square dots, numbered row by row from the top left.
export function dotMatrix() {
  const pitch = 32;
  const dot = 26;
  const x0 = 128 - (5 * pitch - (pitch - dot)) / 2;
  const y0 = 128 - (8 * pitch - (pitch - dot)) / 2;
  const dots = [];
  for (let row = 0; row < 8; row++) {
    for (let col = 0; col < 5; col++) {
      dots.push([rect(x0 + col * pitch, y0 + row * pitch, dot, dot, 4)]);
    }
  }
  return dots;
}
