// The order in which the glass is read: as lines of text, rows from top to bottom and, within a
// row, left to right. Pure.

// `items` with an extent ({ left, top, right, bottom }), in reading order. Sorted by their top
// edge, each item joins the row above when it begins above that row's lowest edge so far, and
// starts a new row otherwise; so a row of icons that do not line up exactly (a clock beside a
// taller battery) still reads as one row.
export function readingOrder(items) {
  const byTop = items.slice().sort((a, b) => a.extent.top - b.extent.top || a.extent.left - b.extent.left);
  const rows = [];
  let bottom = -Infinity;
  for (const item of byTop) {
    if (rows.length === 0 || item.extent.top >= bottom) {
      rows.push([]);
      bottom = item.extent.bottom;
    }
    rows.at(-1).push(item);
    bottom = Math.max(bottom, item.extent.bottom);
  }
  return rows.flatMap((row) => row.sort((a, b) => a.extent.left - b.extent.left || a.extent.top - b.extent.top));
}
