// Reading a digit: the character whose map value equals the digit's lit segments, looked up in
// the same character maps the header writes for the firmware.
// Pure: no browser library.
import { FOURTEEN_SEGMENT_CHARACTERS, SEVEN_SEGMENT_CHARACTERS, characterValue } from '../characterMaps.js';
import IconSeven from '../../struct/icons/IconSeven.js';
import IconFourteen from '../../struct/icons/IconFourteen.js';

// What a digit with no segment lit reads, and one whose segments make no character.
export const BLANK = ' ';
export const UNKNOWN = '?';

const DIGIT = 0;
const CAPITAL = 1;
const OTHER = 2;

function characterClass(code) {
  if (code >= 0x30 && code <= 0x39) return DIGIT;
  if (code >= 0x41 && code <= 0x5A) return CAPITAL;
  return OTHER;
}

// Characters in the order they claim a pattern: digits, then upper-case letters, then the rest,
// each by code. So where the maps give two characters one pattern, "0" wins over "O", "5" over
// "S", "C" over "(" and "[", "L" over "l", and ")" over "]".
function byPreference(a, b) {
  return characterClass(a.code) - characterClass(b.code) || a.code - b.code;
}

// Lit pattern (bit n: path n) → character, for a digit of `segmentCount` paths. A value of 0 is
// no pattern (such characters show as the blank), and a value that needs a segment the digit
// does not have can never show (the fourteen-segment map's "." sets bit 15).
export function characterTable(characters, segmentCount) {
  const segments = (1 << segmentCount) - 1;
  const table = new Map();
  for (const entry of characters.slice().sort(byPreference)) {
    const pattern = characterValue(entry);
    if (pattern === 0 || (pattern & ~segments) !== 0 || table.has(pattern)) continue;
    table.set(pattern, String.fromCharCode(entry.code));
  }
  return table;
}

const TABLES = new Map([
  [IconSeven.type, characterTable(SEVEN_SEGMENT_CHARACTERS, IconSeven.paths.length)],
  [IconFourteen.type, characterTable(FOURTEEN_SEGMENT_CHARACTERS, IconFourteen.paths.length)],
]);

// The table of a digit kind (by its type name), or null for any other kind.
export function digitTable(type) {
  return TABLES.get(type) ?? null;
}

export function readDigit(table, pattern) {
  if (pattern === 0) return BLANK;
  return table.get(pattern) ?? UNKNOWN;
}
