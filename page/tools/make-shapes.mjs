// Writes the kind modules of the geometric icons (everything except the lettering kinds).
// Usage: node tools/make-shapes.mjs   (from page/)
import { writeKindModule } from './lib/kind-module.mjs';
import { sevenSegment, fourteenSegment } from './shapes/segment-digits.mjs';
import { battery } from './shapes/battery.mjs';
import { wifi, loudspeaker } from './shapes/signals.mjs';
import { arrowsRoundDisc } from './shapes/arrows.mjs';
import { plus, minus, square, disc, dotMatrix } from './shapes/basic.mjs';

const SHAPES = {
  IconSeven: sevenSegment,
  IconFourteen: fourteenSegment,
  IconWifi: () => wifi(),
  IconSound: () => loudspeaker(),
  IconBattery: battery,
  IconPlus: plus,
  IconMinus: minus,
  IconSquare: square,
  IconCircle: disc,
  IconSx: dotMatrix,
  IconArrow: arrowsRoundDisc,
};

for (const [type, draw] of Object.entries(SHAPES)) {
  await writeKindModule(type, draw(), 'make-shapes.mjs');
}
console.log(`wrote ${Object.keys(SHAPES).length} kind modules`);
