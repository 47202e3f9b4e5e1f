// Export picture in the page: the same drawing `zel-lcd --svg` makes, as SVG (the same text) and
// as PNG (painted by the page, compared with zel-lcd's --png of the same glass pixel by pixel):
// the designed glass in Create Mode, the lit segments in Emulator Mode.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { mkdtempSync, readFileSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { designerSuite, openDesigner, until } from './lib/designer.mjs';
import { fakeWebKitHost, postedMessages, sendFromHost } from './lib/hosts.mjs';
import { hostWrites, setSwitch } from './lib/emulator.mjs';
import { ROOT, DEMO_PROJECT, demoProject, demoWords } from './lib/glass.mjs';

const suite = designerSuite();
const CLI = join(ROOT, 'page', 'cli', 'zel-lcd.mjs');
const DEMO = readFileSync(DEMO_PROJECT, 'utf8');
const ALL_LIT = Array(12).fill('FFFFFFFF,').join('');
const DEMO_1234 = demoWords(demoProject(), '1234', ['COL_5', 'COL_6', 'wifi_sign_1_8']);
let dir;

before(() => {
  dir = mkdtempSync(join(tmpdir(), 'zel-export-'));
});
after(() => rmSync(dir, { recursive: true, force: true }));

// zel-lcd's pictures of the demo glass showing `words`: { svg, png }.
function zelLcdPictures(words) {
  const result = spawnSync(process.execPath, [CLI, DEMO_PROJECT, '--words', words, '--svg', 'glass.svg', '--png', 'glass.png'],
    { cwd: dir, encoding: 'utf8', timeout: 60000 });
  assert.equal(result.status, 0, result.stderr);
  return { svg: readFileSync(join(dir, 'glass.svg'), 'utf8'), png: readFileSync(join(dir, 'glass.png')) };
}

// Two PNGs compared by the browser: their sizes, how many pixels differ, by how much at most.
function comparePngs(page, first, second) {
  return page.evaluate(async ([a, b]) => {
    const pixels = async (base64) => {
      const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
      const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
      const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
      canvas.getContext('2d').drawImage(bitmap, 0, 0);
      return { width: bitmap.width, height: bitmap.height, data: canvas.getContext('2d').getImageData(0, 0, bitmap.width, bitmap.height).data };
    };
    const [one, two] = [await pixels(a), await pixels(b)];
    let differing = 0;
    let most = 0;
    let dark = 0;
    for (let i = 0; i < one.data.length; i += 4) {
      const difference = Math.max(...[0, 1, 2].map((c) => Math.abs(one.data[i + c] - two.data[i + c])));
      if (difference > 0) differing++;
      most = Math.max(most, difference);
      if (one.data[i] < 100) dark++;
    }
    return { sizes: [[one.width, one.height], [two.width, two.height]], differing, most, dark, pixels: one.width * one.height };
  }, [first.toString('base64'), second.toString('base64')]);
}

async function exported(page) {
  const before = (await postedMessages(page)).filter((message) => message.type === 'saveFile').length;
  await page.click('#imgExportPicture');
  await until(async () => (await postedMessages(page)).filter((message) => message.type === 'saveFile').length > before, 'the picture');
  const request = (await postedMessages(page)).filter((message) => message.type === 'saveFile').at(-1);
  await sendFromHost(page, { type: 'fileSaved', kind: 'picture', name: request.name, written: true });
  return { svg: request.text, png: Buffer.from(request.png, 'base64'), name: request.name };
}

test('the exported picture is zel-lcd\'s: the designed glass in Create Mode, the lit glass in Emulator Mode', async (t) => {
  const opened = await openDesigner(suite.browser, suite.server, { prepare: fakeWebKitHost });
  const { page } = opened;
  try {
    await sendFromHost(page, { type: 'openProject', name: 'demo_clock.zlp', text: DEMO, failure: '' });
    await until(async () => (await page.textContent('#projectName')) === 'Demo clock', 'the demo');
    // Create Mode: every segment of the demo is wired, so all are black, as zel-lcd draws all lit.
    const cases = [
      ['Create Mode', ALL_LIT, async () => {}],
      ['Emulator Mode, 12:34', DEMO_1234, async () => {
        await setSwitch(page, true);
        await hostWrites(page, { connLost: '', PIDValue: '0x00F25841', registerValue: DEMO_1234 });
        await until(() => page.evaluate((text) => window.zelPage.project.lastRegisterText === text, DEMO_1234), 'the lit glass');
      }],
    ];
    for (const [mode, words, setUp] of cases) {
      await setUp();
      const picture = await exported(page);
      const expected = zelLcdPictures(words);
      assert.equal(picture.name, 'Demo clock.svg', mode);
      assert.equal(picture.svg, expected.svg, `${mode}: the same SVG`);
      const compared = await comparePngs(page, picture.png, expected.png);
      assert.deepEqual(compared.sizes, [[1000, 500], [1000, 500]], mode);
      assert.ok(compared.dark > 1000, `${mode}: the glass is drawn`);
      // The page paints with the browser's anti-aliasing, rsvg-convert with cairo's: they differ
      // only on the outlines' edges (here about 0.5 % of the pixels, by at most 72 of 255).
      assert.ok(compared.differing < compared.pixels / 100 && compared.most <= 128, `${mode}: ${JSON.stringify(compared)}`);
      t.diagnostic(`${mode}: ${compared.differing} of ${compared.pixels} pixels differ, by at most ${compared.most}`);
    }
    assert.deepEqual(opened.errors, []);
  } finally {
    await opened.context.close();
  }
});

test('a page without a program or a picker asks SVG or PNG, and downloads that one', () => suite.withDesigner(async ({ page }) => {
  const cases = [['#pictureSvg', 'Project Name.svg', /^<\?xml/], ['#picturePng', 'Project Name.png', /^\x89PNG/]];
  for (const [button, name, start] of cases) {
    await page.click('#imgExportPicture');
    await page.locator('#pictureFormat').waitFor();
    const [download] = await Promise.all([page.waitForEvent('download'), page.click(button)]);
    assert.equal(download.suggestedFilename(), name);
    assert.match(readFileSync(await download.path(), 'latin1'), start);
  }
  await page.click('#imgExportPicture');
  await page.click('#pictureCancel');
  assert.equal(await page.locator('#pictureFormat').count(), 0);
}));
