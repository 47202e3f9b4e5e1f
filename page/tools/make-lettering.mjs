// Writes the kind modules of the lettering icons from the outlines of DejaVu Sans (Debian's
// fonts-dejavu-core, free to use and embed). Only this generator needs the font: the outlines
// are committed as path data in the kind modules.
// Usage: node tools/make-lettering.mjs   (from page/)
import { readFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { writeKindModule } from './lib/kind-module.mjs';
import { moveTo, lineTo, quadTo, cubicTo, bounds, scaleAbout, translate } from './lib/outline.mjs';

const opentype = createRequire(import.meta.url)('opentype.js');

const FONT_DIR = '/usr/share/fonts/truetype/dejavu';
const BOLD = 'DejaVuSans-Bold.ttf';
const BOLD_OBLIQUE = 'DejaVuSans-BoldOblique.ttf';

// Text, face, the box (width, height) the ink is fitted into, centred in the design space, and
// any extra space between letters (in hundredths of the font size).
const LETTERING = {
  IconZelvora: { text: 'Zelvora', face: BOLD_OBLIQUE, box: [244, 244] },
  IconZelmicro: { text: 'Zelmicro', face: BOLD, box: [244, 244] },
  IconV: { text: 'V', face: BOLD, box: [232, 232] },
  IconA: { text: 'A', face: BOLD, box: [232, 232] },
  IconW: { text: 'W', face: BOLD, box: [240, 240] },
  IconPercent: { text: '%', face: BOLD, box: [232, 232] },
  IconPpm: { text: 'ppm', face: BOLD, box: [240, 240] },
  // The font sets the degree sign apart for running text; a unit sign reads better closer.
  IconTempC: { text: '\u00B0C', face: BOLD, box: [240, 232], tracking: -10 },
  IconTempF: { text: '\u00B0F', face: BOLD, box: [240, 232], tracking: -10 },
  IconVersion: { text: 'Version:', face: BOLD, box: [244, 244] },
};

const fonts = new Map();
function font(face) {
  if (!fonts.has(face)) {
    const file = `${FONT_DIR}/${face}`;
    let data;
    try {
      data = readFileSync(file);
    } catch (error) {
      throw new Error(`cannot read ${file} (apt-get install fonts-dejavu-core): ${error.message}`);
    }
    fonts.set(face, opentype.parse(data.buffer.slice(data.byteOffset, data.byteOffset + data.byteLength)));
  }
  return fonts.get(face);
}

// The font's commands (y already downwards) as contours of our outline model.
// Glyphs are laid out here with the font's advance widths and pair kerning: the plain Latin
// lettering needs no other shaping.
function textShape(text, face, tracking = 0) {
  const f = font(face);
  const size = 100;
  const unit = size / f.unitsPerEm;
  const commands = [];
  let x = 0;
  let previous = null;
  for (const ch of text) {
    const glyph = f.charToGlyph(ch);
    if (previous) x += f.getKerningValue(previous, glyph) * unit;
    commands.push(...glyph.getPath(x, 0, size).commands);
    x += glyph.advanceWidth * unit + tracking;
    previous = glyph;
  }
  const shape = [];
  let contour = null;
  for (const c of commands) {
    if (c.type === 'M') {
      contour = [moveTo([c.x, c.y])];
      shape.push(contour);
    } else if (c.type === 'L') contour.push(lineTo([c.x, c.y]));
    else if (c.type === 'Q') contour.push(quadTo([c.x1, c.y1], [c.x, c.y]));
    else if (c.type === 'C') contour.push(cubicTo([c.x1, c.y1], [c.x2, c.y2], [c.x, c.y]));
  }
  return shape;
}

function fitted(shape, [boxWidth, boxHeight]) {
  const b = bounds([shape]);
  const s = Math.min(boxWidth / b.width, boxHeight / b.height);
  const centred = translate(shape, 128 - (b.minX + b.maxX) / 2, 128 - (b.minY + b.maxY) / 2);
  return scaleAbout(centred, s, [128, 128]);
}

for (const [type, { text, face, box, tracking }] of Object.entries(LETTERING)) {
  await writeKindModule(type, [fitted(textShape(text, face, tracking), box)], 'make-lettering.mjs');
}
console.log(`wrote ${Object.keys(LETTERING).length} kind modules`);
