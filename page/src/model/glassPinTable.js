// A glass maker's pin table, as text copied from a datasheet (a PDF, a spreadsheet) or read from a
// .csv file: one row per pin of the glass, one column per COM line, and in each cell the name of
// the segment that pin and COM light ("1A", "2DP", "COL", "BAT2"), or nothing. A header row names
// the COM lines ("COM0", "COM 1"); the first cell of every other row is its pin ("5", "PIN5",
// "SEG5"). Rows of COM pins, whose cells name a COM line, say nothing of segments and are passed
// over; so are empty cells ("", "-").
//
// Cells are separated by tabs (a spreadsheet's copy), else by commas or semicolons (a .csv file,
// double quotes around a cell allowed), else by runs of blanks (a PDF's copy). Blank-separated text
// cannot hold an empty cell in the middle of a row: write "-" there. A table whose rows are the
// COM lines and whose columns are the pins is read the same way.
// Pure: no browser library, so Node can test it.
import {
  MSG_PIN_TABLE_EMPTY, MSG_PIN_TABLE_NO_COM_ROW, msgPinTableNoPin, msgPinTableTooLarge,
} from './messages.js';

// Far beyond any glass: a controller drives at most 8 x 48 cells.
export const PIN_TABLE_LIMITS = Object.freeze({ bytes: 256 * 1024, lines: 2000 });

export class PinTableError extends Error {}

const COM_NAME = /^COM\s*(\d+)$/i;
const EMPTY_CELL = /^(?:-+|\u2013|\u2014|\.)?$/;
const PIN_NUMBER = /(\d+)\s*$/;

function comNumber(cell) {
  const match = COM_NAME.exec(cell);
  return match ? Number(match[1]) : null;
}

// One line of a .csv file: cells split at `separator` outside double quotes; "" inside quotes is
// one quote.
function quotedCells(line, separator) {
  const cells = [];
  let cell = '';
  let quoted = false;
  for (let at = 0; at < line.length; at++) {
    const char = line[at];
    if (quoted) {
      if (char === '"' && line[at + 1] === '"') {
        cell += '"';
        at++;
      } else if (char === '"') {
        quoted = false;
      } else {
        cell += char;
      }
    } else if (char === '"' && cell.trim() === '') {
      quoted = true;
      cell = '';
    } else if (char === separator) {
      cells.push(cell.trim());
      cell = '';
    } else {
      cell += char;
    }
  }
  cells.push(cell.trim());
  return cells;
}

// How the text separates its cells: 'tab', ',' or ';' (cells by position), or 'blanks' (cells
// by order: a row's n-th name belongs to the n-th COM column).
export function cellSeparator(lines) {
  if (lines.some((line) => line.includes('\t'))) return 'tab';
  if (lines.some((line) => line.includes(','))) return ',';
  if (lines.some((line) => line.includes(';'))) return ';';
  return 'blanks';
}

function splitLine(line, separator) {
  if (separator === 'tab') return line.split('\t').map((cell) => cell.trim());
  if (separator === 'blanks') return line.trim().split(/\s+/);
  return quotedCells(line, separator);
}

// The header row: the first whose cells after the first are mostly COM names. Its first cell
// names the pins' column ("PIN", or nothing), or is a COM name itself when the row holds COM names
// only (a header without that cell); a row that begins with a COM name and goes on with segment
// names is a COM line of a table the other way round.
function isHeaderRow(cells) {
  const named = cells.filter((cell) => !EMPTY_CELL.test(cell));
  const rest = cells.slice(1).filter((cell) => !EMPTY_CELL.test(cell));
  const coms = rest.filter((cell) => comNumber(cell) !== null).length;
  if (coms === 0 || coms * 2 < rest.length) return false;
  return comNumber(cells[0]) === null || named.every((cell) => comNumber(cell) !== null);
}

// The grid turned a quarter: rows become columns. Rows are padded to the longest.
function transposed(rows) {
  const width = Math.max(...rows.map((row) => row.cells.length));
  const columns = [];
  for (let k = 0; k < width; k++) {
    columns.push({ line: rows[0].line, cells: rows.map((row) => row.cells[k] ?? '') });
  }
  return columns;
}

// The COM columns of the header row: where each one's cells stand in a data row.
function comColumns(header, separator) {
  const columns = [];
  header.cells.forEach((cell, index) => {
    const com = comNumber(cell);
    if (com === null) return;
    if (separator === 'blanks') columns.push({ com, position: columns.length + 1 });
    else if (index > 0) columns.push({ com, position: index });
  });
  return columns;
}

function readGrid(rows, separator) {
  const headerAt = rows.findIndex((row) => isHeaderRow(row.cells));
  if (headerAt < 0) return null;
  const columns = comColumns(rows[headerAt], separator);
  const entries = [];
  const problems = [];
  for (const row of rows.slice(headerAt + 1)) {
    const names = columns
      .map((column) => ({ com: column.com, name: row.cells[column.position] ?? '' }))
      .filter(({ name }) => !EMPTY_CELL.test(name) && comNumber(name) === null);
    if (names.length === 0) continue;
    const pin = PIN_NUMBER.exec(row.cells[0]);
    if (!pin) {
      problems.push({ line: row.line, text: msgPinTableNoPin(row.cells[0]) });
      continue;
    }
    for (const { com, name } of names) entries.push({ name, lcdCom: com, lcdSeg: Number(pin[1]), line: row.line });
  }
  return { entries, problems };
}

// The table `text` holds: { entries: [{ name, lcdCom, lcdSeg, line }], problems: [{ line, text }] },
// each entry one named cell (lcdCom: the COM its column names, lcdSeg: its row's pin; line: the
// text's line, from 1), each problem a row that could not be read. Throws PinTableError for text
// that holds no table.
export function readPinTable(text) {
  if (String(text).length > PIN_TABLE_LIMITS.bytes) throw new PinTableError(msgPinTableTooLarge(PIN_TABLE_LIMITS.lines));
  const lines = String(text).replace(/^\uFEFF/, '').split(/\r\n|\r|\n/);
  if (lines.length > PIN_TABLE_LIMITS.lines) throw new PinTableError(msgPinTableTooLarge(PIN_TABLE_LIMITS.lines));
  const separator = cellSeparator(lines);
  const rows = lines
    .map((line, index) => ({ line: index + 1, cells: splitLine(line, separator) }))
    .filter((row) => row.cells.some((cell) => cell !== ''));
  if (rows.length === 0) throw new PinTableError(MSG_PIN_TABLE_EMPTY);
  const read = readGrid(rows, separator) ?? readGrid(transposed(rows), 'tab');
  if (read === null) throw new PinTableError(MSG_PIN_TABLE_NO_COM_ROW);
  return read;
}
