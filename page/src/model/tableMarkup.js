// The segment-table markup a project file carries: writing it from the table, and reading it
// back without a browser (the markup is never handed to an HTML parser of the page). Only what a
// segment table holds is accepted (one tbody of rows of cells, their line numbers, header flags,
// header colours and text); anything else (other elements, event handlers, comments) refuses the
// whole markup.
// Pure: no browser library, so Node and the command line use it too.
import { isHeaderPlace } from './segmentTable.js';

export class TableMarkupError extends Error {}

const NAMED_ENTITIES = { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'", nbsp: '\u00A0' };

// Character references as an HTML parser reads them; an unknown name stays as written.
export function decodeEntities(text) {
  return text.replace(/&(#[0-9]+|#[xX][0-9a-fA-F]+|[a-zA-Z]+);/g, (whole, body) => {
    if (body[0] === '#') {
      const code = body[1] === 'x' || body[1] === 'X' ? parseInt(body.slice(2), 16) : parseInt(body.slice(1), 10);
      return code > 0 && code <= 0x10FFFF && !(code >= 0xD800 && code <= 0xDFFF) ? String.fromCodePoint(code) : '\uFFFD';
    }
    const named = NAMED_ENTITIES[body.toLowerCase()];
    return named === undefined ? whole : named;
  });
}

// Splits markup into start tags, end tags and texts. Comments, declarations and anything else
// that starts with "<" but is no tag are refused.
const END_TAG = /<\/([a-zA-Z][a-zA-Z0-9]*)\s*>/y;
const START_TAG = /<([a-zA-Z][a-zA-Z0-9]*)/y;
const ATTRIBUTE = /\s+([^\s"'>/=]+)(?:\s*=\s*(?:"([^"]*)"|'([^']*)'|([^\s"'=<>`]+)))?/y;
const TAG_CLOSE = /\s*\/?>/y;

// Matches a sticky pattern at `at`, or null.
function matchAt(pattern, text, at) {
  pattern.lastIndex = at;
  return pattern.exec(text);
}

function tokenize(markup) {
  const tokens = [];
  let at = 0;
  while (at < markup.length) {
    if (markup[at] !== '<') {
      const next = markup.indexOf('<', at);
      const end = next < 0 ? markup.length : next;
      tokens.push({ kind: 'text', text: decodeEntities(markup.slice(at, end)) });
      at = end;
      continue;
    }
    const endTag = matchAt(END_TAG, markup, at);
    if (endTag) {
      tokens.push({ kind: 'end', name: endTag[1].toLowerCase() });
      at += endTag[0].length;
      continue;
    }
    const start = matchAt(START_TAG, markup, at);
    if (!start) throw new TableMarkupError('markup that is no tag');
    at += start[0].length;
    const attributes = new Map();
    for (let found = matchAt(ATTRIBUTE, markup, at); found; found = matchAt(ATTRIBUTE, markup, at)) {
      const name = found[1].toLowerCase();
      if (attributes.has(name)) throw new TableMarkupError('attribute ' + name + ' given twice');
      attributes.set(name, decodeEntities(found[2] ?? found[3] ?? found[4] ?? ''));
      at += found[0].length;
    }
    const close = matchAt(TAG_CLOSE, markup, at);
    if (!close) throw new TableMarkupError('an unfinished tag');
    at += close[0].length;
    tokens.push({ kind: 'start', name: start[1].toLowerCase(), attributes });
  }
  return tokens;
}

const CELL_ATTRIBUTES = new Set(['data-com', 'data-seg', 'data-clickable', 'draggable', 'style', 'class']);
const FLAG = /^(true|false)$/;
const LINE_NUMBER = /^-?\d+$/;
// Colours as style sheets write them; nothing that could load or run anything.
const COLOUR = /^(#[0-9a-fA-F]{3,8}|rgba?\(\s*[\d.%]+\s*(,\s*[\d.%]+\s*){2,3}\)|[a-zA-Z]+)$/;

// The colours of an inline style: background (or background-color) and color. A background
// shorthand may carry more than its colour; other declarations do not matter to the table.
function styleColours(style) {
  const colours = { background: null, color: null };
  for (const declaration of style.split(';')) {
    const colon = declaration.indexOf(':');
    if (colon < 0) continue;
    const property = declaration.slice(0, colon).trim().toLowerCase();
    const value = declaration.slice(colon + 1).trim();
    if (property === 'background' || property === 'background-color') {
      const colour = value.match(/#[0-9a-fA-F]{3,8}|rgba?\([^)]*\)|^[a-zA-Z]+/);
      if (colour && COLOUR.test(colour[0])) colours.background = colour[0];
    } else if (property === 'color' && COLOUR.test(value)) {
      colours.color = value;
    }
  }
  return colours;
}

function readCell(attributes) {
  for (const name of attributes.keys()) {
    if (!CELL_ATTRIBUTES.has(name)) throw new TableMarkupError('a cell attribute ' + name);
  }
  const com = attributes.get('data-com');
  const seg = attributes.get('data-seg');
  if (!LINE_NUMBER.test(com ?? '') || !LINE_NUMBER.test(seg ?? '')) {
    throw new TableMarkupError('a cell without its COM and SEG numbers');
  }
  const clickable = attributes.get('data-clickable') ?? null;
  const draggable = attributes.get('draggable') ?? null;
  if ((clickable !== null && !FLAG.test(clickable)) || (draggable !== null && !FLAG.test(draggable))) {
    throw new TableMarkupError('a cell flag that is neither true nor false');
  }
  const { background, color } = styleColours(attributes.get('style') ?? '');
  return { com: Number(com), seg: Number(seg), clickable, draggable, background, color, text: '' };
}

function isBlank(token) {
  return token.kind === 'text' && token.text.trim() === '';
}

// The markup as rows of cells: { rows: [[{ com, seg, clickable, draggable, background, color,
// text }]] }. Throws TableMarkupError for anything a segment table does not hold.
export function parseTableMarkup(markup) {
  if (typeof markup !== 'string') throw new TableMarkupError('no markup');
  const tokens = tokenize(markup).filter((token) => !isBlank(token));
  let at = 0;
  const expect = (kind, name) => {
    const token = tokens[at];
    if (!token || token.kind !== kind || (name && token.name !== name)) {
      throw new TableMarkupError('expected ' + (kind === 'end' ? '</' + name + '>' : name || kind));
    }
    at++;
    return token;
  };
  const startTag = expect('start', 'tbody');
  if (startTag.attributes.size > 0) throw new TableMarkupError('attributes on tbody');
  const rows = [];
  while (tokens[at] && tokens[at].kind === 'start' && tokens[at].name === 'tr') {
    if (tokens[at].attributes.size > 0) throw new TableMarkupError('attributes on a row');
    at++;
    const row = [];
    while (tokens[at] && tokens[at].kind === 'start' && tokens[at].name === 'td') {
      const cell = readCell(tokens[at].attributes);
      at++;
      if (tokens[at] && tokens[at].kind === 'text') cell.text = tokens[at++].text;
      expect('end', 'td');
      row.push(cell);
    }
    expect('end', 'tr');
    rows.push(row);
  }
  expect('end', 'tbody');
  if (at !== tokens.length) throw new TableMarkupError('content after the table');
  return { rows };
}

// True when the table is the grid of a series with `counts.com` COM and `counts.seg` SEG lines:
// one header row and column, every cell numbered by its place, header cells marked as such.
export function fitsGrid(table, counts) {
  if (table.rows.length !== counts.com + 1) return false;
  return table.rows.every((row, r) => row.length === counts.seg + 1 && row.every((cell, c) =>
    cell.com === r - 1 && cell.seg === c - 1 && (cell.clickable === 'false') === isHeaderPlace(r, c)));
}

// The data cells as { com, seg, text }, in row-major order.
export function tableDataCells(table) {
  return table.rows.flat().filter((cell) => cell.clickable !== 'false')
    .map(({ com, seg, text }) => ({ com, seg, text }));
}

// The inline style of a header cell, as the page's document writes it: the page gives its header
// cells these styles, and the file's markup carries them in this form.
const HEADER_STYLES = {
  corner: 'background: rgb(157, 157, 157);',
  seg: 'background: rgb(0, 174, 174); color: white;',
  com: 'background: rgb(0, 102, 204); color: white;',
};

export function headerStyle(row, column) {
  if (row === 0) return column === 0 ? HEADER_STYLES.corner : HEADER_STYLES.seg;
  return HEADER_STYLES.com;
}

// Text as an HTML serializer writes a text node.
function escapeText(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\u00A0/g, '&nbsp;');
}

// The markup of a SegmentTable, as the page's document serializes the table's content when no
// cell is picked or marked: the bytes a project file has always carried.
export function serializeTableMarkup(table) {
  let markup = '<tbody>';
  table.rows.forEach((row, r) => {
    markup += '<tr>';
    row.forEach((text, c) => {
      const numbers = 'data-com="' + (r - 1) + '" data-seg="' + (c - 1) + '"';
      const flags = isHeaderPlace(r, c) ? 'data-clickable="false" style="' + headerStyle(r, c) + '"' : 'draggable="true"';
      markup += '<td ' + numbers + ' ' + flags + '>' + escapeText(text) + '</td>';
    });
    markup += '</tr>';
  });
  return markup + '</tbody>';
}
