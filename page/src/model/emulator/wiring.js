// Which paths each bit of the display memory lights, read once from the segment table: a new
// register text then costs only the bits that changed, not the whole table.
// Pure: no browser library, so Node can test it.
import { cellPathIds } from '../cellText.js';
import { segmentBit, SEGS_PER_WORD } from '../memoryMap.js';
import { splitRegisterWords, readRegisterWord } from './registerWords.js';

const BITS_PER_WORD = 32;

export class Wiring {
  // `table`: the segment table (model/segmentTable.js).
  constructor(table) {
    // Words past the table's SEG lines light nothing: a text far longer than the host's costs no
    // more than the table's worth of decoding.
    this.wordCount = Math.ceil(table.counts.seg / SEGS_PER_WORD);
    // word * 32 + bit → the ids the cell of that bit lists; id → its bits.
    this.pathsOfBit = new Map();
    this.bitsOfPath = new Map();
    for (const { com, seg, text } of table.dataCells()) {
      const ids = cellPathIds(text);
      if (ids.length === 0) continue;
      const { word, bit } = segmentBit(com, seg);
      const place = word * BITS_PER_WORD + bit;
      this.pathsOfBit.set(place, ids);
      for (const id of ids) {
        if (!this.bitsOfPath.has(id)) this.bitsOfPath.set(id, []);
        this.bitsOfPath.get(id).push(place);
      }
    }
  }

  // The 32-bit values of the register text's words that the table has cells in; a word that is
  // not eight hexadecimal digits, or is missing, lights nothing.
  values(registerText) {
    const words = splitRegisterWords(registerText);
    const values = new Uint32Array(this.wordCount);
    for (let k = 0; k < this.wordCount && k < words.length; k++) values[k] = readRegisterWord(words[k]) ?? 0;
    return values;
  }

  // Whether path `id` is lit by the word values `values`: the bit of a cell that lists it is set.
  isLit(values, id) {
    const places = this.bitsOfPath.get(id);
    if (!places) return false;
    for (const place of places) {
      if ((values[Math.floor(place / BITS_PER_WORD)] >>> (place % BITS_PER_WORD)) & 1) return true;
    }
    return false;
  }

  // The ids of the paths a cell of a changed bit lists, between word values `before` and `after`.
  changedPaths(before, after) {
    const ids = new Set();
    for (let k = 0; k < this.wordCount; k++) {
      let flipped = (before[k] ^ after[k]) >>> 0;
      while (flipped !== 0) {
        const bit = 31 - Math.clz32(flipped);
        flipped = (flipped ^ (1 << bit)) >>> 0;
        const listed = this.pathsOfBit.get(k * BITS_PER_WORD + bit);
        if (listed) for (const id of listed) ids.add(id);
      }
    }
    return ids;
  }
}
