// Text helpers of the page: path data taken from a serialized SVG, file names, numbers from files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { extractPathData } from '../../page/src/model/svgPaths.js';
import { lastExtension, nameWithoutExtension, toFiniteNumber } from '../../page/src/model/utils.js';

test('path data: every d attribute after a blank, in document order, nothing else', () => {
  const cases = [
    ['<svg><path d="M0 0 L1 1"/><g><path id="x" d="M2 2"/></g></svg>', ['M0 0 L1 1', 'M2 2']],
    // "id=" and "data-d=" are no d attributes; an element other than path counts.
    ['<svg id="d"><path data-d="M9 9" d="M1 1"/><glyph d="M3 3"/></svg>', ['M1 1', 'M3 3']],
    ['<svg><rect width="1"/></svg>', []],
    ['<svg><path d=""/></svg>', ['']],
    // References the serializer writes come back as characters.
    ['<svg><path d="M0 0&#10;L5 5&#9;Z &amp;"/></svg>', ['M0 0\nL5 5\tZ &']],
    ['<svg><path d="M0 0', []],
  ];
  for (const [svg, paths] of cases) assert.deepEqual(extractPathData(svg), paths, svg);
});

test('file names: last extension lower-cased, name without it', () => {
  const cases = [
    ['logo.svg', 'svg', 'logo'],
    ['LOGO.SVG', 'svg', 'LOGO'],
    ['logo.svg.txt', 'txt', 'logo.svg'],
    ['my.project.ZLP', 'zlp', 'my.project'],
    ['noextension', '', 'noextension'],
    ['.svg', 'svg', ''],
  ];
  for (const [name, extension, base] of cases) {
    assert.equal(lastExtension(name), extension, name);
    assert.equal(nameWithoutExtension(name), base, name);
  }
});

test('numbers from files: numbers and numeric text, anything else falls back', () => {
  const cases = [[12.5, 12.5], ['40', 40], ['', 7], [null, 7], [undefined, 7], ['abc', 7], [Infinity, 7], [0, 0]];
  for (const [value, expected] of cases) assert.equal(toFiniteNumber(value, 7), expected, String(value));
});
