// The segment table: one row per COM line, one column per SEG line, seen from the chip. It is the
// only store of assignments; its data cells hold path ids, one per line.
import { addUUIDintoCell, cellTextWithout, cellTextWithoutPrefix, cellPathIds } from './cellText.js';
import { iconPathPrefix } from './ids.js';
import { editor } from '../state.js';

const HEADER_LOOK = {
  corner: { background: '#9D9D9D' },
  seg: { background: '#00AEAE', color: 'white' },
  com: { background: '#0066CC', color: 'white' },
};

// Data cells in row-major order, cached: the table changes shape only when rebuilt or replaced.
let dataCellList = null;

export function getTable() {
  return document.getElementById('table');
}

export function isDataCell(cell) {
  return cell.getAttribute('data-clickable') !== 'false';
}

export function dataCells() {
  if (dataCellList === null) {
    dataCellList = Array.from(getTable().querySelectorAll('td')).filter(isDataCell);
  }
  return dataCellList;
}

// The table was rebuilt or its markup replaced.
export function forgetTableCells() {
  dataCellList = null;
}

export function cellText(cell) {
  return cell.textContent;
}

export function setCellText(cell, text) {
  cell.textContent = text;
}

// Rebuilds the table for `counts` ({ com, seg }): a header row "Seg j", a header column "Com i",
// and data cells that call `onCellClick(cell)` and `onCellDrop(draggedCell, cell)`.
export function tableCreate(onCellClick, onCellDrop, counts) {
  const table = getTable();
  table.textContent = '';
  const body = document.createElement('tbody');
  for (let row = 0; row <= counts.com; row++) {
    const tr = document.createElement('tr');
    for (let column = 0; column <= counts.seg; column++) {
      const cell = document.createElement('td');
      cell.setAttribute('data-com', String(row - 1));
      cell.setAttribute('data-seg', String(column - 1));
      if (row === 0 || column === 0) {
        makeHeaderCell(cell, row, column);
      } else {
        setTableCellHandler(cell, onCellClick, onCellDrop);
      }
      tr.appendChild(cell);
    }
    body.appendChild(tr);
  }
  table.appendChild(body);
  forgetTableCells();
}

function makeHeaderCell(cell, row, column) {
  let look;
  if (row === 0 && column === 0) {
    look = HEADER_LOOK.corner;
  } else if (row === 0) {
    look = HEADER_LOOK.seg;
    cell.textContent = 'Seg ' + (column - 1);
  } else {
    look = HEADER_LOOK.com;
    cell.textContent = 'Com ' + (row - 1);
  }
  cell.setAttribute('data-clickable', 'false');
  cell.style.background = look.background;
  if (look.color) cell.style.color = look.color;
}

// Makes `cell` a data cell: click picks it, dragging it onto another cell swaps their contents.
export function setTableCellHandler(cell, onCellClick, onCellDrop) {
  cell.setAttribute('draggable', 'true');
  cell.addEventListener('click', () => onCellClick(cell));
  cell.addEventListener('dragstart', (event) => {
    editor.draggedCell = cell;
    event.dataTransfer.effectAllowed = 'move';
    // Some engines start a drag only when it carries data; a private type keeps it out of inputs.
    event.dataTransfer.setData('application/x-zel-cell', '');
  });
  cell.addEventListener('dragend', () => {
    editor.draggedCell = null;
  });
  cell.addEventListener('dragover', (event) => event.preventDefault());
  cell.addEventListener('drop', (event) => {
    event.preventDefault();
    const dragged = editor.draggedCell;
    editor.draggedCell = null;
    if (dragged) onCellDrop(dragged, cell);
  });
}

// The data cell at MCU COM `com`, SEG `seg`, or null.
export function cellAt(com, seg) {
  const row = getTable().rows[com + 1];
  return (row && row.cells[seg + 1]) || null;
}

// The first data cell, in row-major order, whose text contains the path id.
export function searchCellbyUUID(uuid) {
  return dataCells().find((cell) => cell.textContent.includes(uuid)) || null;
}

export function addUUIDtoCell(cell, uuid) {
  setCellText(cell, addUUIDintoCell(cellText(cell), uuid));
}

// Removes the id from whichever cell holds it.
export function removeUUIDfromCell(uuid) {
  for (const cell of dataCells()) {
    const text = cellText(cell);
    const left = cellTextWithout(text, uuid);
    if (left !== text) setCellText(cell, left);
  }
}

// Removes every path id of one icon from the table.
export function removeIconFromCells(iconId) {
  const prefix = iconPathPrefix(iconId);
  for (const cell of dataCells()) {
    const text = cellText(cell);
    const left = cellTextWithoutPrefix(text, prefix);
    if (left !== text) setCellText(cell, left);
  }
}

// Every path id the table holds: one pass over the cells for a full recolouring.
export function assignedPathIds() {
  const ids = new Set();
  for (const cell of dataCells()) {
    for (const id of cellPathIds(cellText(cell))) ids.add(id);
  }
  return ids;
}

// Red-border marks on the cells that hold paths of the icon `iconId`.
export function markCellsOfIcon(iconId) {
  clearCellMarks();
  const prefix = iconPathPrefix(iconId);
  for (const cell of dataCells()) {
    if (cellText(cell).includes(prefix)) cell.classList.add('matched');
  }
}

export function clearCellMarks() {
  for (const cell of getTable().querySelectorAll('.matched')) cell.classList.remove('matched');
}

// The picked mark lives on one table cell or one library picture; picking anything clears it.
export function clearPickedMarks() {
  for (const element of document.querySelectorAll('.selected')) element.classList.remove('selected');
}

export function pickedCell() {
  return getTable().querySelector('td.selected');
}

export function swapCellTexts(first, second) {
  if (first === second) return;
  const text = cellText(first);
  setCellText(first, cellText(second));
  setCellText(second, text);
}
