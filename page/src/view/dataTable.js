// The conversion table: for every MCU COM and SEG line, the number of that line on the LCD
// glass. It lives in a Magnific Popup pop-up as a DataTables table without search, paging or
// sorting; it shows the project's entries, and what the user types goes into them.
import $ from './jquery-global.js';
import installDataTables from 'datatables.net';
import 'magnific-popup';
import { project, perform } from './projectState.js';
import { convertedCom, convertedSeg } from '../model/conversion.js';
import { followProject, isHistoryStep } from './following.js';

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

function entryRow(kind, number, entryIndex) {
  const entry = project.conversion[entryIndex];
  const tr = document.createElement('tr');
  const mcu = document.createElement('td');
  mcu.textContent = kind + ' ' + number;
  const lcd = document.createElement('td');
  lcd.appendChild(document.createTextNode(kind + ' '));
  const input = document.createElement('input');
  input.type = 'number';
  input.id = 'conversion-' + kind.toLowerCase() + '-' + number;
  // Entries from a file go in as values, never as markup.
  if (entry !== null) input.value = entry;
  input.addEventListener('input', () => {
    perform('setConversion', { entry: entryIndex, value: input.value === '' ? null : input.value });
  });
  lcd.appendChild(input);
  tr.append(mcu, lcd);
  return tr;
}

// Draws the rows from the project's entries.
export function showConversionTable() {
  const counts = project.table.counts;
  const rows = [];
  for (let i = 0; i < counts.com; i++) rows.push(entryRow('Com', i, i));
  for (let j = 0; j < counts.seg; j++) rows.push(entryRow('Seg', j, counts.com + j));
  conversionTable.clear();
  conversionTable.rows.add(rows).draw();
}

export function getConvertedCom(com) {
  return convertedCom(project.conversion, com);
}

export function getConvertedSeg(seg) {
  return convertedSeg(project.conversion, project.table.counts, seg);
}

// An undo or a redo shows the entries the user typed into as the project has them again.
followProject('show', (report) => {
  if (isHistoryStep(report) && report.conversion) showConversionTable();
});
