// Lighting the design from the register text: the paths of each lit cell light, every other
// path dark, then one render for the whole canvas. Only paths whose colour changes are touched,
// so icons that stay the same keep their cached pictures.
import { COLOR_EMU_LIGHT, COLOR_EMU_DARK } from '../../model/colours.js';
import { pathsOfCell, repaintPath } from '../colouring.js';
import { renderCanvas } from '../canvas.js';
import { project } from '../../model/project.js';
import { splitRegisterWords, getComsegListFromBoard, SEGS_PER_WORD } from '../../model/emulator/registerWords.js';
import { cacheIconsForRedraw } from './iconCaching.js';

// How many words the segment table has SEG lines for. Words past them can light nothing, so a
// text far longer than the host's costs no more than the table's worth of decoding.
function wordsWithCells() {
  return Math.ceil(project.table.counts.seg / SEGS_PER_WORD);
}

function litPaths(registerText) {
  const words = splitRegisterWords(registerText).slice(0, wordsWithCells());
  const lit = new Set();
  for (const pair of getComsegListFromBoard(words)) {
    // A pair beyond the table's lines has no cell and lights nothing.
    for (const path of pathsOfCell(pair)) lit.add(path);
  }
  return lit;
}

// Colours every path lit or dark; returns the icons of which a path changed colour.
function paintIcons(lit) {
  const changed = new Set();
  for (const icon of project.imageList) {
    for (const path of icon.pathList) {
      if (repaintPath(path, lit.has(path) ? COLOR_EMU_LIGHT : COLOR_EMU_DARK)) changed.add(icon);
    }
  }
  return changed;
}

export function readRegisterValue(registerText) {
  const changed = paintIcons(litPaths(registerText));
  cacheIconsForRedraw(project.imageList, changed);
  renderCanvas();
}
