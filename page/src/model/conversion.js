// The conversion table's entries: for every MCU COM line, then every MCU SEG line, the number of
// that line on the LCD glass, as the page's number input holds it, or null when it is empty.
// Pure: no browser library, so Node can test it.

// What a number input holds as it is: a valid floating-point number of finite value. It holds
// anything else as empty.
const NUMBER_TEXT = /^-?(?:\d+(?:\.\d+)?|\.\d+)(?:[eE][-+]?\d+)?$/;

export function conversionEntry(value) {
  if (value === null || value === undefined) return null;
  const text = String(value);
  return NUMBER_TEXT.test(text) && Number.isFinite(Number(text)) ? text : null;
}

// The entries for a series with `counts` lines: COM entry i from list[i], SEG entry j from
// list[C + j]; missing entries are empty.
export function conversionEntries(list, counts) {
  const given = Array.isArray(list) ? list : [];
  return Array.from({ length: counts.com + counts.seg }, (_, i) => conversionEntry(given[i]));
}

// The LCD COM of an MCU COM: its entry when there is one, else the MCU number itself.
export function convertedCom(entries, com) {
  return entries[com] ?? com;
}

export function convertedSeg(entries, counts, seg) {
  return entries[counts.com + seg] ?? seg;
}
