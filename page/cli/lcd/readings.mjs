// The display memory as it comes in: a register text given with --words, or a line of
// `zelctl lcd --json`. Both end as the register text the page reads, so that a glass read offline
// and one read live are decoded the same way.
import { splitRegisterWords, readRegisterWord, registerText } from '../../src/model/emulator/registerWords.js';
import { UsageError } from './arguments.mjs';

// What a register text may hold at most: far more words than any LCD controller has.
const MAX_WORDS = 64;
const MAX_SHOWN = 120;

// A line zelctl printed that is no reading.
export class ReadingError extends Error {}

function shown(text) {
  const line = String(text);
  return JSON.stringify(line.length > MAX_SHOWN ? line.slice(0, MAX_SHOWN) + '...' : line);
}

// The register text of --words TEXT: words of eight hexadecimal digits separated by commas (the
// host's text, a last comma or none, blanks around words allowed). Throws UsageError.
export function wordsOption(text) {
  const words = splitRegisterWords(text).map((word) => word.trim()).filter((word) => word !== '');
  if (words.length === 0) throw new UsageError('--words has no words');
  if (words.length > MAX_WORDS) throw new UsageError(`--words has more than ${MAX_WORDS} words`);
  const values = words.map((word) => {
    const value = readRegisterWord(word);
    if (value === null) throw new UsageError(`--words: ${shown(word)} is no word of eight hexadecimal digits`);
    return value;
  });
  return registerText(values);
}

function wordValue(word) {
  if (typeof word === 'string') return readRegisterWord(word);
  return Number.isInteger(word) && word >= 0 && word <= 0xFFFFFFFF ? word : null;
}

// One line of `zelctl lcd --json`: {"chip": "0x...", "words": [...]}, the words as texts of eight
// hexadecimal digits or as numbers. → { chip, registerText }. Throws ReadingError.
export function readingOfLine(line) {
  let reading;
  try {
    reading = JSON.parse(line);
  } catch {
    throw new ReadingError('zelctl printed a line that is no reading: ' + shown(line));
  }
  const isObject = typeof reading === 'object' && reading !== null && !Array.isArray(reading);
  const words = isObject && Array.isArray(reading.words) && reading.words.length <= MAX_WORDS
    ? reading.words.map(wordValue) : null;
  if (!isObject || typeof reading.chip !== 'string' || words === null || words.includes(null)) {
    throw new ReadingError('zelctl printed a line that is no reading: ' + shown(line));
  }
  return { chip: reading.chip, registerText: registerText(words) };
}
