// Renders every built-in kind to one PNG for a look by eye: its library picture at 60 x 60, its
// paths drawn by fabric.js at the default scale (as a dropped icon is), and a large drawing with
// each segment in its own colour, to check that segments are separate, closed and in order.
// Usage: node tools/render-preview.mjs [out.png]   (from page/; needs Debian's chromium)
import { createRequire } from 'node:module';
import { join, dirname, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { BUILTIN_KINDS } from '../src/struct/icons/index.js';

const here = dirname(fileURLToPath(import.meta.url));
const require = createRequire(join(here, '..', 'package.json'));
const { chromium } = require('playwright-core');
const out = resolve(process.argv[2] ?? '/tmp/icons-preview.png');

const kinds = BUILTIN_KINDS.map(({ type, scale, paths, dataUrl }) => ({ type, scale, paths, dataUrl }));

const browser = await chromium.launch({
  executablePath: '/usr/bin/chromium', headless: true, args: ['--headless', '--no-sandbox', '--disable-gpu'],
});
try {
  const page = await browser.newPage({ viewport: { width: 1500, height: 800 } });
  await page.setContent('<!doctype html><body style="margin:8px;font:12px sans-serif;background:#fff"><div id="grid" style="display:flex;flex-wrap:wrap;gap:6px"></div></body>');
  await page.addScriptTag({ path: join(here, '..', 'node_modules', 'fabric', 'dist', 'fabric.min.js') });
  const problems = await page.evaluate((list) => {
    const colours = ['#d62728', '#1f77b4', '#2ca02c', '#ff7f0e', '#9467bd', '#8c564b', '#e377c2'];
    const problems = [];
    for (const kind of list) {
      const cell = document.createElement('div');
      cell.style.cssText = 'border:1px solid #ccc;padding:4px;width:340px';
      cell.innerHTML = `<div>${kind.type} (${kind.paths.length}, scale ${kind.scale})</div>`;
      const row = document.createElement('div');
      row.style.cssText = 'display:flex;gap:6px;align-items:flex-start';
      const img = document.createElement('img');
      img.src = kind.dataUrl;
      img.style.cssText = 'width:60px;height:60px;border:3px solid #eaeaea';
      const big = document.createElementNS('http://www.w3.org/2000/svg', 'svg');
      big.setAttribute('viewBox', '0 0 256 256');
      big.setAttribute('width', '128');
      big.setAttribute('height', '128');
      big.style.background = '#f4f4f4';
      kind.paths.forEach((d, i) => {
        const p = document.createElementNS('http://www.w3.org/2000/svg', 'path');
        p.setAttribute('d', d);
        p.setAttribute('fill', colours[i % colours.length]);
        big.appendChild(p);
      });
      const el = document.createElement('canvas');
      row.append(img, big, el);
      cell.appendChild(row);
      document.getElementById('grid').appendChild(cell);
      const canvas = new fabric.StaticCanvas(el, { width: 140, height: 128, backgroundColor: '#F0F0F0' });
      const paths = kind.paths.map((d, i) => new fabric.Path(d, { fill: i % 2 ? '#000000' : '#D0D0D0' }));
      const group = new fabric.Group(paths, { left: 4, top: 4, scaleX: kind.scale, scaleY: kind.scale });
      if (group.width * kind.scale > 136 || group.height * kind.scale > 124) {
        group.scaleToWidth(132);
      }
      canvas.add(group);
      canvas.renderAll();
      if (paths.some((p) => !(p.width > 0 && p.height > 0))) problems.push(`${kind.type}: fabric found an empty path`);
    }
    return problems;
  }, kinds);
  await page.waitForTimeout(200);
  await page.screenshot({ path: out, fullPage: true });
  if (problems.length) console.log(problems.join('\n'));
  console.log(`wrote ${out}`);
} finally {
  await browser.close();
}
