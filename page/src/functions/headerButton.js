// "Generate header file": the firmware header for the selected series, offered for saving.
import { project } from '../state.js';
import { createLCDZoneH, getHeaderName } from '../header/createLCDZone.js';
import { findAssignedCell } from '../header/zones.js';
import { dataCells, cellText } from './table.js';
import { offerTextFile } from './fileOffer.js';

// The displayed text of the selected series option.
function selectedSeriesText() {
  const list = document.getElementById('seriesList');
  const option = list.options[list.selectedIndex];
  return option ? option.textContent : '';
}

function tableCells() {
  return dataCells().map((cell) => ({
    com: Number(cell.getAttribute('data-com')),
    seg: Number(cell.getAttribute('data-seg')),
    text: cellText(cell),
  }));
}

export function headerFileText(seriesText = selectedSeriesText()) {
  const cells = tableCells();
  return createLCDZoneH(seriesText, project.imageList, (pathId) => findAssignedCell(cells, pathId));
}

export function generateHeaderFile() {
  const series = selectedSeriesText();
  offerTextFile(headerFileText(series), getHeaderName(series));
}
