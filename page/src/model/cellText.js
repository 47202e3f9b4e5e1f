// The text of a segment-table data cell: path ids, one per line, sorted in plain character order.
// Pure: no browser library, so Node can test it.

export function splitCellLines(text) {
  return text.split(/\r\n|\n/);
}

// Lines sorted by character code (not locale), each followed by a line feed, then trimmed, so an
// empty cell stays empty and a single id has no line feed.
function joinSorted(lines) {
  const sorted = lines.slice().sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
  return sorted.map((line) => line + '\n').join('').trim();
}

export function addUUIDintoCell(cellText, uuid) {
  const lines = splitCellLines(cellText);
  lines.push(uuid);
  return joinSorted(lines);
}

// The cell text without the lines that contain `uuid`; the text itself when none does.
export function cellTextWithout(cellText, uuid) {
  if (!cellText.includes(uuid)) return cellText;
  return joinSorted(splitCellLines(cellText).filter((line) => !line.includes(uuid)));
}

// The cell text without the lines that begin with `prefix` (all paths of one deleted icon).
export function cellTextWithoutPrefix(cellText, prefix) {
  if (!cellText.includes(prefix)) return cellText;
  return joinSorted(splitCellLines(cellText).filter((line) => !line.startsWith(prefix)));
}

// The path ids a cell lists (empty lines dropped).
export function cellPathIds(cellText) {
  return cellText === '' ? [] : splitCellLines(cellText).filter((line) => line !== '');
}
