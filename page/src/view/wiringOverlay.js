// The wiring on the glass: on request, each segment of the design carries its COM and SEG (the
// MCU's, or the glass's through the conversion table) written over it, and each segment without
// one a red mark, so the wiring can be checked against the glass's datasheet at a glance. Drawn
// over the canvas after each render, in Create Mode only; it is the view's, never the project's.
import { fabric } from 'fabric';
import { project } from './projectState.js';
import { getCanvas, renderCanvas } from './canvas.js';
import { drawingOfPath } from './canvasObjects.js';
import { isEmulatorMode } from './board.js';
import { getConvertedCom, getConvertedSeg } from './dataTable.js';
import { COLOR_WIRING_LABEL, COLOR_WIRING_UNWIRED } from '../model/colours.js';

// Whose numbers the labels show: the MCU's lines, or the glass's (the conversion table's).
export const WIRING_SIDE = Object.freeze({ mcu: 'mcu', glass: 'glass' });
const FONT = 'bold 10px sans-serif';

function shown() {
  return document.getElementById('showWiring')?.checked === true;
}

function labelOf(cell, side) {
  if (side === WIRING_SIDE.glass) return `C${getConvertedCom(cell.com)} S${getConvertedSeg(cell.seg)}`;
  return `C${cell.com} S${cell.seg}`;
}

// Where the middle of a path's drawing is on the canvas element, in CSS pixels.
function middleOf(canvas, drawing) {
  const matrix = fabric.util.multiplyTransformMatrices(canvas.viewportTransform, drawing.calcTransformMatrix());
  return fabric.util.transformPoint({ x: 0, y: 0 }, matrix);
}

function drawLabel(ctx, at, text) {
  const width = ctx.measureText(text).width + 4;
  ctx.fillStyle = 'rgba(255, 255, 255, 0.85)';
  ctx.fillRect(at.x - width / 2, at.y - 7, width, 14);
  ctx.fillStyle = COLOR_WIRING_LABEL;
  ctx.fillText(text, at.x, at.y);
}

function drawUnwired(ctx, at) {
  ctx.fillStyle = COLOR_WIRING_UNWIRED;
  ctx.beginPath();
  ctx.arc(at.x, at.y, 6, 0, 2 * Math.PI);
  ctx.fill();
  ctx.fillStyle = 'white';
  ctx.fillText('?', at.x, at.y);
}

function drawWiring({ ctx } = {}) {
  if (!ctx || !shown() || isEmulatorMode()) return;
  const side = document.getElementById('wiringSide').value;
  const canvas = getCanvas();
  ctx.save();
  ctx.font = FONT;
  ctx.textAlign = 'center';
  ctx.textBaseline = 'middle';
  for (const icon of project.imageList) {
    for (const path of icon.pathList) {
      const drawing = drawingOfPath(path.uuid);
      if (!drawing || !drawing.group?.visible) continue;
      const at = middleOf(canvas, drawing);
      const cell = project.table.searchCellbyUUID(path.uuid);
      if (cell) drawLabel(ctx, at, labelOf(cell, side));
      else drawUnwired(ctx, at);
    }
  }
  ctx.restore();
}

export function bindWiringOverlay() {
  getCanvas().on('after:render', drawWiring);
  for (const id of ['showWiring', 'wiringSide']) document.getElementById(id).addEventListener('change', renderCanvas);
}
