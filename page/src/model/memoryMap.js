// Where a segment lives in the LCD controller's display memory: SEG s, COM c is bit
// c + 8 × (s mod 4) of the 32-bit word at 0x400BB020 + 4 × floor(s / 4).
// Pure: no browser library, so Node can test it.

export const LCD_MEMORY_BASE = 0x400bb020;
// One byte per SEG line, one bit per COM line.
export const SEGS_PER_WORD = 4;
export const COMS_PER_SEG = 8;

// The place of COM `com`, SEG `seg` in the display memory: the word's index from the base and
// the bit inside it.
export function segmentBit(com, seg) {
  return { word: Math.floor(seg / SEGS_PER_WORD), bit: com + COMS_PER_SEG * (seg % SEGS_PER_WORD) };
}

// Series whose LCD controller has this memory map.
const MAPPED_SERIES = ['ORCA', 'WREN', 'HERON'];

function readNumber(text) {
  return parseInt(String(text), 10);
}

// Address text of the word holding SEG `segText` ("0x400bb02c"), or '' for an unassigned path
// ("null") or a series without this map.
export function getPathAddress(segText, seriesName) {
  if (segText === null || segText === undefined || String(segText) === 'null') return '';
  if (!MAPPED_SERIES.some((name) => String(seriesName).includes(name))) return '';
  const seg = readNumber(segText);
  if (!(seg >= 0)) return '';
  return '0x' + (LCD_MEMORY_BASE + 4 * segmentBit(0, seg).word).toString(16);
}

// Bit text of COM `comText` on SEG `segText` inside its word ("11" for COM 3, SEG 5).
export function getPathRegBit(comText, segText) {
  if ([comText, segText].some((t) => t === null || t === undefined || String(t) === 'null')) return '';
  const com = readNumber(comText);
  const seg = readNumber(segText);
  if (!(com >= 0) || !(seg >= 0)) return '';
  return String(segmentBit(com, seg).bit);
}
