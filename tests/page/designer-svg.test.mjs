// Loading SVG files into the icon library, icons made from them, and deleting them again.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import {
  dropIcon, pressPath, icons, clickCell, assignments, pictureSelector, designerSuite,
} from './lib/designer.mjs';

const FIXTURES = join(dirname(fileURLToPath(import.meta.url)), 'fixtures');
const fixture = (name) => readFile(join(FIXTURES, name));

const { withDesigner } = designerSuite();

// Chooses a file in the "Load SVG file" chooser and waits until the page is done with it.
async function loadSvg(page, name, fixtureName = name) {
  const before = await page.evaluate(() => window.zelPage.project.uploadImageList.length);
  const dialogsBefore = await page.evaluate(() => window.__dialogCount ?? 0);
  await page.setInputFiles('#loadSVG', { name, mimeType: 'image/svg+xml', buffer: await fixture(fixtureName) });
  // Either a record is added or a message comes; both happen after the two reads.
  await page.waitForFunction(([n, d]) => window.zelPage.project.uploadImageList.length > n || (window.__dialogCount ?? 0) > d,
    [before, dialogsBefore]);
}

// Counts dialogs inside the page, so that waits can see them.
async function countDialogs(page) {
  await page.evaluate(() => {
    window.__dialogCount = 0;
    for (const name of ['alert', 'confirm']) {
      const original = window[name].bind(window);
      window[name] = (message) => { window.__dialogCount++; return original(message); };
    }
  });
}

const uploads = (page) => page.evaluate(() => window.zelPage.project.uploadImageList.map((u) => ({
  keys: Object.keys(u), name: u.name, pathList: u.pathList, dataURL: u.dataURL.slice(0, 26),
})));

test('an SVG file adds a picture; its icon has one path per d attribute, named after the file', () => withDesigner(async ({ page, dialogs }) => {
  await countDialogs(page);
  await loadSvg(page, 'logo.svg');
  const [logo] = await uploads(page);
  assert.deepEqual(logo.keys, ['pathList', 'dataURL', 'name']);
  assert.equal(logo.name, 'logo');
  assert.equal(logo.dataURL, 'data:image/svg+xml;base64,');
  assert.equal(logo.pathList.length, 3);
  assert.equal(logo.pathList[0], 'M0 0 L30 0 L30 50 L0 50 Z');
  // A d attribute spread over lines keeps its line break as path data.
  assert.match(logo.pathList[1], /^M70 25\s+a15 15/);
  const titles = await page.$$eval('#imgset img', (pictures) => pictures.map((p) => p.title));
  assert.equal(titles.length, 22);
  assert.equal(titles[21], 'logo');

  await dropIcon(page, 'logo', { x: 300, y: 100 });
  const [icon] = await icons(page);
  assert.equal(icon.type, 'logo');
  assert.deepEqual(icon.paths, ['Dig_1_A', 'Dig_1_B', 'Dig_1_C']);
  assert.deepEqual(icon.symbols, ['logo_1_1', 'logo_2_1', 'logo_3_1']);
  assert.equal(icon.group.scaleX, 1);
  await pressPath(page, 0, 2);
  await clickCell(page, 1, 1);
  assert.deepEqual(await assignments(page), { '1,1': 'Dig_1_C' });
  assert.deepEqual(dialogs, []);
}));

test('refused files: wrong extension, broken XML, undrawable path data, a picture loaded twice', () => withDesigner(async ({ page, dialogs }) => {
  await countDialogs(page);
  const cases = [
    ['logo.png', 'logo.svg', '檔案格式不符合!'],
    ['logo.svg.txt', 'logo.svg', '檔案格式不符合!'],
    ['broken.svg', 'broken.svg', '檔案格式不符合!'],
    ['baddata.svg', 'baddata.svg', '檔案格式不符合!'],
  ];
  for (const [name, file, message] of cases) {
    dialogs.length = 0;
    await loadSvg(page, name, file);
    assert.deepEqual(dialogs.map((d) => d.message), [message], name);
    assert.deepEqual(await uploads(page), [], name);
  }
  // The extension check ignores letter case.
  dialogs.length = 0;
  await loadSvg(page, 'LOGO.SVG', 'logo.svg');
  assert.deepEqual((await uploads(page)).map((u) => u.name), ['LOGO']);
  await loadSvg(page, 'again.svg', 'logo.svg');
  assert.deepEqual(dialogs.map((d) => d.message), ['重複上傳圖片']);
  assert.equal((await uploads(page)).length, 1);
  assert.equal(await page.locator('#imgset img').count(), 22);
}));

test('an SVG without path data gives a picture and an icon without paths', () => withDesigner(async ({ page }) => {
  await countDialogs(page);
  await loadSvg(page, 'blank.svg');
  assert.deepEqual((await uploads(page))[0].pathList, []);
  await dropIcon(page, 'blank', { x: 100, y: 100 });
  const [icon] = await icons(page);
  assert.deepEqual([icon.type, icon.paths.length], ['blank', 0]);
  // The page keeps working around it.
  await dropIcon(page, 'IconPlus', { x: 300, y: 100 });
  await pressPath(page, 1, 0);
  await clickCell(page, 0, 0);
  assert.deepEqual(await assignments(page), { '0,0': 'Dig_2_A' });
}));

test('deleting a loaded SVG: confirmation, its icons and assignments go, loading it again works', () => withDesigner(async ({ page, dialogs, answers }) => {
  await countDialogs(page);
  await loadSvg(page, 'logo.svg');
  await dropIcon(page, 'logo', { x: 100, y: 100 });
  await dropIcon(page, 'IconWifi', { x: 400, y: 100 });
  await dropIcon(page, 'logo', { x: 600, y: 300 });
  await pressPath(page, 0, 0);
  await clickCell(page, 0, 0);
  await pressPath(page, 1, 0);
  await clickCell(page, 0, 0);
  await pressPath(page, 2, 1);
  await page.click('#imgCopy');

  answers.push(false);
  await page.click(pictureSelector('logo'));
  await page.click('#imgDeleteSVG');
  assert.deepEqual(dialogs.map((d) => d.message),
    ['The related icons on the canvas will also be removed. Are you sure to delete loaded SVG file?']);
  assert.deepEqual((await icons(page)).map((i) => i.type), ['logo', 'IconWifi', 'logo']);

  await page.click('#imgDeleteSVG');
  assert.deepEqual((await icons(page)).map((i) => i.type), ['EmptyIcon', 'IconWifi', 'EmptyIcon']);
  assert.deepEqual(await assignments(page), { '0,0': 'Dig_2_A' });
  assert.equal(await page.locator(pictureSelector('logo')).count(), 0);
  assert.deepEqual(await uploads(page), []);
  assert.equal(await page.evaluate(() => window.zelPage.editor.selectedThumbnail), null);
  // The copied icon's SVG is gone: Paste adds nothing.
  await page.click('#imgPaste');
  assert.equal((await icons(page)).length, 3);

  await loadSvg(page, 'logo.svg');
  assert.equal((await uploads(page)).length, 1);
  await dropIcon(page, 'logo', { x: 100, y: 300 });
  assert.equal((await icons(page))[3].uuid, 'Dig_4');
}));

// Only the d attributes of path elements are outlines; a d anywhere else is not.
test('the outlines of an SVG file are the d attributes of its path elements, in document order', () => withDesigner(async ({ page, dialogs }) => {
  await countDialogs(page);
  const svg = (body, root = 'xmlns="http://www.w3.org/2000/svg"') => `<svg ${root}>${body}</svg>`;
  const cases = [
    ['paths at any depth', svg('<path d="M0 0 L1 1"/><g><path id="x" d="M2 2"/></g><defs><path d="M3 3"/></defs>'),
      ['M0 0 L1 1', 'M2 2', 'M3 3']],
    ['d on other elements', svg('<glyph d="M9 9"/><path data-d="M8 8" d="M1 1"/><foo d="M7 7"/>'), ['M1 1']],
    ['d in text, a comment and character data', svg('<text> d="M9 9"</text><!-- <path d="M8 8"/> --><desc><![CDATA[<path d="M7 7"/>]]></desc>'
      + '<path d="M1 1"/>'), ['M1 1']],
    ['a path of another namespace', svg('<x:path xmlns:x="urn:other" d="M9 9"/><path d="M1 1"/>'), ['M1 1']],
    ['a file without its namespace', svg('<path d="M1 1"/>', 'viewBox="0 0 9 9"'), ['M1 1']],
    ['a path without d, an empty d', svg('<path/><path d=""/>'), ['']],
    ['references in d', svg('<path d="M0 0&#10;L5 5&#9;Z"/>'), ['M0 0\nL5 5\tZ']],
  ];
  for (const [index, [what, text, paths]] of cases.entries()) {
    await page.setInputFiles('#loadSVG', { name: `case${index}.svg`, mimeType: 'image/svg+xml', buffer: Buffer.from(text) });
    await page.waitForFunction((n) => window.zelPage.project.uploadImageList.length > n || (window.__dialogCount ?? 0) > 0, index);
    assert.deepEqual((await uploads(page)).at(-1).pathList, paths, what);
  }
  assert.deepEqual(dialogs, []);
}));

test('an SVG file with more paths than an icon may have is refused', () => withDesigner(async ({ page, dialogs }) => {
  await countDialogs(page);
  const text = `<svg xmlns="http://www.w3.org/2000/svg">${'<path d="M0 0H1V1Z"/>'.repeat(257)}</svg>`;
  await page.setInputFiles('#loadSVG', { name: 'many.svg', mimeType: 'image/svg+xml', buffer: Buffer.from(text) });
  await page.waitForFunction(() => window.__dialogCount > 0);
  assert.deepEqual(dialogs.map((d) => d.message), ['This SVG file has 257 paths, where an icon may have 256.']);
  assert.deepEqual(await uploads(page), []);
  assert.equal(await page.locator('#imgset img').count(), 21);
}));
