// Wiring a design from its glass's pin table (glassPinTable.js): each named cell of the table is
// a pin and a COM line of the glass; the conversion table turns them into the MCU's SEG and COM
// line (an empty entry: the glass's number is the MCU's), and the name into the design's paths:
//   "1A" ... "1G", "1DP"  segment A ... G (N on a fourteen-segment digit), DP of digit 1, the
//                         digits numbered in reading order (rows from the top, left to right)
//   any other name        the paths whose symbol it is ("COL_5"), or whose symbol it is without
//                         the icon's number ("COL": every COL_n, the two dots of a colon light
//                         together), letter case, "_" and leading zeros of numbers aside ("S1" is
//                         S01_n, "BAT2" is BAT_2_n)
// The plan says what goes where and every name it could not place, and why; wiring it is one
// operation (wireGlass in operations.js).
// Pure: no browser library, so Node can test it.
import { isDigitKind, isEmptyIcon } from '../struct/Icon.js';
import { readingOrder } from './glass/readingOrder.js';
import {
  msgWiringNoMcuLine, msgWiringTwoMcuLines, msgWiringNoDigit, msgWiringNoSegment, msgWiringNoSymbol, msgWiringTwice,
} from './messages.js';

const DIGIT_SEGMENT = /^(\d+)\s*([A-Z]|DP)$/i;

// A name as names are compared: upper case, without "_", "-" and blanks, numbers without their
// leading zeros.
export function comparableName(name) {
  return String(name).toUpperCase().replace(/[_\-\s]/g, '').replace(/\d+/g, (digits) => String(Number(digits)));
}

// A symbol without the icon number its kind adds ("COL_5" -> "COL").
function symbolBase(symbol) {
  return symbol.replace(/_\d+$/, '');
}

// The MCU line whose conversion entry is the glass's `number`, else the line of that very number
// when its own entry is empty; { line } or { problem }.
function mcuLine(entries, count, number, kind) {
  const given = [];
  for (let line = 0; line < count; line++) {
    if (entries[line] !== null && entries[line] !== undefined && Number(entries[line]) === number) given.push(line);
  }
  if (given.length === 1) return { line: given[0] };
  if (given.length > 1) return { problem: msgWiringTwoMcuLines(kind, number, given) };
  if (Number.isInteger(number) && number < count && (entries[number] === null || entries[number] === undefined)) {
    return { line: number };
  }
  return { problem: msgWiringNoMcuLine(kind, number) };
}

// What the names can reach: the digits in reading order, and every other path by its symbol.
// `extentOf(icon)` gives where an icon lies ({ left, top, right, bottom }).
function nameBook(imageList, extentOf) {
  const placed = imageList.filter((icon) => !isEmptyIcon(icon) && icon.pathList.length > 0);
  const digits = readingOrder(placed.filter((icon) => isDigitKind(icon.type))
    .map((icon) => ({ icon, extent: extentOf(icon) }))).map((item) => item.icon);
  const symbols = placed.filter((icon) => !isDigitKind(icon.type)).flatMap((icon) => icon.pathList);
  return { digits, symbols };
}

function digitPaths(book, name) {
  const match = DIGIT_SEGMENT.exec(name);
  if (!match) return null;
  const digit = book.digits[Number(match[1]) - 1];
  if (!digit) return { problem: msgWiringNoDigit(Number(match[1]), book.digits.length) };
  const suffix = match[2].toUpperCase();
  const path = digit.pathList.find((candidate) => candidate.uuidSuffix === suffix);
  return path ? { paths: [path] } : { problem: msgWiringNoSegment(Number(match[1]), suffix) };
}

function symbolPaths(book, name) {
  const wanted = comparableName(name);
  const exact = book.symbols.filter((path) => comparableName(path.symbol) === wanted);
  if (exact.length > 0) return exact;
  return book.symbols.filter((path) => comparableName(symbolBase(path.symbol)) === wanted);
}

// The paths a name stands for: { paths } or { problem }.
function pathsOfName(book, name) {
  const digit = digitPaths(book, name);
  if (digit && digit.paths) return digit;
  const symbols = symbolPaths(book, name);
  if (symbols.length > 0) return { paths: symbols };
  return { problem: digit ? digit.problem : msgWiringNoSymbol() };
}

// Where the icons lie when nothing better is known: their top-left corners.
function cornerExtent(icon) {
  const left = icon.left ?? 0;
  const top = icon.top ?? 0;
  return { left, top, right: left, bottom: top };
}

// The wiring `table` (readPinTable) gives `project` (model/project.js):
//   wires     [{ name, lcdCom, lcdSeg, com, seg, pathIds }]: the paths of each placed name and
//             the MCU COM and SEG they go to
//   unplaced  [{ name, lcdCom, lcdSeg, line, why }]: every name that could not be placed
//   unnamed   the ids of the design's paths no name reached
export function planGlassWiring(project, table, { extentOf = cornerExtent } = {}) {
  const { com: comCount, seg: segCount } = project.table.counts;
  const comEntries = project.conversion.slice(0, comCount);
  const segEntries = project.conversion.slice(comCount, comCount + segCount);
  const book = nameBook(project.imageList, extentOf);
  const wires = [];
  const unplaced = [];
  const placedAt = new Map(); // path id -> the entry that placed it
  for (const entry of table.entries) {
    const miss = (why) => unplaced.push({ name: entry.name, lcdCom: entry.lcdCom, lcdSeg: entry.lcdSeg, line: entry.line, why });
    const com = mcuLine(comEntries, comCount, entry.lcdCom, 'COM');
    const seg = mcuLine(segEntries, segCount, entry.lcdSeg, 'SEG');
    const named = pathsOfName(book, entry.name);
    if (named.problem) miss(named.problem);
    else if (com.problem) miss(com.problem);
    else if (seg.problem) miss(seg.problem);
    else {
      const earlier = named.paths.map((path) => placedAt.get(path.uuid)).find(Boolean);
      if (earlier) {
        miss(msgWiringTwice(earlier.lcdSeg, earlier.lcdCom));
        continue;
      }
      for (const path of named.paths) placedAt.set(path.uuid, entry);
      wires.push({
        name: entry.name, lcdCom: entry.lcdCom, lcdSeg: entry.lcdSeg, com: com.line, seg: seg.line,
        pathIds: named.paths.map((path) => path.uuid),
      });
    }
  }
  const unnamed = [...book.digits.flatMap((icon) => icon.pathList), ...book.symbols]
    .map((path) => path.uuid).filter((id) => !placedAt.has(id));
  return { wires, unplaced, unnamed };
}
