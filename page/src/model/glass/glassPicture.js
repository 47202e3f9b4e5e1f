// A picture of the glass as SVG: the design as the canvas draws it, every path in the emulator
// view's colours, lit or dark. Made from the paths' data alone, with no browser.
// Pure: no browser library.
//
// A project file is outside input: path data goes in only as rebuilt from its numbers
// (the outlines of iconGeometry.js), numbers only when finite, and every text (the project name, ids) escaped for
// XML, with characters XML cannot hold replaced.
import { COLOR_EMU_LIGHT, COLOR_EMU_DARK, COLOR_ASSIGNED, COLOR_UNASSIGNED } from '../colours.js';

// The canvas is white under the design.
export const PICTURE_BACKGROUND = '#FFFFFF';

const XML_ESCAPES = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&apos;' };
// Characters XML 1.0 cannot hold: controls other than tab, line feed and carriage return, lone
// surrogates, U+FFFE and U+FFFF.
const NOT_XML = /[\u0000-\u0008\u000B\u000C\u000E-\u001F\uFFFE\uFFFF]|[\uD800-\uDBFF](?![\uDC00-\uDFFF])|(?<![\uD800-\uDBFF])[\uDC00-\uDFFF]/g;

export function xmlText(text) {
  return String(text).replace(NOT_XML, '\uFFFD').replace(/[&<>"']/g, (c) => XML_ESCAPES[c]);
}

function number(value) {
  if (!Number.isFinite(value)) throw new RangeError('a picture number that is not finite: ' + value);
  return String(Math.round(value * 1e6) / 1e6);
}

// What the picture draws, made from the project's path data alone: { width, height, background,
// icons: [{ id, matrix: [a, b, c, d, e, f], paths: [{ id, data, fill }] }] }, the icons in list
// order (the canvas's layers), placeholders and paths that draw nothing left out. `fillOf(path)`
// gives each path's colour. Path coordinates (x, y) are drawn at (a x + c y + e, b x + d y + f).
export function glassShapes(reader, fillOf) {
  const { project, geometry } = reader;
  const icons = project.imageList
    .filter((icon) => icon.pathList.length > 0)
    .map((icon) => {
      const frame = geometry[icon.imageListIndex];
      return {
        id: icon.uuid,
        matrix: [frame.scaleX, 0, 0, frame.scaleY, frame.translateX, frame.translateY],
        paths: icon.pathList
          .map((path, k) => ({ path, outline: frame.outlines[k] }))
          .filter(({ outline }) => outline !== null)
          .map(({ path, outline }) => ({ id: path.uuid, data: outline.data, fill: fillOf(path) })),
      };
    });
  return { width: project.canvasSize.width, height: project.canvasSize.height, background: PICTURE_BACKGROUND, icons };
}

// Every path lit or dark as the emulator view shows the glass in `state` (reader.read).
export function litFills(state) {
  return (path) => (state.lit.has(path.uuid) ? COLOR_EMU_LIGHT : COLOR_EMU_DARK);
}

// Every path as Create Mode shows the design: black when it has a COM and SEG, grey when not.
export function designedFills(project) {
  const assigned = project.table.assignedIds();
  return (path) => (assigned.has(path.uuid) ? COLOR_ASSIGNED : COLOR_UNASSIGNED);
}

// The SVG text of `shapes` (glassShapes), titled `title`.
export function shapesSvg(shapes, title) {
  const width = number(shapes.width);
  const height = number(shapes.height);
  const groups = shapes.icons.map((icon) => {
    const paths = icon.paths.map((path) => `<path id="${xmlText(path.id)}" d="${xmlText(path.data)}" fill="${path.fill}"/>`).join('');
    return `<g id="${xmlText(icon.id)}" transform="matrix(${icon.matrix.map(number).join(' ')})">${paths}</g>\n`;
  }).join('');
  return '<?xml version="1.0" encoding="UTF-8"?>\n' +
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">\n` +
    `<title>${xmlText(title)}</title>\n` +
    `<rect width="${width}" height="${height}" fill="${shapes.background}"/>\n` +
    groups +
    '</svg>\n';
}

// The SVG text of the glass of `reader` (createGlassReader) in `state` (reader.read): the canvas
// size of the project, its icons in list order (the canvas's layers), placeholders left out.
export function glassSvg(reader, state) {
  return shapesSvg(glassShapes(reader, litFills(state)), reader.project.projectName);
}
