// Reading the supported-series table and the part table (both fixed texts of the page).
// Pure: no browser library, so Node can test it.
import ComSeg from '../struct/ComSeg.js';
import PIDPair from '../struct/PIDPair.js';

function lines(text) {
  return text.split(/\r\n|\n/);
}

// Reads a non-negative integer: leading blanks skipped, stops at the first non-digit.
function readInteger(text) {
  const match = /^\s*(\d+)/.exec(text);
  return match ? parseInt(match[1], 10) : NaN;
}

// Series names: per line, the text between its first and last double quote.
export function parseSeriesList(seriesTable) {
  return lines(seriesTable)
    .filter((line) => line.indexOf('"') < line.lastIndexOf('"'))
    .map((line) => line.slice(line.indexOf('"') + 1, line.lastIndexOf('"')));
}

// COM and SEG counts from the first line that names `seriesName`.
export function parseSeriesComSegCount(seriesName, seriesTable) {
  const line = lines(seriesTable).find((l) => l.includes(seriesName));
  if (line === undefined) return new ComSeg(NaN, NaN);
  const firstComma = line.indexOf(',');
  const lastComma = line.lastIndexOf(',');
  const com = readInteger(line.slice(firstComma + 1, lastComma));
  const seg = readInteger(line.slice(lastComma + 1, line.indexOf('}')));
  return new ComSeg(com, seg);
}

// A part-table row: an opening brace not directly after "/", later "0x", later one of the
// letters P, R, O or J, later a closing brace. Rows commented out with "//" fail the first test.
const PART_ROW = /[^/]\{.*0x.*[PROJ].*\}/;

export function isPartRow(line) {
  return PART_ROW.test(line);
}

export function parsePartRow(line) {
  const pid = line.slice(line.indexOf('"') + 1, line.lastIndexOf('"'));
  // The comma and blank before the series name are not part of the chip ID.
  const regValue = line.slice(line.indexOf('0x'), line.lastIndexOf('PROJ') - 2);
  const projName = line.slice(line.indexOf('PROJ'), line.lastIndexOf('}'));
  return new PIDPair(pid, regValue, projName);
}

export function parseCompletePIDList(partTable) {
  return lines(partTable).filter(isPartRow).map(parsePartRow);
}

// The rows of one series, in table order.
export function pidPairsOfSeries(pidList, seriesName) {
  return pidList.filter((pair) => pair.projName === seriesName);
}

// The rows whose chip ID text equals `chipIdText` exactly (letter case included), of any series.
export function findPIDPairsByChipId(pidList, chipIdText) {
  return pidList.filter((pair) => pair.regValue === chipIdText);
}
