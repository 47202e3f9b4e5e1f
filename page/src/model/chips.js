// The chips the page knows: the supported series with their line counts, and the part table.
// Both are fixed texts of the page, parsed once.
// Pure: no browser library, so Node and the command line use it too.
import SupportedProj from '../db/SupportedProj.js';
import PartNumID from '../db/PartNumID.js';
import * as tables from './chipTables.js';

let completePIDList = null;

// The series the page offers, in table order.
export function offeredSeries() {
  return tables.parseSeriesList(SupportedProj);
}

// COM and SEG line counts of a series.
export function seriesCounts(series) {
  return tables.parseSeriesComSegCount(series, SupportedProj);
}

// Every row of the part table.
export function parseCompletePIDList() {
  if (completePIDList === null) completePIDList = tables.parseCompletePIDList(PartNumID);
  return completePIDList;
}

// The parts of one series, in table order.
export function partsOfSeries(series) {
  return tables.pidPairsOfSeries(parseCompletePIDList(), series);
}

// The part-table rows whose chip ID text equals `chipIdText` exactly, of any series.
export function findPartsByChipId(chipIdText) {
  return tables.findPIDPairsByChipId(parseCompletePIDList(), chipIdText);
}
