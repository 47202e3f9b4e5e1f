// Text helpers of the page: file names, numbers from files.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { lastExtension, nameWithoutExtension, toFiniteNumber } from '../../page/src/model/utils.js';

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
