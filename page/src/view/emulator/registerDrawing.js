// The register text the canvas shows, and drawing the one `registerValue` holds now. A text the
// canvas already shows costs nothing: no drawing and no new FPS figure.
import { readRegisterValue, paintRegisterValue, forgetShownColours } from './redraw.js';
import { followWholeDrawing } from './glassRaster.js';
import { framesPerSecond } from '../../model/emulator/frameRate.js';
import { getCanvas, renderCanvas } from '../canvas.js';

// The register text the canvas shows, or null when it shows none.
let drawnText = null;

function registerText() {
  const element = document.getElementById('registerValue');
  return element ? element.textContent : '';
}

// Written only when the figure changed: a page change costs the engine a layout.
function showFramesPerSecond(startedAt) {
  const text = String(framesPerSecond(performance.now() - startedAt));
  const readout = document.getElementById('fps_value');
  if (readout.textContent !== text) readout.textContent = text;
}

// Draws the paths whose colour the register text changed, when the canvas shows another text.
export function drawRegisterText() {
  const text = registerText();
  if (text === drawnText) return;
  drawnText = text;
  const startedAt = performance.now();
  readRegisterValue(text);
  showFramesPerSecond(startedAt);
}

// Draws the whole canvas in the register text's colours, whatever it showed: for a canvas just
// shown again.
export function drawRegisterTextWhole() {
  drawnText = registerText();
  const startedAt = performance.now();
  paintRegisterValue(drawnText);
  renderCanvas();
  followWholeDrawing(getCanvas());
  showFramesPerSecond(startedAt);
}

export function lastDrawnText() {
  return drawnText;
}

// The canvas no longer shows a register text (another view, another project).
export function forgetDrawnText() {
  drawnText = null;
  forgetShownColours();
}
