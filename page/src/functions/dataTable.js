// The conversion table: for every MCU COM and SEG line, the number of that line on the LCD
// glass. It lives in a Magnific Popup pop-up as a DataTables table without search, paging or
// sorting; the entries live in the inputs until the table is rebuilt.
import $ from '../jquery-global.js';
import installDataTables from 'datatables.net';
import 'magnific-popup';
import { parseSeriesComSegCount } from './supportedChips.js';

installDataTables(window, $);

let conversionTable = null;

// Creates the widget and binds the pop-up to the toolbar link; once, at page start.
export function initConversionTable() {
  const table = document.getElementById('conversionTable');
  const head = document.createElement('thead');
  const headRow = head.insertRow();
  for (const title of ['From MCU', 'From LCD']) {
    const th = document.createElement('th');
    th.textContent = title;
    headRow.appendChild(th);
  }
  table.appendChild(head);
  table.appendChild(document.createElement('tbody'));
  conversionTable = $(table).DataTable({
    searching: false,
    paging: false,
    ordering: false,
    info: false,
    autoWidth: false,
    columns: [{ width: '50%' }, { width: '50%' }],
    language: { emptyTable: '' },
  });
  $('#saveConversionBtn').on('click', () => $.magnificPopup.close());
  $('#conversionTableLink').magnificPopup({
    type: 'inline',
    fixedContentPos: true,
    closeBtnInside: false,
    closeOnBgClick: false,
    removalDelay: 160,
    mainClass: 'mfp-fade',
  });
}

// Rebuilds the rows with empty entries.
export function conversionTableCreate(counts = parseSeriesComSegCount()) {
  setAllInputData([], counts);
}

function entryRow(kind, number, entry) {
  const tr = document.createElement('tr');
  const mcu = document.createElement('td');
  mcu.textContent = kind + ' ' + number;
  const lcd = document.createElement('td');
  lcd.appendChild(document.createTextNode(kind + ' '));
  const input = document.createElement('input');
  input.type = 'number';
  input.id = 'conversion-' + kind.toLowerCase() + '-' + number;
  // Entries from a file go in as values, never as markup.
  if (entry !== null && entry !== undefined) input.value = String(entry);
  lcd.appendChild(input);
  tr.append(mcu, lcd);
  return tr;
}

// Rebuilds the rows for the selected series, COM input i prefilled from list[i] and SEG input j
// from list[C + j].
export function setAllInputData(list, counts = parseSeriesComSegCount()) {
  const entries = Array.isArray(list) ? list : [];
  const rows = [];
  for (let i = 0; i < counts.com; i++) rows.push(entryRow('Com', i, entries[i]));
  for (let j = 0; j < counts.seg; j++) rows.push(entryRow('Seg', j, entries[counts.com + j]));
  conversionTable.clear();
  conversionTable.rows.add(rows).draw();
}

// The entries in row order (COM 0 … C − 1, then SEG 0 … S − 1): the input's text, or null.
export function getAllInputData() {
  const rows = Array.from(document.getElementById('conversionTable').rows).slice(1);
  return rows.map((row) => {
    const input = row.querySelector('input');
    return input && input.value !== '' ? input.value : null;
  });
}

function converted(kind, number) {
  const input = document.getElementById('conversion-' + kind + '-' + number);
  return input && input.value !== '' ? input.value : number;
}

export function getConvertedCom(com) {
  return converted('com', com);
}

export function getConvertedSeg(seg) {
  return converted('seg', seg);
}
