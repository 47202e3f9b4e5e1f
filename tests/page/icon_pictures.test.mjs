// The built-in icon kinds: the kind table, path data every canvas can draw and pick, and the
// library pictures that name the kinds in saved project files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { BUILTIN_KINDS, findKindByDataUrl, findKindByType } from '../../page/src/struct/icons/index.js';
import { PICTURES } from '../../page/src/images/pictures.js';
import { checkPathData } from '../../page/tools/lib/path-data-check.mjs';

const S01_TO_S40 = Array.from({ length: 40 }, (_, i) => `S${String(i + 1).padStart(2, '0')}`);

// type, default scale, number of paths, symbol bases in path order
const KIND_TABLE = [
  ['IconSeven', 0.3, 7, []],
  ['IconFourteen', 0.5, 14, []],
  ['IconZelvora', 1, 1, ['ZLP']],
  ['IconWifi', 0.28, 1, ['WIFI']],
  ['IconSound', 0.25, 1, ['SOUND']],
  ['IconBattery', 0.3, 4, ['BAT_FRAME', 'BAT_1', 'BAT_2', 'BAT_3']],
  ['IconZelmicro', 0.8, 1, ['ZELMICRO']],
  ['IconPlus', 0.2, 1, ['PLUS']],
  ['IconMinus', 0.2, 1, ['MINUS']],
  ['IconSquare', 0.05, 1, ['COL']],
  ['IconCircle', 0.05, 1, ['P']],
  ['IconV', 0.1, 1, ['V']],
  ['IconA', 0.1, 1, ['A']],
  ['IconW', 0.12, 1, ['W']],
  ['IconSx', 0.8, 40, S01_TO_S40],
  ['IconArrow', 0.5, 7, ['ARROW_UP', 'ARROW_LEFT', 'ARROW_DOWN', 'ARROW_RIGHT', 'CIRCLE_UP', 'CIRCLE_LEFT', 'CIRCLE_RIGHT']],
  ['IconPercent', 0.12, 1, ['PERCENTAGE']],
  ['IconPpm', 0.18, 1, ['PPM']],
  ['IconTempC', 0.1, 1, ['TEMP_C']],
  ['IconTempF', 0.1, 1, ['TEMP_F']],
  ['IconVersion', 0.35, 1, ['VERSION']],
];

// The smallest side, in canvas pixels at the default scale, that a segment may have and still
// be seen and picked with the mouse.
const MIN_DRAWN_SIDE_PX = 3;

test('the library holds the 21 kinds in order, each with its scale, path count and symbol bases', () => {
  assert.deepEqual(BUILTIN_KINDS.map((k) => k.type), KIND_TABLE.map(([type]) => type));
  for (const [type, scale, pathCount, symbolBases] of KIND_TABLE) {
    const kind = findKindByType(type);
    assert.equal(kind.scale, scale, type);
    assert.equal(kind.paths.length, pathCount, type);
    assert.deepEqual([...kind.symbolBases], symbolBases, type);
  }
});

test('kinds are frozen: a page module cannot change a kind for every later icon', () => {
  for (const kind of BUILTIN_KINDS) {
    for (const part of [kind, kind.paths, kind.symbolBases]) assert.ok(Object.isFrozen(part), kind.type);
    assert.throws(() => { kind.paths[0] = 'M 0 0 Z'; }, TypeError);
    assert.throws(() => { kind.scale = 2; }, TypeError);
  }
  assert.ok(Object.isFrozen(BUILTIN_KINDS));
  assert.ok(Object.isFrozen(PICTURES));
});

test('every path is closed path data inside the 256 x 256 design space', () => {
  for (const kind of BUILTIN_KINDS) {
    kind.paths.forEach((d, index) => {
      const where = `${kind.type} path ${index}`;
      const { subpaths, box } = checkPathData(d);
      assert.ok(subpaths >= 1, where);
      assert.ok(box.minX >= 0 && box.minY >= 0 && box.maxX <= 256 && box.maxY <= 256,
        `${where} reaches outside the design space: ${JSON.stringify(box)}`);
    });
  }
});

test('every segment is big enough to see and pick at the default scale, and no two coincide', () => {
  for (const kind of BUILTIN_KINDS) {
    const seen = new Set();
    kind.paths.forEach((d, index) => {
      const { box } = checkPathData(d);
      const side = Math.min(box.maxX - box.minX, box.maxY - box.minY) * kind.scale;
      assert.ok(side >= MIN_DRAWN_SIDE_PX, `${kind.type} path ${index} is only ${side.toFixed(1)} px across`);
      assert.ok(!seen.has(d), `${kind.type} path ${index} repeats an earlier path`);
      seen.add(d);
    });
  }
});

test('segments follow the kind order where their place says it', () => {
  const centre = (d) => {
    const { box } = checkPathData(d);
    return [(box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2];
  };
  // Battery: the casing holds the three bars, which run from left to right.
  const [casing, ...bars] = findKindByType('IconBattery').paths.map((d) => checkPathData(d).box);
  for (const bar of bars) {
    assert.ok(bar.minX > casing.minX && bar.maxX < casing.maxX && bar.minY > casing.minY && bar.maxY < casing.maxY);
  }
  assert.ok(bars[0].maxX < bars[1].minX && bars[1].maxX < bars[2].minX);
  // Dot matrix: row by row from the top left, five to a row.
  const dots = findKindByType('IconSx').paths.map(centre);
  dots.forEach(([x, y], i) => {
    if (i % 5) assert.ok(x > dots[i - 1][0] && Math.abs(y - dots[i - 1][1]) < 1, `dot ${i + 1}`);
    else if (i) assert.ok(y > dots[i - 1][1] && x < dots[i - 1][0], `dot ${i + 1}`);
  });
  // Seven segments: top, upper right, lower right, bottom, lower left, upper left, middle.
  const [a, b, c, d, e, f, g] = findKindByType('IconSeven').paths.map(centre);
  assert.ok(a[1] < g[1] && g[1] < d[1], 'top, middle, bottom');
  assert.ok(b[0] > f[0] && c[0] > e[0], 'right of left');
  assert.ok(b[1] < c[1] && f[1] < e[1], 'upper over lower');
  // Arrows: up, left, down, right round the disc; disc sectors top, lower left, lower right.
  const [up, left, down, right, top, lowerLeft, lowerRight] = findKindByType('IconArrow').paths.map(centre);
  assert.ok(up[1] < top[1] && down[1] > lowerLeft[1] && left[0] < lowerLeft[0] && right[0] > lowerRight[0]);
  assert.ok(top[1] < lowerLeft[1] && lowerLeft[0] < lowerRight[0]);
});

test('the path checker refuses what a renderer would draw open, elsewhere or not at all', () => {
  const bad = [
    ['', /empty/],
    ['L 1 1 Z', /start with M/],
    ['M 0 0 L 10 10', /not closed/],
    ['M 1 1 L 2 2 M 3 3 L 4 4 Z', /not closed/],
    ['M 0 0 L 10 Z', /needs 2 numbers/],
    ['M 0 0 A 5 5 0 0 0 9 9 Z', /not allowed/],
    ['M 0 0 L 9 9 # Z', /unexpected text/],
  ];
  for (const [d, message] of bad) assert.throws(() => checkPathData(d), message, JSON.stringify(d));
  // Relative commands and control points count towards the box.
  assert.deepEqual(checkPathData('M 10 10 l 5 0 Q 300 12 15 20 z m 1 1 h -12 v 3 z').box,
    { minX: -1, minY: 10, maxX: 300, maxY: 20 });
});

test('each kind carries its own picture, distinct from every other kind', () => {
  assert.deepEqual(Object.keys(PICTURES), KIND_TABLE.map(([type]) => type));
  for (const kind of BUILTIN_KINDS) {
    assert.equal(kind.dataUrl, PICTURES[kind.type], kind.type);
    const prefix = 'data:image/svg+xml;base64,';
    assert.ok(kind.dataUrl.startsWith(prefix), kind.type);
    const svg = Buffer.from(kind.dataUrl.slice(prefix.length), 'base64').toString('utf8');
    assert.match(svg, /^<svg xmlns="http:\/\/www\.w3\.org\/2000\/svg"[^>]* viewBox="0 0 256 256"[^>]*>.*<\/svg>$/s, kind.type);
  }
  assert.equal(new Set(BUILTIN_KINDS.map((k) => k.dataUrl)).size, BUILTIN_KINDS.length);
});

test('kinds are found by picture and by type; anything else finds nothing', () => {
  for (const kind of BUILTIN_KINDS) {
    assert.equal(findKindByDataUrl(kind.dataUrl), kind);
    assert.equal(findKindByDataUrl(`${kind.dataUrl} `), null, 'the picture must match exactly');
    assert.equal(findKindByType(kind.type), kind);
  }
  const svgFile = `data:image/svg+xml;base64,${Buffer.from('<svg xmlns="http://www.w3.org/2000/svg"><path d="M0 0h9v9z"/></svg>').toString('base64')}`;
  for (const other of [svgFile, '', undefined, null, 42, {}, ['IconSeven'], 'EmptyIcon', 'IconUpload', 'iconseven', 'toString', '__proto__']) {
    assert.equal(findKindByDataUrl(other), null, String(other));
    assert.equal(findKindByType(other), null, String(other));
  }
});
