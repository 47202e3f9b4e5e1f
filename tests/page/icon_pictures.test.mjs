// The built-in icon kinds: the kind table, path data every canvas can draw and pick, and the
// library pictures that name the kinds in saved project files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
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

// SHA-256 of each kind's picture data URL as first shipped. Saved project files name kinds by
// these pictures, so a picture must never change, not even when the kind's drawing improves.
const SHIPPED_PICTURE_SHA256 = {
  IconSeven: 'ddf91bd61fff8f783869ecdb3d3886935c4895db48439e74716b882040a5b2df',
  IconFourteen: '872fab9692fcbf78e99449d993089f19d1998baead25344ec6079a2720f37177',
  IconZelvora: '5bfdf22ca307dddbe4d397d5eb6ff9cc24c2573f0bd9b0736ace8f9a9bb48e72',
  IconWifi: '711b7095d51a1ca4cd7c774f69a32ef2ac368cfdd03db1ecfb9de22d4f7b6327',
  IconSound: '4b65581be51e983cda5f84f11cd0d849883fdebbc9f2eb4a6434e343e1c832f5',
  IconBattery: '646a1062bf0155cdcaf8a5fc218cd8413c51b8480dbad440d3d10cd802c468c8',
  IconZelmicro: 'c60f7742c941c9db9f877b99b4859b837f8753e88b0a8e4731cb3df7eabf2c89',
  IconPlus: '73807fd4df0d682165815f05223f7c513fe8e477dac3207e47c781aa8e8c0ca4',
  IconMinus: '88ee2061f76564cb858ca4fa5e46b1d6795b4d9b5a8cbe0ebadfd728d33b407e',
  IconSquare: '0df96f291584c08659c0b4dcf5c9d90eb79830cdd40efa34da9bd939a5cf5d5f',
  IconCircle: 'a9fd72a0b146e01217de76d1a57b8adcd9b0b85867f7f2ff97dbad3a65d2a80c',
  IconV: '75ef6a22fcbb0cc88197495f4f7836db10bc330cc5d6f5451beb717f6f8e86c6',
  IconA: 'e2570aeba4f02d8928d59dab47b73ce1641d8c4a18f0e9132ff1f629b83e43ea',
  IconW: '387678514397b0afdbafa7b4b74eb081ccc764122e7b98522de05ff18ebf4b2a',
  IconSx: 'd83d6d0d8fde1d9cb9a71f74f73d5293c29f1aab6c0b5dfb6198b87ddc5f970a',
  IconArrow: '32e30128f73b44bc470ab7130c9e0dadb07efe5dc33edac37856c61ad74175f2',
  IconPercent: '74200f7e5788027b4b7ee8fb304f2ba5a23491abedab8140e197f15a7b582d42',
  IconPpm: 'c19e6d8c330060847b4a543ccf7f6bd62227b6822ff3e5ecf21479798bef4811',
  IconTempC: '834e9307f6838707379f2d76531c8adc13c042e1f2ffe313b5ed35249339525b',
  IconTempF: 'f1325ca942f1b04ea0a8b7f060862bb52c4eec0d64ff1e60a2e600cd932dea26',
  IconVersion: 'ffe8248fbcc99fabc3083101cbd6cf317f54d3e6dda925d3b539b95df888a9e5',
};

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

test('the pictures are exactly those project files were saved with', () => {
  for (const [type, sha256] of Object.entries(SHIPPED_PICTURE_SHA256)) {
    assert.equal(createHash('sha256').update(PICTURES[type]).digest('hex'), sha256,
      `the picture of ${type} changed: project files saved with it would no longer load`);
  }
  assert.deepEqual(Object.keys(PICTURES), Object.keys(SHIPPED_PICTURE_SHA256));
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
