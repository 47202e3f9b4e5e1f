// Putting a segment table read from a project file into the page. The table is built element by
// element from the checked data: nothing from the file is ever parsed as markup by the page.
import { getTable } from './table.js';
import { adoptTableCells } from './segmentTable.js';

function cellElement(cell) {
  const td = document.createElement('td');
  td.setAttribute('data-com', String(cell.com));
  td.setAttribute('data-seg', String(cell.seg));
  if (cell.clickable !== null) td.setAttribute('data-clickable', cell.clickable);
  if (cell.draggable !== null) td.setAttribute('draggable', cell.draggable);
  if (cell.background) td.style.background = cell.background;
  if (cell.color) td.style.color = cell.color;
  td.textContent = cell.text;
  return td;
}

// Replaces the table's rows by `table` (from parseTableMarkup) and makes every cell not marked
// as a header a data cell again.
export function replaceTable(table) {
  const body = document.createElement('tbody');
  for (const row of table.rows) {
    const tr = document.createElement('tr');
    for (const cell of row) tr.appendChild(cellElement(cell));
    body.appendChild(tr);
  }
  const element = getTable();
  element.textContent = '';
  element.appendChild(body);
  adoptTableCells();
}
