// Which pixels of the glass each segment's colour decides, found from whole drawings of the
// canvas: one with every segment dark, one with every segment lit, and a few in which segments
// light by a pattern. A pixel that always shows the lit value when segment p is lit and the dark
// value when p is dark, whatever the others do, is p's own: lighting p puts exactly those values
// there. A pixel that changes with two segments (their outlines overlap, or their edges share a
// pixel) is shared: it is drawn again from the canvas's objects when either changes.
// Pure: no browser library, so Node can test it.

// Whether two boxes ({ left, top, right, bottom }, right and bottom excluded) share a pixel.
export function boxesMeet(a, b) {
  return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

function area(box) {
  return (box.right - box.left) * (box.bottom - box.top);
}

function unionOf(a, b) {
  return {
    left: Math.min(a.left, b.left), top: Math.min(a.top, b.top),
    right: Math.max(a.right, b.right), bottom: Math.max(a.bottom, b.bottom),
  };
}

// Boxes to put on the canvas in as few puts as pays: two boxes become their union when it
// covers at most `slack` pixels more than the two (each put costs about that many pixels' worth
// on top of its pixels). Every pixel of `boxes` stays covered.
export function mergedBoxes(boxes, slack) {
  const merged = boxes.map((box) => ({ ...box }));
  for (let i = 0; i < merged.length; i++) {
    for (let j = i + 1; j < merged.length; j++) {
      const both = unionOf(merged[i], merged[j]);
      if (area(both) <= area(merged[i]) + area(merged[j]) + slack) {
        merged[i] = both;
        merged.splice(j, 1);
        j = i;
      }
    }
  }
  return merged;
}

// A colour for each box, boxes that share a pixel never the same: { colours, count }. Segments
// whose boxes are apart can never share a pixel, so they may light by the same pattern.
export function colourApart(boxes) {
  const order = boxes.map((_, index) => index).sort((a, b) => boxes[a].left - boxes[b].left);
  const colours = new Int32Array(boxes.length);
  let count = 0;
  const open = [];
  for (const index of order) {
    const box = boxes[index];
    const taken = new Set();
    for (let k = open.length - 1; k >= 0; k--) {
      const other = boxes[open[k]];
      if (other.right <= box.left) open.splice(k, 1);
      else if (boxesMeet(box, other)) taken.add(colours[open[k]]);
    }
    let colour = 0;
    while (taken.has(colour)) colour++;
    colours[index] = colour;
    count = Math.max(count, colour + 1);
    open.push(index);
  }
  return { colours, count };
}

function binomial(n, k) {
  let result = 1;
  for (let i = 1; i <= k; i++) result = (result * (n - k + i)) / i;
  return result;
}

// The most patterns a glass may need (2^24 colours would be needed before this runs out).
export const MOST_PATTERNS = 26;

// `count` patterns of `bits` bits, all with the same number of bits set: for any two of them
// some drawing lights the first and not the second, and another the second and not the first.
// With the all-dark and all-lit drawings, two segments of different patterns are then seen in
// all four combinations of lit and dark. Null when more than MOST_PATTERNS bits would be needed.
export function patternCodes(count) {
  if (count <= 1) return { bits: 0, codes: [0] };
  let bits = 2;
  while (binomial(bits, Math.floor(bits / 2)) < count) {
    if (++bits > MOST_PATTERNS) return null;
  }
  const weight = Math.floor(bits / 2);
  const codes = [];
  // The codes of `weight` bits in increasing order (Gosper's hack).
  for (let code = (1 << weight) - 1; codes.length < count; ) {
    codes.push(code);
    const lowest = code & -code;
    const ripple = code + lowest;
    code = ripple | (((code ^ ripple) >>> 2) / lowest);
  }
  return { bits, codes };
}

// The pixels of an area of `width` x `height`, from its drawings (each a Uint32Array of one
// value per pixel, rows top to bottom): give it the all-dark and all-lit drawings, then each
// pattern's drawing, and ask for the owners.
export class PixelOwners {
  constructor(width, height, dark, lit) {
    this.width = width;
    this.height = height;
    this.dark = dark;
    this.lit = lit;
    // Bit b: the drawing of pattern b showed the lit value.
    this.seen = new Uint32Array(width * height);
    // The pixel showed a value that is neither its dark nor its lit one.
    this.mixed = new Uint8Array(width * height);
  }

  // The drawing in which the segments whose pattern has bit `bit` set are lit, the others dark.
  addPattern(pixels, bit) {
    const { dark, lit, seen, mixed } = this;
    const mask = 2 ** bit;
    for (let i = 0; i < pixels.length; i++) {
      const value = pixels[i];
      if (value === dark[i]) continue;
      if (value === lit[i]) seen[i] += mask;
      else mixed[i] = 1;
    }
  }

  // For segments with boxes `boxes` (in the area's pixels, right and bottom excluded) and
  // patterns `codes`: { owned, shared, unexplained }. owned[p] lists the pixels (index y * width
  // + x, ascending) only segment p decides; shared[p] is the box around the pixels in p's box
  // that p decides together with another segment, or null; unexplained says that some pixel
  // changed outside every box.
  owners(boxes, codes) {
    const { width, height, dark, lit, seen, mixed } = this;
    const owner = new Int32Array(width * height).fill(-1);
    const AMBIGUOUS = -2;
    boxes.forEach((box, p) => {
      for (let y = Math.max(box.top, 0); y < Math.min(box.bottom, height); y++) {
        for (let x = Math.max(box.left, 0); x < Math.min(box.right, width); x++) {
          const i = y * width + x;
          if (dark[i] === lit[i] || mixed[i] || seen[i] !== codes[p]) continue;
          owner[i] = owner[i] === -1 ? p : AMBIGUOUS;
        }
      }
    });
    const changes = (i) => dark[i] !== lit[i] || mixed[i] === 1;
    const owned = boxes.map(() => []);
    const shared = boxes.map(() => null);
    const inSomeBox = new Uint8Array(width * height);
    boxes.forEach((box, p) => {
      let around = null;
      for (let y = Math.max(box.top, 0); y < Math.min(box.bottom, height); y++) {
        for (let x = Math.max(box.left, 0); x < Math.min(box.right, width); x++) {
          const i = y * width + x;
          inSomeBox[i] = 1;
          if (owner[i] === p) owned[p].push(i);
          else if (owner[i] < 0 && changes(i)) {
            around = around ?? { left: x, top: y, right: x + 1, bottom: y + 1 };
            around.left = Math.min(around.left, x);
            around.right = Math.max(around.right, x + 1);
            around.top = Math.min(around.top, y);
            around.bottom = Math.max(around.bottom, y + 1);
          }
        }
      }
      shared[p] = around;
    });
    let unexplained = false;
    for (let i = 0; i < width * height && !unexplained; i++) unexplained = changes(i) && !inSomeBox[i];
    return { owned: owned.map((list) => Uint32Array.from(list)), shared, unexplained };
  }
}
