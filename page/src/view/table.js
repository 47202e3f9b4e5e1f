// The segment table on the page: drawn from the project's table (model/segmentTable.js), with
// the marks of the editor on it (the picked cell, the cells of the selected icon). Header cells
// are marked as such; data cells can be clicked, dragged and dropped on.
import { project } from './projectState.js';
import { isHeaderPlace } from '../model/segmentTable.js';
import { headerStyle } from '../model/tableMarkup.js';
import { editorStore } from './editorState.js';
import { followProject } from './following.js';

export function getTable() {
  return document.getElementById('table');
}

// The data cell element at MCU COM `com`, SEG `seg`, or null.
export function cellElement(com, seg) {
  const row = getTable().rows[com + 1];
  return (row && row.cells[seg + 1]) || null;
}

// The COM and SEG of a cell element.
export function cellPlace(element) {
  return { com: Number(element.getAttribute('data-com')), seg: Number(element.getAttribute('data-seg')) };
}

// Draws the whole table anew; data cells call `onCellClick({ com, seg })` and
// `onCellDrop(draggedPlace, place)`.
export function showTable(onCellClick, onCellDrop) {
  const rows = project.table.rows;
  const body = document.createElement('tbody');
  rows.forEach((texts, row) => {
    const tr = document.createElement('tr');
    texts.forEach((text, column) => {
      const cell = document.createElement('td');
      cell.setAttribute('data-com', String(row - 1));
      cell.setAttribute('data-seg', String(column - 1));
      if (isHeaderPlace(row, column)) {
        cell.setAttribute('data-clickable', 'false');
        cell.setAttribute('style', headerStyle(row, column));
      } else {
        setTableCellHandler(cell, { com: row - 1, seg: column - 1 }, onCellClick, onCellDrop);
      }
      cell.textContent = text;
      tr.appendChild(cell);
    });
    body.appendChild(tr);
  });
  const table = getTable();
  table.textContent = '';
  table.appendChild(body);
}

// Brings every cell's text up to date with the project's table after an edit.
export function showTableTexts() {
  const rows = project.table.rows;
  Array.from(getTable().rows).forEach((tr, row) => {
    Array.from(tr.cells).forEach((cell, column) => {
      const text = rows[row][column];
      if (cell.textContent !== text) cell.textContent = text;
    });
  });
}

// Makes `cell` a data cell: click picks it, dragging it onto another cell swaps their contents.
export function setTableCellHandler(cell, place, onCellClick, onCellDrop) {
  cell.setAttribute('draggable', 'true');
  cell.addEventListener('click', () => onCellClick(place));
  cell.addEventListener('dragstart', (event) => {
    editorStore.act('startCellDrag', { place });
    event.dataTransfer.effectAllowed = 'move';
    // Some engines start a drag only when it carries data; a private type keeps it out of inputs.
    event.dataTransfer.setData('application/x-zel-cell', '');
  });
  cell.addEventListener('dragend', () => {
    editorStore.act('endCellDrag');
  });
  cell.addEventListener('dragover', (event) => event.preventDefault());
  cell.addEventListener('drop', (event) => {
    event.preventDefault();
    const dragged = editorStore.state.draggedCell;
    editorStore.act('endCellDrag');
    if (dragged) onCellDrop(dragged, place);
  });
}

// Red-border marks on the cells that hold paths of the icon `iconId`.
export function markCellsOfIcon(iconId) {
  clearCellMarks();
  for (const { com, seg } of project.table.cellsOfIcon(iconId)) cellElement(com, seg).classList.add('matched');
}

export function clearCellMarks() {
  for (const cell of getTable().querySelectorAll('.matched')) cell.classList.remove('matched');
}

// The picked mark lives on one table cell or one library picture; picking anything clears it.
export function clearPickedMarks() {
  unpickCell();
  editorStore.act('releasePicture');
}

// The picked cell's place, or null.
export function pickedCell() {
  const cell = getTable().querySelector('td.selected');
  return cell ? cellPlace(cell) : null;
}

// Takes the picked mark off the table's cell: the place of the cell it was on, or null.
export function unpickCell() {
  const cell = getTable().querySelector('td.selected');
  if (!cell) return null;
  cell.classList.remove('selected');
  return cellPlace(cell);
}

followProject('show', (report) => {
  if (report.table) showTableTexts();
});
