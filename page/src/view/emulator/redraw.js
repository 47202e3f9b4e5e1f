// Lighting the design from the register text: the paths of each lit cell light, every other
// path dark; only the paths whose colour changed are drawn again, with what lies under and over
// them (regionRender.js).
import { COLOR_EMU_LIGHT, COLOR_EMU_DARK } from '../../model/colours.js';
import { getCanvas } from '../canvas.js';
import { project } from '../projectState.js';
import { drawingOfPath } from '../canvasObjects.js';
import { splitRegisterWords, getComsegListFromBoard, SEGS_PER_WORD } from '../../model/emulator/registerWords.js';
import { renderRegions } from './regionRender.js';

// How many words the segment table has SEG lines for. Words past them can light nothing, so a
// text far longer than the host's costs no more than the table's worth of decoding.
function wordsWithCells() {
  return Math.ceil(project.table.counts.seg / SEGS_PER_WORD);
}

// The ids of the paths the lit cells list (a pair beyond the table's lines has no cell).
function litPathIds(registerText) {
  const words = splitRegisterWords(registerText).slice(0, wordsWithCells());
  const lit = new Set();
  for (const pair of getComsegListFromBoard(words)) {
    for (const id of project.table.pathIdsAt(pair.com, pair.seg)) lit.add(id);
  }
  return lit;
}

// Colours every path lit or dark; returns the drawings whose colour changed.
function paintPaths(lit) {
  const changed = [];
  for (const icon of project.imageList) {
    for (const path of icon.pathList) {
      const drawing = drawingOfPath(path.uuid);
      const colour = lit.has(path.uuid) ? COLOR_EMU_LIGHT : COLOR_EMU_DARK;
      if (drawing && drawing.fill !== colour) {
        drawing.set('fill', colour);
        changed.push(drawing);
      }
    }
  }
  return changed;
}

// Colours the paths for the register text without drawing them; returns the drawings whose colour
// changed.
export function paintRegisterValue(registerText) {
  return paintPaths(litPathIds(registerText));
}

export function readRegisterValue(registerText) {
  renderRegions(getCanvas(), paintRegisterValue(registerText));
}
