// Turning the host's register text into lit (COM, SEG) pairs.
// Pure: no browser library, so Node can test it.
//
// The text is the LCD controller's display memory as words of eight hexadecimal digits, each
// followed by ",". Word k holds SEG 4k to 4k + 3: its byte b, counted from the least significant,
// is SEG 4k + b, and bit n of that byte set means COM n is on.
import ComSeg from '../../struct/ComSeg.js';
import { SEGS_PER_WORD, COMS_PER_SEG } from '../memoryMap.js';

export { SEGS_PER_WORD };

const WORD_SEPARATOR = ',';

// Eight hexadecimal digits. The host writes upper case; lower case names the same number, so
// it is read the same way.
const REGISTER_WORD = /^[0-9A-Fa-f]{8}$/;

// The word list: the text split at "," with empty pieces dropped (the last word's comma leaves
// one behind).
export function splitRegisterWords(registerText) {
  if (typeof registerText !== 'string') return [];
  return registerText.split(WORD_SEPARATOR).filter((piece) => piece !== '');
}

// The 32-bit value of one word, or null when the word is not eight hexadecimal digits. Such a
// word lights nothing but keeps its place, so the words after it still name their own SEG lines.
export function readRegisterWord(word) {
  return REGISTER_WORD.test(word) ? parseInt(word, 16) : null;
}

// Words → the lit pairs as ComSeg, SEG ascending and, within one SEG, COM ascending. Words past
// the twelfth decode to SEG 48 and beyond; the segment table decides whether such a pair exists.
export function getComsegListFromBoard(words) {
  const list = [];
  words.forEach((word, wordIndex) => {
    const value = readRegisterWord(word);
    if (!value) return;
    for (let byte = 0; byte < SEGS_PER_WORD; byte++) {
      const bits = (value >>> (8 * byte)) & 0xff;
      for (let com = 0; com < COMS_PER_SEG; com++) {
        if (bits & (1 << com)) list.push(new ComSeg(com, SEGS_PER_WORD * wordIndex + byte));
      }
    }
  });
  return list;
}

// The register text of 32-bit word values, as the host writes it: each word eight upper-case
// hexadecimal digits followed by ",".
export function registerText(values) {
  return values.map((value) => (value >>> 0).toString(16).toUpperCase().padStart(8, '0') + WORD_SEPARATOR).join('');
}
