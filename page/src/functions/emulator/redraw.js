// Lighting the design from the register text: every path dark, the paths of each lit cell
// light, then one render for the whole canvas.
import { COLOR_EMU_LIGHT, COLOR_EMU_DARK } from '../colours.js';
import { paintAllPaths, paintCellPaths } from '../colouring.js';
import { getTable, cellAt } from '../table.js';
import { renderCanvas } from '../canvas.js';
import { splitRegisterWords, getComsegListFromBoard, SEGS_PER_WORD } from './registerWords.js';

// How many words the segment table has SEG lines for. Words past them can light nothing, so a
// text far longer than the host's costs no more than the table's worth of decoding.
function wordsWithCells() {
  const header = getTable().rows[0];
  const segLines = header ? header.cells.length - 1 : 0;
  return Math.ceil(segLines / SEGS_PER_WORD);
}

export function readRegisterValue(registerText) {
  paintAllPaths(COLOR_EMU_DARK);
  const words = splitRegisterWords(registerText).slice(0, wordsWithCells());
  for (const pair of getComsegListFromBoard(words)) {
    // A pair beyond the table's lines has no cell and lights nothing.
    paintCellPaths(cellAt(pair.com, pair.seg), COLOR_EMU_LIGHT);
  }
  renderCanvas();
}
