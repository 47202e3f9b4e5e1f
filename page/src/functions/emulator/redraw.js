// Lighting the design from the register text: every path dark, the paths of each lit cell
// light, then one render for the whole canvas.
import { COLOR_EMU_LIGHT, COLOR_EMU_DARK } from '../colours.js';
import { paintAllPaths, paintCellPaths } from '../colouring.js';
import { cellAt } from '../table.js';
import { renderCanvas } from '../canvas.js';
import { splitRegisterWords, getComsegListFromBoard } from './registerWords.js';

export function readRegisterValue(registerText) {
  paintAllPaths(COLOR_EMU_DARK);
  for (const pair of getComsegListFromBoard(splitRegisterWords(registerText))) {
    // A pair beyond the table's lines has no cell and lights nothing.
    paintCellPaths(cellAt(pair.com, pair.seg), COLOR_EMU_LIGHT);
  }
  renderCanvas();
}
