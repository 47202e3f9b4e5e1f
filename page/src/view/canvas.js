// The fabric.js canvas of the designer: creating and sizing it, the grid, rendering.
import { fabric } from 'fabric';
import $ from './jquery-global.js';
import { project } from './projectState.js';
import { COLOR_GRID_LINE } from '../model/colours.js';
import { followProject } from './following.js';

let canvas = null;
// How many screen pixels one pixel of the design takes: the view's own, never the project's.
let zoom = 1;

// An icon's cached picture is sized to the icon, down to this many pixels a side: the toolkit's
// own minimum (256) makes every small icon's picture that large, and a project load, which makes
// all pictures anew, then spends most of its time allocating them.
const MIN_CACHE_SIDE = 64;

// Created once, when the script loads; `canvasCreate` clears and resizes it afterwards.
export function initCanvasWidget() {
  fabric.minCacheSideLimit = MIN_CACHE_SIDE;
  // The emulator view reads the canvas's pixels and puts them back (view/emulator/glassRaster.js):
  // the engine is told before the toolkit asks for the context, so it keeps the canvas in memory
  // rather than on the graphics card, where each read and put waits for the card.
  document.getElementById('canvas').getContext('2d', { willReadFrequently: true });
  canvas = new fabric.Canvas('canvas', {
    // A rubber band selects the icons it takes in; Shift+click adds an icon or takes it out.
    selection: true,
    preserveObjectStacking: false,
    fireRightClick: false,
    stopContextMenu: true,
    // Every change renders once, explicitly, when it is complete.
    renderOnAddRemove: false,
  });
  return canvas;
}

export function getCanvas() {
  return canvas;
}

export function getZoom() {
  return zoom;
}

// The canvas's size in the design's pixels (the project's canvas size once applied).
export function designWidth() {
  return Math.round(canvas.getWidth() / zoom);
}

export function designHeight() {
  return Math.round(canvas.getHeight() / zoom);
}

// Sizes the canvas to `width` x `height` design pixels at the current zoom.
export function setDesignSize({ width, height }) {
  canvas.setDimensions({ width: Math.round(width * zoom), height: Math.round(height * zoom) });
}

// Shows the design at `factor` screen pixels per design pixel; the canvas grows or shrinks with
// it, and objects keep their own coordinates.
export function setZoom(factor) {
  const size = { width: designWidth(), height: designHeight() };
  zoom = factor;
  canvas.setViewportTransform([factor, 0, 0, factor, 0, 0]);
  setDesignSize(size);
}

// Clears the canvas, sizes it as the project's size fields say and draws the grid when "Show
// grid" is checked.
export function canvasCreate() {
  canvas.clear();
  setDesignSize(project.canvasSize);
  drawGrid();
}

export function isGridLine(object) {
  return object.isGridLine === true;
}

// Grid lines every 10 pixels, behind every icon, for the canvas size at this moment.
export function drawGrid() {
  const gridLines = canvas.getObjects().filter(isGridLine);
  if (gridLines.length) canvas.remove(...gridLines);
  if ($('#showGrid').prop('checked')) {
    const width = designWidth();
    const height = designHeight();
    const reach = Math.max(window.innerWidth, window.innerHeight, width, height);
    const lines = [];
    for (let i = 1; 10 * i < reach; i++) {
      lines.push(gridLine([10 * i, 0, 10 * i, height]), gridLine([0, 10 * i, width, 10 * i]));
    }
    lines.forEach((line, index) => canvas.insertAt(line, index));
  }
  canvas.renderAll();
}

function gridLine(points) {
  const line = new fabric.Line(points, {
    stroke: COLOR_GRID_LINE,
    strokeWidth: 1,
    selectable: false,
    evented: false,
    hoverCursor: 'default',
    objectCaching: false,
  });
  line.isGridLine = true;
  return line;
}

export function renderCanvas() {
  canvas.renderAll();
}

// Every change of the project renders once, after the rest of the page followed it.
followProject('render', (report) => {
  if (report.operation !== 'replace') renderCanvas();
});
