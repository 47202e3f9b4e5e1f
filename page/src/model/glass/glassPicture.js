// A picture of the glass as SVG: the design as the canvas draws it, every path in the emulator
// view's colours, lit or dark. Made from the paths' data alone, with no browser.
// Pure: no browser library.
//
// A project file is outside input: path data goes in only as rebuilt from its numbers
// (the outlines of iconGeometry.js), numbers only when finite, and every text (the project name, ids) escaped for
// XML, with characters XML cannot hold replaced.
import { COLOR_EMU_LIGHT, COLOR_EMU_DARK } from '../colours.js';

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

function iconGroup(icon, geometry, lit) {
  const paths = icon.pathList.map((path, k) => {
    const outline = geometry.outlines[k];
    if (outline === null) return '';
    const fill = lit.has(path.uuid) ? COLOR_EMU_LIGHT : COLOR_EMU_DARK;
    return `<path id="${xmlText(path.uuid)}" d="${xmlText(outline.data)}" fill="${fill}"/>`;
  }).join('');
  const matrix = [geometry.scaleX, 0, 0, geometry.scaleY, geometry.translateX, geometry.translateY].map(number).join(' ');
  return `<g id="${xmlText(icon.uuid)}" transform="matrix(${matrix})">${paths}</g>\n`;
}

// The SVG text of the glass of `reader` (createGlassReader) in `state` (reader.read): the canvas
// size of the project, its icons in list order (the canvas's layers), placeholders left out.
export function glassSvg(reader, state) {
  const { project, geometry } = reader;
  const width = number(project.canvasSize.width);
  const height = number(project.canvasSize.height);
  const groups = project.imageList
    .filter((icon) => icon.pathList.length > 0)
    .map((icon) => iconGroup(icon, geometry[icon.imageListIndex], state.lit))
    .join('');
  return '<?xml version="1.0" encoding="UTF-8"?>\n' +
    `<svg xmlns="http://www.w3.org/2000/svg" width="${width}" height="${height}" viewBox="0 0 ${width} ${height}">\n` +
    `<title>${xmlText(project.projectName)}</title>\n` +
    `<rect width="${width}" height="${height}" fill="${PICTURE_BACKGROUND}"/>\n` +
    groups +
    '</svg>\n';
}
