// Where an icon stands on the canvas and the size it is drawn at, from what a project file or a
// paste gives. Pure: a load, a drop, a paste and the command line place icons alike.
import { toFiniteNumber } from './utils.js';

function positiveSize(value) {
  const number = toFiniteNumber(value, NaN);
  return number > 0 ? number : null;
}

// { top, left } of the icon's top-left corner (0 for what is no number), and { width, height }
// of its drawn size when both are positive numbers; otherwise it is drawn at its kind's scale.
export function iconPlacement({ top, left, width, height }) {
  const placement = { top: toFiniteNumber(top, 0), left: toFiniteNumber(left, 0) };
  const drawnWidth = positiveSize(width);
  const drawnHeight = positiveSize(height);
  if (drawnWidth !== null && drawnHeight !== null) {
    placement.width = drawnWidth;
    placement.height = drawnHeight;
  }
  return placement;
}
