// Names that go into the generated header (group names, symbol names, SVG file names) must be C
// identifiers. In the page each entrance refuses any other name with a message and changes
// nothing: typing a group or symbol name, loading an SVG file, loading a project file.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { dropIcon, pressPath, clickCell, icons, until, designerSuite } from './lib/designer.mjs';
import { loadProjectFile, projectState } from './lib/projectPage.mjs';
import { projectText, svgRecord, HOSTILE_NAMES } from './lib/projects.mjs';

const HERE = dirname(fileURLToPath(import.meta.url));
const { withDesigner } = designerSuite();
const GROUP_REFUSED = 'A group name becomes part of C names in the header file: use letters, digits and underscores only, not beginning with a digit.';
const SYMBOL_REFUSED = 'A symbol name becomes part of a C name in the header file: use letters, digits and underscores only, not beginning with a digit.';

test('typed group and symbol names that are no C names are refused; the fields show the names kept', () => withDesigner(async ({ page, dialogs }) => {
  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await dropIcon(page, 'IconWifi', { x: 300, y: 100 });
  await pressPath(page, 0, 0);
  await page.fill('#info_zoneName', '_TIME2');
  await pressPath(page, 1, 0);
  await page.fill('#info_symbolName', 'Signal_1');
  assert.deepEqual(dialogs, []);
  // A text field holds no line feed: the rest of that name is what is typed.
  for (const [what, name] of HOSTILE_NAMES) {
    await pressPath(page, 0, 0);
    await page.fill('#info_zoneName', name);
    assert.equal(dialogs.at(-1)?.message, GROUP_REFUSED, what);
    assert.equal(await page.inputValue('#info_zoneName'), '_TIME2', what);
    await pressPath(page, 1, 0);
    await page.fill('#info_symbolName', name);
    assert.equal(dialogs.at(-1)?.message, SYMBOL_REFUSED, what);
    assert.equal(await page.inputValue('#info_symbolName'), 'Signal_1', what);
    dialogs.length = 0;
  }
  const [digit, wifi] = await icons(page);
  assert.deepEqual([digit.zone, wifi.symbols[0]], ['_TIME2', 'Signal_1']);
  // Emptying the group name takes the digit out of its group.
  await pressPath(page, 0, 0);
  await page.fill('#info_zoneName', '');
  assert.deepEqual(dialogs, []);
  assert.equal((await icons(page))[0].zone, '');
}));

test('SVG files whose names are no C names are refused, the name shown as text', () => withDesigner(async ({ page, dialogs }) => {
  const svg = readFileSync(join(HERE, 'fixtures', 'logo.svg'));
  for (const [what, name] of HOSTILE_NAMES) {
    const count = dialogs.length;
    await page.setInputFiles('#loadSVG', { name: name + '.svg', mimeType: 'image/svg+xml', buffer: svg });
    await until(() => dialogs.length > count, what);
    assert.equal(dialogs.at(-1).message, `The name of this SVG file, ${JSON.stringify(name)}, names its icons in the header file: `
      + 'rename the file using letters, digits and underscores only, not beginning with a digit.', what);
  }
  assert.equal(await page.locator('#imgset img').count(), 21);
  assert.deepEqual(await page.evaluate(() => window.zelPage.project.uploadImageList.length), 0);
  assert.equal(await page.evaluate(() => window.__ran), undefined);
}));

test('project files with group or SVG names that are no C names are refused and change nothing', () => withDesigner(async ({ page, dialogs }) => {
  await dropIcon(page, 'IconSeven', { x: 100, y: 100 });
  await pressPath(page, 0, 0);
  await clickCell(page, 1, 1);
  const before = await projectState(page);
  for (const [what, name] of HOSTILE_NAMES) {
    const svg = svgRecord(name);
    const files = [
      ['group', projectText({ icons: [{ type: 'IconWifi' }, { type: 'IconSeven', zone: name }] }),
        `the group name ${JSON.stringify(name)} of icon Dig_2 is no C name`],
      ['svg', projectText({ uploads: [svg], icons: [{ dataUrl: svg.dataURL }] }), `the SVG file name ${JSON.stringify(name)} is no C name`],
    ];
    for (const [entrance, text, message] of files) {
      const count = dialogs.length;
      await loadProjectFile(page, 'p.zlp', text);
      await until(() => dialogs.length >= count + 2, what);
      assert.equal(dialogs.at(-1).message, `This project file cannot be loaded: ${message} `
        + '(letters, digits and underscores only, not beginning with a digit). The current project is unchanged.', `${entrance}: ${what}`);
      assert.deepEqual(await projectState(page), before, `${entrance}: ${what}`);
    }
  }
  assert.equal(await page.evaluate(() => window.__ran), undefined);
}));
