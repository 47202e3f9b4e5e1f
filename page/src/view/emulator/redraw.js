// Lighting the design from the register text: the paths of each lit cell light, every other path
// dark. Only the paths whose colour changed are put on the canvas again (glassRaster.js). The
// wiring is read from the segment table once per change of the project; a new text then costs
// the bits that changed since the colours last painted.
import { COLOR_EMU_LIGHT, COLOR_EMU_DARK } from '../../model/colours.js';
import { Wiring } from '../../model/emulator/wiring.js';
import { getCanvas } from '../canvas.js';
import { project, store } from '../projectState.js';
import { drawingOfPath } from '../canvasObjects.js';
import { putOnCanvas } from './glassRaster.js';

let wiring = null;
let followingProject = false;
// The word values the paths' colours show, or null when they may show anything else.
let shownValues = null;

function currentWiring() {
  if (!followingProject) {
    store.onChange(() => {
      wiring = null;
      shownValues = null;
    });
    followingProject = true;
  }
  if (!wiring) wiring = new Wiring(project.table);
  return wiring;
}

function colourPath(id, lit, changed) {
  const drawing = drawingOfPath(id);
  const colour = lit ? COLOR_EMU_LIGHT : COLOR_EMU_DARK;
  if (drawing && drawing.fill !== colour) {
    drawing.set('fill', colour);
    changed.push(drawing);
  }
}

// Colours every path lit or dark for the register text, without drawing; returns the drawings
// whose colour changed.
export function paintRegisterValue(registerText) {
  const lighting = currentWiring();
  const values = lighting.values(registerText);
  const changed = [];
  for (const icon of project.imageList) {
    for (const path of icon.pathList) colourPath(path.uuid, lighting.isLit(values, path.uuid), changed);
  }
  shownValues = values;
  return changed;
}

// The same, looking only at the paths of the bits that changed since the colours were painted.
function paintChanges(registerText) {
  if (shownValues === null) return paintRegisterValue(registerText);
  const lighting = currentWiring();
  const values = lighting.values(registerText);
  const changed = [];
  for (const id of lighting.changedPaths(shownValues, values)) colourPath(id, lighting.isLit(values, id), changed);
  shownValues = values;
  return changed;
}

// The paths' colours may have been changed by something else (Create Mode, another view).
export function forgetShownColours() {
  shownValues = null;
}

export function readRegisterValue(registerText) {
  putOnCanvas(getCanvas(), paintChanges(registerText));
}
