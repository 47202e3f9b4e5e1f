// The segment table: one row per COM line and one column per SEG line of the chip's LCD
// controller, seen from the chip, under a header row ("Seg j") and beside a header column
// ("Com i"). It is the one store of the assignments: the text of the data cell at COM c, SEG s
// lists the ids of the paths assigned to that pair, one per line, sorted in plain character order.
// The page shows it; project files carry it as markup (tableMarkup.js).
// Pure: no browser library, so Node and the command line use it too.
import {
  addUUIDintoCell, cellTextWithout, cellTextWithoutPrefix, cellPathIds,
} from './cellText.js';
import { iconPathPrefix } from './ids.js';
import { labelledHeaderText } from './pinConfigLines.js';

export function isHeaderPlace(row, column) {
  return row === 0 || column === 0;
}

// The text a header cell has before any pin is added to it; the corner is empty.
export function plainHeaderText(row, column) {
  if (row === 0 && column === 0) return '';
  return row === 0 ? 'Seg ' + (column - 1) : 'Com ' + (row - 1);
}

export class SegmentTable {
  // `rows`: the texts of C + 1 rows of S + 1 cells each, headers included, for `counts`
  // ({ com: C, seg: S }).
  constructor(counts, rows) {
    this.counts = { com: counts.com, seg: counts.seg };
    this.rows = rows;
    // Path id → its cell, built when first asked for and dropped on every change.
    this.index = null;
  }

  static empty(counts) {
    const rows = [];
    for (let row = 0; row <= counts.com; row++) {
      const texts = [];
      for (let column = 0; column <= counts.seg; column++) {
        texts.push(isHeaderPlace(row, column) ? plainHeaderText(row, column) : '');
      }
      rows.push(texts);
    }
    return new SegmentTable(counts, rows);
  }

  // A table read from a project file (parseTableMarkup) that fits `counts` (fitsGrid).
  static fromMarkupTable(table, counts) {
    return new SegmentTable(counts, table.rows.map((row) => row.map((cell) => cell.text)));
  }

  copy() {
    return new SegmentTable(this.counts, this.rows.map((row) => row.slice()));
  }

  hasCell(com, seg) {
    return Number.isInteger(com) && Number.isInteger(seg) &&
      com >= 0 && com < this.counts.com && seg >= 0 && seg < this.counts.seg;
  }

  // The text of the data cell at MCU COM `com`, SEG `seg`.
  cellText(com, seg) {
    return this.rows[com + 1][seg + 1];
  }

  // The path ids the cell lists; none for a pair outside the table.
  pathIdsAt(com, seg) {
    return this.hasCell(com, seg) ? cellPathIds(this.cellText(com, seg)) : [];
  }

  // Every data cell as { com, seg, text }, in row-major order.
  * dataCells() {
    for (let com = 0; com < this.counts.com; com++) {
      for (let seg = 0; seg < this.counts.seg; seg++) yield { com, seg, text: this.cellText(com, seg) };
    }
  }

  // The cell of a path ({ com, seg }), or null when it is unassigned: the first data cell, in
  // row-major order, that lists the id.
  searchCellbyUUID(pathId) {
    if (this.index === null) {
      this.index = new Map();
      for (const cell of this.dataCells()) {
        for (const id of cellPathIds(cell.text)) {
          if (!this.index.has(id)) this.index.set(id, { com: cell.com, seg: cell.seg });
        }
      }
    }
    return this.index.get(pathId) || null;
  }

  // Every path id the table lists.
  assignedIds() {
    const ids = new Set();
    for (const cell of this.dataCells()) {
      for (const id of cellPathIds(cell.text)) ids.add(id);
    }
    return ids;
  }

  // The data cells whose text holds a path of the icon `iconId`.
  cellsOfIcon(iconId) {
    const prefix = iconPathPrefix(iconId);
    return Array.from(this.dataCells()).filter((cell) => cell.text.includes(prefix));
  }

  setCellText(com, seg, text) {
    this.rows[com + 1][seg + 1] = text;
    this.index = null;
  }

  // Assigns the path to COM `com`, SEG `seg`, taking it out of whichever cell held it.
  assign(pathId, com, seg) {
    this.removeUUIDfromCell(pathId);
    this.setCellText(com, seg, addUUIDintoCell(this.cellText(com, seg), pathId));
  }

  removeUUIDfromCell(pathId) {
    for (const cell of this.dataCells()) {
      const left = cellTextWithout(cell.text, pathId);
      if (left !== cell.text) this.setCellText(cell.com, cell.seg, left);
    }
  }

  // Takes every path of the icon `iconId` out of the table (the icon was deleted).
  removeIcon(iconId) {
    const prefix = iconPathPrefix(iconId);
    for (const cell of this.dataCells()) {
      const left = cellTextWithoutPrefix(cell.text, prefix);
      if (left !== cell.text) this.setCellText(cell.com, cell.seg, left);
    }
  }

  // Exchanges the contents of two data cells ({ com, seg } each).
  swap(first, second) {
    const text = this.cellText(first.com, first.seg);
    this.setCellText(first.com, first.seg, this.cellText(second.com, second.seg));
    this.setCellText(second.com, second.seg, text);
  }

  // Every header back to its plain text, without pins.
  clearPins() {
    this.rows.forEach((row, r) => row.forEach((text, c) => {
      if (isHeaderPlace(r, c)) row[c] = plainHeaderText(r, c);
    }));
    this.index = null;
  }

  // Adds pin names to header texts: for each step ({ position, pin }, from readPinConfigSteps),
  // every cell whose whole text equals the position ("Com 3", "Seg 12") gets the pin. A labelled
  // text holds a line feed, which no position does, so each position labels at most once and a
  // header keeps its first pin; one pass over the cells and one over the steps.
  labelPins(steps) {
    const placesByText = new Map();
    this.rows.forEach((row, r) => row.forEach((text, c) => {
      if (!placesByText.has(text)) placesByText.set(text, []);
      placesByText.get(text).push([r, c]);
    }));
    for (const { position, pin } of steps) {
      const places = position === null ? undefined : placesByText.get(position);
      if (!places) continue;
      placesByText.delete(position);
      for (const [r, c] of places) this.rows[r][c] = labelledHeaderText(position, pin);
    }
    this.index = null;
  }
}
