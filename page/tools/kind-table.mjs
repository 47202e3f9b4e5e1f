// The 21 built-in icon kinds in library order: type name, default scale, symbol bases in path
// order, and a one-line description that heads the generated module.
const sxBases = Array.from({ length: 40 }, (_, i) => `S${String(i + 1).padStart(2, '0')}`);

export const KIND_TABLE = [
  ['IconSeven', 0.3, [], 'Seven-segment digit, paths A-G: top, upper right, lower right, bottom, lower left, upper left, middle.'],
  ['IconFourteen', 0.5, [], 'Fourteen-segment character, paths A-N: top, upper right, lower right, bottom, lower left, upper left, upper-left diagonal, upper middle, upper-right diagonal, middle left, middle right, lower-left diagonal, lower middle, lower-right diagonal.'],
  ['IconZelvora', 1, ['ZLP'], 'The maker\'s logo lettering "Zelvora".'],
  ['IconWifi', 0.28, ['WIFI'], 'Wi-Fi sign: a dot under three arcs, one segment.'],
  ['IconSound', 0.25, ['SOUND'], 'Loudspeaker with two sound waves, one segment.'],
  ['IconBattery', 0.3, ['BAT_FRAME', 'BAT_1', 'BAT_2', 'BAT_3'], 'Battery gauge: the casing, then three level bars from left to right (the casing first, so the bars lie above it and can be picked).'],
  ['IconZelmicro', 0.8, ['ZELMICRO'], 'The maker\'s brand lettering "Zelmicro".'],
  ['IconPlus', 0.2, ['PLUS'], 'Plus sign.'],
  ['IconMinus', 0.2, ['MINUS'], 'Minus sign.'],
  ['IconSquare', 0.05, ['COL'], 'Small filled square.'],
  ['IconCircle', 0.05, ['P'], 'Small filled disc.'],
  ['IconV', 0.1, ['V'], 'Letter V.'],
  ['IconA', 0.1, ['A'], 'Letter A.'],
  ['IconW', 0.12, ['W'], 'Letter W.'],
  ['IconSx', 0.8, sxBases, '5 x 8 dot matrix, dots numbered row by row from the top left.'],
  ['IconArrow', 0.5, ['ARROW_UP', 'ARROW_LEFT', 'ARROW_DOWN', 'ARROW_RIGHT', 'CIRCLE_UP', 'CIRCLE_LEFT', 'CIRCLE_RIGHT'], 'Four arrows (up, left, down, right) round a disc cut into three sectors (top, lower left, lower right).'],
  ['IconPercent', 0.12, ['PERCENTAGE'], 'Percent sign.'],
  ['IconPpm', 0.18, ['PPM'], 'Lettering "ppm".'],
  ['IconTempC', 0.1, ['TEMP_C'], 'Degrees Celsius sign.'],
  ['IconTempF', 0.1, ['TEMP_F'], 'Degrees Fahrenheit sign.'],
  ['IconVersion', 0.35, ['VERSION'], 'Lettering "Version:".'],
].map(([type, scale, symbolBases, summary]) => ({ type, scale, symbolBases, summary }));

export function kindInfo(type) {
  const info = KIND_TABLE.find((k) => k.type === type);
  if (!info) throw new Error(`unknown icon kind ${type}`);
  return info;
}
