// Writes examples/demo_clock.zlp: the project that matches the simulator's demo boards (wiring in
// examples/README.md). The project is put together as plain data, loaded into the built page in
// headless Chromium and saved from there, so the file is exactly what the designer writes.
// Usage (from the repository root): node page/tools/make-examples.mjs
import { readFile, writeFile } from 'node:fs/promises';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, startPageServer } from '../../tests/page/lib/browser.mjs';
import { createZLP } from '../src/model/projectFile.js';
import { SegmentTable } from '../src/model/segmentTable.js';
import { serializeTableMarkup } from '../src/model/tableMarkup.js';
import { PICTURES } from '../src/images/pictures.js';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const EXAMPLES = join(ROOT, 'examples');
const SVGS = ['battery_gauge.svg', 'wifi_sign.svg'];

// The demo firmware's wiring.
function demoTable() {
  const table = SegmentTable.empty({ com: 8, seg: 48 });
  const put = (com, seg, id) => table.assign(id, com, seg);
  for (let k = 0; k < 4; k++) {
    const digit = `Dig_${k + 1}_`;
    ['A', 'F', 'E', 'D'].forEach((segment, com) => put(com, 2 * k, digit + segment));
    ['B', 'G', 'C'].forEach((segment, com) => put(com, 2 * k + 1, digit + segment));
  }
  put(3, 3, 'Dig_5_A');
  put(3, 3, 'Dig_6_A');
  ['A', 'B', 'C', 'D'].forEach((path, com) => put(com, 8, 'Dig_7_' + path));
  put(0, 9, 'Dig_7_E');
  ['A', 'B', 'C', 'D'].forEach((path, com) => put(com, 10, 'Dig_8_' + path));
  return table;
}

function icon(index, dataUrl, top, left, zone = '') {
  return { uuid: `Dig_${index + 1}`, imageListIndex: index, zone, top, left, dataUrl };
}

const server = await startPageServer();
const browser = await launchBrowser();
try {
  const context = await browser.newContext({ viewport: { width: 1600, height: 1000 }, acceptDownloads: true });
  const page = await context.newPage();
  page.on('dialog', (dialog) => dialog.accept());
  await page.goto(server.url, { waitUntil: 'load' });
  await page.waitForFunction(() => window.zelPage !== undefined);
  // The SVG records as the page makes them.
  for (const name of SVGS) {
    await page.setInputFiles('#loadSVG', { name, mimeType: 'image/svg+xml', buffer: await readFile(join(EXAMPLES, name)) });
  }
  await page.waitForFunction((n) => window.zelPage.project.uploadImageList.length === n, SVGS.length);
  const uploads = await page.evaluate(() => JSON.parse(JSON.stringify(window.zelPage.project.uploadImageList)));
  const [battery, wifi] = uploads;
  const icons = [
    icon(0, PICTURES.IconSeven, 150, 80, 'CLOCK'), icon(1, PICTURES.IconSeven, 150, 175, 'CLOCK'),
    icon(2, PICTURES.IconSeven, 150, 330, 'CLOCK'), icon(3, PICTURES.IconSeven, 150, 425, 'CLOCK'),
    icon(4, PICTURES.IconSquare, 185, 283), icon(5, PICTURES.IconSquare, 235, 283),
    icon(6, battery.dataURL, 190, 540), icon(7, wifi.dataURL, 160, 780),
  ];
  const part = { pid: 'ZM32L051LD2AE', regValue: '0x00F25841', projName: 'PROJ_ORCA' };
  const pinConfig = await readFile(join(EXAMPLES, 'demo_board.cfg'), 'utf8');
  const text = createZLP(icons, serializeTableMarkup(demoTable()), uploads, pinConfig, 'Demo clock', '1000', '500', part,
    Array(56).fill(null));
  await page.setInputFiles('#loadProject', { name: 'demo_clock.zlp', mimeType: 'text/plain', buffer: Buffer.from(text) });
  await page.waitForFunction(() => window.zelPage.project.imageList.length === 8);
  const [download] = await Promise.all([page.waitForEvent('download'), page.click('#imgSaveProject')]);
  await writeFile(join(EXAMPLES, 'demo_clock.zlp'), await readFile(await download.path()));
  console.log('wrote examples/demo_clock.zlp');
} finally {
  await browser.close();
  await server.close();
}
