// The glass as pixels: for one layout of the canvas (its size, zoom and objects), each segment's
// pixels lit and dark, taken from whole drawings of the canvas itself, so that putting them back
// gives exactly the pixels a whole redraw makes. A segment that changes colour then costs a copy
// of its own pixels into the picture of its icon's box and one putImageData of that box, instead
// of rasterising its outline and everything around it again. Pixels two segments decide together
// (overlapping outlines) are drawn again from the canvas's objects (regionRender.js).
import { COLOR_EMU_LIGHT, COLOR_EMU_DARK } from '../../model/colours.js';
import { boxesMeet, colourApart, mergedBoxes, patternCodes, PixelOwners } from '../../model/emulator/pixelOwners.js';
import { store } from '../projectState.js';
import { deviceBox, forgetBoxes, redrawBoxes } from './regionRender.js';

// What one putImageData costs beyond its pixels, in pixels: boxes closer than that are put as one.
const PUT_SLACK = 1024;

function pixelsOf(context, box) {
  const image = context.getImageData(box.left, box.top, box.right - box.left, box.bottom - box.top);
  return new Uint32Array(image.data.buffer);
}

function clip(box, width, height) {
  const cut = {
    left: Math.max(box.left, 0), top: Math.max(box.top, 0),
    right: Math.min(box.right, width), bottom: Math.min(box.bottom, height),
  };
  return cut.left < cut.right && cut.top < cut.bottom ? cut : null;
}

function union(a, b) {
  if (!a) return { ...b };
  return {
    left: Math.min(a.left, b.left), top: Math.min(a.top, b.top),
    right: Math.max(a.right, b.right), bottom: Math.max(a.bottom, b.bottom),
  };
}

// What the canvas must still be for the raster to hold: its size and zoom, looked at before every
// drawing, and everything else that places or draws an icon, which only a change of the project
// (every change goes through its store) or objects added to or taken off the canvas (the grid)
// can change: each of those makes the layout another.
let layoutChanges = 0;
let followingLayout = false;

function followLayout(canvas) {
  if (followingLayout) return;
  followingLayout = true;
  const changed = () => { layoutChanges++; };
  store.onChange(changed);
  canvas.on('object:added', changed);
  canvas.on('object:removed', changed);
}

function canvasLook(canvas) {
  const lower = canvas.lowerCanvasEl;
  return [lower.width, lower.height, canvas.getRetinaScaling(), ...canvas.viewportTransform, canvas._objects.length, layoutChanges];
}

class Layout {
  constructor(canvas) {
    followLayout(canvas);
    this.canvas = canvas;
    this.look = canvasLook(canvas);
  }

  holds() {
    const look = canvasLook(this.canvas);
    for (let i = 0; i < look.length; i++) if (look[i] !== this.look[i]) return false;
    return true;
  }
}

// The picture of one icon's box: what the canvas shows there, kept in step with it.
class Tile {
  constructor(box) {
    this.left = box.left;
    this.top = box.top;
    this.width = box.right - box.left;
    this.height = box.bottom - box.top;
    this.image = new ImageData(this.width, this.height);
    this.pixels = new Uint32Array(this.image.data.buffer);
    // Boxes (in the tile) whose pixels changed since the tile was last put.
    this.dirty = [];
  }

  box() {
    return { left: this.left, top: this.top, right: this.left + this.width, bottom: this.top + this.height };
  }

  // Takes the canvas's pixels of `box` (canvas pixels `pixels`, rows of `box`'s width).
  take(box, pixels) {
    const cut = clip({
      left: box.left - this.left, top: box.top - this.top, right: box.right - this.left, bottom: box.bottom - this.top,
    }, this.width, this.height);
    if (!cut) return;
    const from = box.right - box.left;
    for (let y = cut.top; y < cut.bottom; y++) {
      const start = (y + this.top - box.top) * from + (this.left - box.left);
      this.pixels.set(pixels.subarray(start + cut.left, start + cut.right), y * this.width + cut.left);
    }
  }
}

// Draws the canvas whole as its own render does.
function renderWhole(canvas) {
  canvas.renderCanvas(canvas.contextContainer, canvas._chooseObjectsToRender());
}

// Draws the canvas whole with the segments `drawings` coloured by `lit(index)` meanwhile, and
// returns the pixels of `area`.
function drawingWith(canvas, drawings, lit, area) {
  drawings.forEach(({ drawing }, index) => drawing.set('fill', lit(index) ? COLOR_EMU_LIGHT : COLOR_EMU_DARK));
  renderWhole(canvas);
  return pixelsOf(canvas.contextContainer, area);
}

export class GlassRaster {
  // The raster of the canvas as it is laid out now; not `usable` when it cannot be made (a pixel
  // changed where no segment reaches, or a glass needing more drawings than is sensible): such a
  // canvas is drawn whole while its layout holds. Draws the canvas whole meanwhile, and leaves it
  // drawn with the segments' colours as they were.
  static build(canvas) {
    forgetBoxes();
    const raster = new GlassRaster(canvas);
    const lower = canvas.lowerCanvasEl;
    const drawings = [];
    for (const object of canvas._objects) {
      if (object.type !== 'group' || !object.visible) continue;
      for (const drawing of object._objects) {
        drawings.push({ drawing, group: object, box: clip(deviceBox(canvas, drawing), lower.width, lower.height) });
      }
    }
    const placed = drawings.filter((entry) => entry.box !== null);
    // Segments outside the canvas have no pixels to put.
    for (const { drawing, box } of drawings) if (box === null) raster.segments.set(drawing, { parts: [], shared: null });
    const area = placed.reduce((around, { box }) => union(around, box), null);
    const { colours, count } = colourApart(placed.map(({ box }) => box));
    const patterns = patternCodes(count);
    if (!area || patterns === null) {
      renderWhole(canvas);
      return area ? raster.refused() : raster;
    }
    const codes = placed.map((_, index) => patterns.codes[colours[index]]);

    const fills = drawings.map(({ drawing }) => drawing.fill);
    const width = area.right - area.left;
    const height = area.bottom - area.top;
    const owners = new PixelOwners(width, height,
      drawingWith(canvas, placed, () => false, area), drawingWith(canvas, placed, () => true, area));
    for (let bit = 0; bit < patterns.bits; bit++) {
      owners.addPattern(drawingWith(canvas, placed, (index) => (codes[index] >>> bit) & 1, area), bit);
    }
    const inArea = (box) => ({
      left: box.left - area.left, top: box.top - area.top, right: box.right - area.left, bottom: box.bottom - area.top,
    });
    const { owned, shared, unexplained } = owners.owners(placed.map(({ box }) => inArea(box)), codes);
    drawings.forEach(({ drawing }, index) => drawing.set('fill', fills[index]));
    renderWhole(canvas);
    if (unexplained) return raster.refused();

    const shown = pixelsOf(canvas.contextContainer, area);
    const tiles = new Map();
    for (const { group } of placed) {
      if (tiles.has(group)) continue;
      // Only the segments' pixels are ever put: the box need not reach past them.
      const groupBox = clip(deviceBox(canvas, group), lower.width, lower.height);
      const box = groupBox && clip({
        left: Math.max(groupBox.left, area.left), top: Math.max(groupBox.top, area.top),
        right: Math.min(groupBox.right, area.right), bottom: Math.min(groupBox.bottom, area.bottom),
      }, lower.width, lower.height);
      if (!box) continue;
      const tile = new Tile(box);
      tile.take(area, shown);
      tiles.set(group, tile);
    }
    raster.tiles = [...tiles.values()];
    placed.forEach(({ drawing, box }, index) => {
      const around = shared[index];
      raster.segments.set(drawing, {
        parts: raster.partsOf(owned[index], box, area, owners),
        shared: around && {
          left: around.left + area.left, top: around.top + area.top,
          right: around.right + area.left, bottom: around.bottom + area.top,
        },
      });
    });
    return raster;
  }

  constructor(canvas) {
    this.canvas = canvas;
    this.layout = new Layout(canvas);
    this.usable = true;
    this.tiles = [];
    // Path drawing → { parts: one per tile its pixels fall in, shared: a canvas box or null }.
    this.segments = new Map();
  }

  // The pixels `owned` (indices in `area`) in each tile they fall in: { tile, at (indices in the
  // tile), lit, dark (their values), box (around them, in the tile) }.
  partsOf(owned, box, area, owners) {
    const areaWidth = area.right - area.left;
    const parts = [];
    for (const tile of this.tiles) {
      if (!boxesMeet(tile.box(), box)) continue;
      const at = [];
      const lit = [];
      const dark = [];
      let around = null;
      for (const index of owned) {
        const x = area.left + (index % areaWidth) - tile.left;
        const y = area.top + Math.floor(index / areaWidth) - tile.top;
        if (x < 0 || y < 0 || x >= tile.width || y >= tile.height) continue;
        at.push(y * tile.width + x);
        lit.push(owners.lit[index]);
        dark.push(owners.dark[index]);
        around = union(around, { left: x, top: y, right: x + 1, bottom: y + 1 });
      }
      if (at.length) {
        parts.push({ tile, at: Uint32Array.from(at), lit: Uint32Array.from(lit), dark: Uint32Array.from(dark), box: around });
      }
    }
    return parts;
  }

  refused() {
    this.usable = false;
    this.tiles = [];
    this.segments.clear();
    return this;
  }

  // Whether the canvas is still laid out as the raster was made for.
  holds() {
    return this.layout.holds();
  }

  // Writes the segment's colour into the tiles; false when the raster does not know the
  // segment or its colour.
  paint(drawing, shared) {
    const segment = this.segments.get(drawing);
    if (!segment || (drawing.fill !== COLOR_EMU_LIGHT && drawing.fill !== COLOR_EMU_DARK)) return false;
    const lit = drawing.fill === COLOR_EMU_LIGHT;
    for (const part of segment.parts) {
      const { at, tile } = part;
      const values = lit ? part.lit : part.dark;
      const pixels = tile.pixels;
      for (let k = 0; k < at.length; k++) pixels[at[k]] = values[k];
      tile.dirty.push(part.box);
    }
    if (segment.shared) shared.push(segment.shared);
    return true;
  }

  // Puts the segments `drawings` (whose colour changed) on the canvas in their colours now; false
  // (and nothing drawn) when the raster does not know one of them.
  draw(drawings) {
    const shared = [];
    for (const drawing of drawings) {
      if (!this.paint(drawing, shared)) {
        for (const tile of this.tiles) tile.dirty = [];
        return false;
      }
    }
    const context = this.canvas.contextContainer;
    for (const tile of this.tiles) {
      if (tile.dirty.length === 0) continue;
      for (const box of mergedBoxes(tile.dirty, PUT_SLACK)) {
        context.putImageData(tile.image, tile.left, tile.top, box.left, box.top, box.right - box.left, box.bottom - box.top);
      }
      tile.dirty = [];
    }
    if (shared.length) {
      redrawBoxes(this.canvas, shared);
      // The tiles take what the canvas shows there now, so that putting them keeps it.
      for (const box of shared) {
        const pixels = pixelsOf(context, box);
        for (const tile of this.tiles) if (boxesMeet(tile.box(), box)) tile.take(box, pixels);
      }
    }
    return true;
  }

  // The canvas was drawn whole with the segments' colours as they are: the tiles take them.
  // False when a segment has a colour the raster does not know.
  follow() {
    const shared = [];
    const known = [...this.segments.keys()].every((drawing) => this.paint(drawing, shared));
    for (const tile of this.tiles) tile.dirty = [];
    if (!known) return false;
    const context = this.canvas.contextContainer;
    for (const box of shared) {
      const pixels = pixelsOf(context, box);
      for (const tile of this.tiles) if (boxesMeet(tile.box(), box)) tile.take(box, pixels);
    }
    return true;
  }
}

// The raster of the canvas's layout now, made when a drawing first needs it.
let raster = null;

// Puts the path drawings `drawings`, whose colour changed, on the canvas. A canvas laid out anew
// (another size, zoom, project or grid) first has its raster made, which draws it whole.
export function putOnCanvas(canvas, drawings) {
  if (drawings.length === 0) return;
  if (!raster || !raster.holds()) {
    raster = GlassRaster.build(canvas);
    canvas.fire('zel:regions-rendered');
  } else if (!raster.usable) {
    canvas.renderAll();
  } else if (raster.draw(drawings)) {
    canvas.fire('zel:regions-rendered');
  } else {
    raster = null;
    canvas.renderAll();
  }
}

// The canvas was just drawn whole, in the paths' colours now.
export function followWholeDrawing(canvas) {
  if (raster && raster.canvas === canvas && raster.usable && raster.holds() && !raster.follow()) raster = null;
}
