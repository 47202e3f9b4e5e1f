// Small text helpers shared by the page. Pure: no browser library.

// The last extension of a file name, lower-cased, without the dot ('' when there is none).
export function lastExtension(fileName) {
  const dot = fileName.lastIndexOf('.');
  return dot < 0 ? '' : fileName.slice(dot + 1).toLowerCase();
}

// The file name without its last extension.
export function nameWithoutExtension(fileName) {
  const dot = fileName.lastIndexOf('.');
  return dot < 0 ? fileName : fileName.slice(0, dot);
}

// A number from a value that may be a number or numeric text; `fallback` otherwise.
export function toFiniteNumber(value, fallback) {
  if (value === null || value === undefined || value === '') return fallback;
  const number = Number(value);
  return Number.isFinite(number) ? number : fallback;
}
