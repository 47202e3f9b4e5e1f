// Which pixels each segment's colour decides, without a browser: a small glass drawn by a
// stand-in for the canvas (8-bit source-over, anti-aliased edges as partial coverage) through
// every combination of lit and dark segments. A pixel the owners give to one segment must show
// that segment's lit or dark value whatever the others do; every other pixel that changes must lie
// in the shared box of each segment that changes it.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import {
  PixelOwners, colourApart, patternCodes, boxesMeet,
} from '../../page/src/model/emulator/pixelOwners.js';

const WIDTH = 9;
const HEIGHT = 3;
const LIT = [0, 0, 0];
const DARK = [240, 240, 240];

// Segments in drawing order: coverage of each pixel "x,y" (0..1), and the box they say they
// reach (right and bottom excluded).
const GLASS = [
  // A: a bar with a soft right edge.
  { cover: { '0,0': 1, '1,0': 1, '2,0': 0.5, '0,1': 1, '1,1': 1, '2,1': 0.5 }, box: { left: 0, top: 0, right: 3, bottom: 2 } },
  // B and C share the edge pixel (5, 0): both change it.
  { cover: { '3,0': 1, '4,0': 1, '5,0': 0.3 }, box: { left: 3, top: 0, right: 6, bottom: 1 } },
  { cover: { '5,0': 0.4, '6,0': 1, '7,0': 0.2 }, box: { left: 5, top: 0, right: 8, bottom: 1 } },
  // D lies wholly over A at (1, 1): there only D decides.
  { cover: { '1,1': 1 }, box: { left: 1, top: 1, right: 2, bottom: 2 } },
  // E on its own row, over a grid line that is always there.
  { cover: { '3,2': 0.6, '4,2': 1 }, box: { left: 3, top: 2, right: 5, bottom: 3 } },
];
// A grid line under everything, half transparent.
const GRID = { '3,2': 0.2, '5,2': 0.2 };

const blend = (under, colour, coverage) => {
  // Premultiplied source-over, each channel rounded to 8 bits as a canvas stores it.
  const alpha = Math.round(coverage * 255);
  const keep = 255 - alpha;
  return [
    Math.round((colour[0] * alpha + under[0] * keep) / 255), Math.round((colour[1] * alpha + under[1] * keep) / 255),
    Math.round((colour[2] * alpha + under[2] * keep) / 255), Math.round((255 * alpha + under[3] * keep) / 255),
  ];
};
const pack = ([r, g, b, a]) => ((a << 24) | (b << 16) | (g << 8) | r) >>> 0;

// The glass drawn whole with segment s lit when lit(s).
function drawWhole(glass, lit) {
  const pixels = new Uint32Array(WIDTH * HEIGHT);
  for (let y = 0; y < HEIGHT; y++) {
    for (let x = 0; x < WIDTH; x++) {
      let value = [0, 0, 0, 0];
      if (GRID[`${x},${y}`]) value = blend(value, [0, 0, 0], GRID[`${x},${y}`]);
      glass.forEach((segment, s) => {
        const coverage = segment.cover[`${x},${y}`];
        if (coverage) value = blend(value, lit(s) ? LIT : DARK, coverage);
      });
      pixels[y * WIDTH + x] = pack(value);
    }
  }
  return pixels;
}

// What the page does to find the owners: patterns for the boxes' colours, then the drawings.
function ownersOf(glass) {
  const boxes = glass.map((segment) => segment.box);
  const { colours, count } = colourApart(boxes);
  const { bits, codes: patterns } = patternCodes(count);
  const codes = glass.map((_, s) => patterns[colours[s]]);
  const owners = new PixelOwners(WIDTH, HEIGHT, drawWhole(glass, () => false), drawWhole(glass, () => true));
  for (let bit = 0; bit < bits; bit++) owners.addPattern(drawWhole(glass, (s) => (codes[s] >>> bit) & 1), bit);
  return owners.owners(boxes, codes);
}

const inBox = (box, x, y) => box !== null && x >= box.left && x < box.right && y >= box.top && y < box.bottom;

test('owned pixels show their segment\'s value in every combination; the rest lie in the shared boxes', () => {
  const { owned, shared, unexplained } = ownersOf(GLASS);
  assert.equal(unexplained, false);
  const ownerOf = new Map();
  owned.forEach((pixels, s) => pixels.forEach((i) => ownerOf.set(i, s)));
  const dark = drawWhole(GLASS, () => false);
  const lit = drawWhole(GLASS, () => true);
  for (let combination = 0; combination < 2 ** GLASS.length; combination++) {
    const isLit = (s) => ((combination >> s) & 1) === 1;
    const whole = drawWhole(GLASS, isLit);
    for (let i = 0; i < whole.length; i++) {
      const [x, y] = [i % WIDTH, Math.floor(i / WIDTH)];
      if (ownerOf.has(i)) {
        const s = ownerOf.get(i);
        assert.equal(whole[i], isLit(s) ? lit[i] : dark[i], `pixel ${x},${y} of segment ${s}, combination ${combination}`);
        continue;
      }
      // A pixel no one owns: the same in every combination, or redrawn with each segment that
      // changes it.
      for (let s = 0; s < GLASS.length; s++) {
        const flipped = drawWhole(GLASS, (t) => (t === s ? !isLit(t) : isLit(t)));
        if (flipped[i] !== whole[i]) assert.ok(inBox(shared[s], x, y), `pixel ${x},${y} changes with segment ${s}`);
      }
    }
  }
});

test('the owners of the glass\'s own pixels', () => {
  const { owned, shared } = ownersOf(GLASS);
  const at = (...points) => points.map(([x, y]) => y * WIDTH + x);
  const cases = [
    // A's pixel (1, 1) is D's: D covers it whole.
    ['A', 0, at([0, 0], [1, 0], [2, 0], [0, 1], [2, 1]), null],
    ['B', 1, at([3, 0], [4, 0]), { left: 5, top: 0, right: 6, bottom: 1 }],
    ['C', 2, at([6, 0], [7, 0]), { left: 5, top: 0, right: 6, bottom: 1 }],
    ['D', 3, at([1, 1]), null],
    ['E, over the grid line', 4, at([3, 2], [4, 2]), null],
  ];
  for (const [name, s, pixels, around] of cases) {
    assert.deepEqual([...owned[s]], pixels, name);
    assert.deepEqual(shared[s], around, name);
  }
});

test('a pixel that changes outside every box is unexplained', () => {
  const short = GLASS.map((segment, s) => (s === 2 ? { ...segment, box: { left: 5, top: 0, right: 7, bottom: 1 } } : segment));
  assert.equal(ownersOf(short).unexplained, true);
});

test('boxes that share a pixel get different colours; boxes apart may share one', () => {
  const box = (left, top, right, bottom) => ({ left, top, right, bottom });
  const cases = [
    ['touching edges do not meet', [box(0, 0, 2, 2), box(2, 0, 4, 2)], 1],
    ['a chain', [box(0, 0, 3, 1), box(2, 0, 5, 1), box(4, 0, 7, 1), box(6, 0, 9, 1)], 2],
    ['three over one pixel', [box(0, 0, 3, 3), box(2, 2, 4, 4), box(1, 1, 3, 5)], 3],
    ['apart in rows', [box(0, 0, 2, 2), box(0, 3, 2, 5), box(0, 1, 2, 4)], 2],
  ];
  for (const [name, boxes, count] of cases) {
    const { colours, count: used } = colourApart(boxes);
    assert.equal(used, count, name);
    boxes.forEach((a, i) => boxes.forEach((b, j) => {
      if (i !== j && boxesMeet(a, b)) assert.notEqual(colours[i], colours[j], `${name}: ${i} and ${j}`);
    }));
  }
});

test('any two patterns are each lit where the other is dark', () => {
  for (const [count, bits] of [[1, 0], [2, 2], [3, 3], [6, 4], [7, 5], [20, 6], [21, 7], [300, 11]]) {
    const { bits: used, codes } = patternCodes(count);
    assert.equal(used, bits, `${count} patterns`);
    assert.equal(new Set(codes).size, count);
    for (const a of codes) {
      assert.ok(a < 2 ** Math.max(bits, 1));
      for (const b of codes) if (a !== b) assert.ok((a & ~b) !== 0 && (b & ~a) !== 0, `${a} and ${b}`);
    }
  }
});
