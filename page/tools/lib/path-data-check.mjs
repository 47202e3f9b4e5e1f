// Reads SVG path data the way a renderer does and reports what the icon rules care about:
// every subpath closed, and the box of every point the outline may reach (end and control
// points). Arcs and smooth curves are refused: our outlines use lines and Bezier curves with
// every control point written out, so that box bounds the drawing and can be checked against
// the design space.

const ARG_COUNTS = { M: 2, L: 2, H: 1, V: 1, C: 6, Q: 4, Z: 0 };
const TOKEN = /\s*,?\s*(?:([A-Za-z])|([+-]?(?:\d+\.?\d*|\.\d+)(?:[eE][+-]?\d+)?))/y;

function tokenize(text) {
  const tokens = [];
  TOKEN.lastIndex = 0;
  while (TOKEN.lastIndex < text.length) {
    const at = TOKEN.lastIndex;
    const m = TOKEN.exec(text);
    if (!m) {
      if (/^\s*$/.test(text.slice(at))) break;
      throw new Error(`unexpected text at ${at}: ${JSON.stringify(text.slice(at, at + 12))}`);
    }
    tokens.push(m[1] ?? Number(m[2]));
  }
  return tokens;
}

export function checkPathData(text) {
  if (typeof text !== 'string') throw new Error('path data is not text');
  const tokens = tokenize(text);
  if (tokens.length === 0) throw new Error('empty path data');
  if (typeof tokens[0] !== 'string' || tokens[0].toUpperCase() !== 'M') throw new Error('path data must start with M');
  const box = { minX: Infinity, minY: Infinity, maxX: -Infinity, maxY: -Infinity };
  const see = ([x, y]) => {
    box.minX = Math.min(box.minX, x); box.maxX = Math.max(box.maxX, x);
    box.minY = Math.min(box.minY, y); box.maxY = Math.max(box.maxY, y);
  };
  let cur = [0, 0];
  let start = [0, 0];
  let subpaths = 0;
  let open = false; // a subpath has drawn something and is not closed yet
  let i = 0;
  while (i < tokens.length) {
    const letter = tokens[i++];
    if (typeof letter !== 'string') throw new Error(`number ${letter} where a command belongs`);
    const op = letter.toUpperCase();
    if (!(op in ARG_COUNTS)) throw new Error(`command ${letter} is not allowed`);
    const rel = letter !== op;
    if (op === 'Z') {
      open = false;
      cur = start;
      continue;
    }
    let first = true;
    do {
      const args = tokens.slice(i, i + ARG_COUNTS[op]);
      if (args.length < ARG_COUNTS[op] || args.some((a) => typeof a !== 'number')) {
        throw new Error(`command ${letter} needs ${ARG_COUNTS[op]} numbers`);
      }
      i += ARG_COUNTS[op];
      const pt = (k) => (rel ? [cur[0] + args[k], cur[1] + args[k + 1]] : [args[k], args[k + 1]]);
      let end;
      if (op === 'M' && first) {
        if (open) throw new Error('a subpath is not closed before the next M');
        end = pt(0);
        start = end;
        subpaths++;
      } else if (op === 'H') {
        end = [rel ? cur[0] + args[0] : args[0], cur[1]];
        open = true;
      } else if (op === 'V') {
        end = [cur[0], rel ? cur[1] + args[0] : args[0]];
        open = true;
      } else {
        for (let k = 0; k < ARG_COUNTS[op] - 2; k += 2) see(pt(k));
        end = pt(ARG_COUNTS[op] - 2);
        open = true;
      }
      see(end);
      cur = end;
      first = false;
    } while (i < tokens.length && typeof tokens[i] === 'number');
  }
  if (open) throw new Error('the last subpath is not closed');
  return { subpaths, box };
}
