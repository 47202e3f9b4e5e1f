// Writes src/images/pictures.js: the library picture of every built-in kind, an SVG drawing of
// the kind's own paths as a data URL.
//
// Saved project files name an icon's kind by its picture's data URL, so a picture that is in
// the file already is kept as it is, even when the kind's paths have changed since; only kinds
// without a picture get one. `--redraw TYPE...` redraws the named kinds regardless: do that
// only for kinds no released build has ever shipped.
// Usage: node tools/make-pictures.mjs [--redraw TYPE...]   (from page/)
import { writeFile, readFile } from 'node:fs/promises';
import { join, dirname } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { KIND_TABLE } from './kind-table.mjs';
import { ICONS_DIR } from './lib/kind-module.mjs';

const PICTURES_FILE = join(dirname(fileURLToPath(import.meta.url)), '..', 'src', 'images', 'pictures.js');

const args = process.argv.slice(2);
const redraw = new Set(args[0] === '--redraw' ? args.slice(1) : []);
if (args.length && args[0] !== '--redraw') throw new Error('usage: make-pictures.mjs [--redraw TYPE...]');
for (const type of redraw) if (!KIND_TABLE.some((k) => k.type === type)) throw new Error(`unknown kind ${type}`);

export function pictureOf(paths) {
  const body = paths.map((d) => `<path d="${d}"/>`).join('');
  const svg = `<svg xmlns="http://www.w3.org/2000/svg" width="256" height="256" viewBox="0 0 256 256" fill="#000">${body}</svg>`;
  return `data:image/svg+xml;base64,${Buffer.from(svg, 'utf8').toString('base64')}`;
}

async function existingPictures() {
  try {
    await readFile(PICTURES_FILE);
  } catch {
    // First run: the kind modules import this file, so it must exist before they can load.
    await writeFile(PICTURES_FILE, 'export const PICTURES = Object.freeze({});\n');
    return {};
  }
  return (await import(pathToFileURL(PICTURES_FILE).href)).PICTURES;
}

const old = await existingPictures();
const pictures = {};
for (const { type } of KIND_TABLE) {
  if (old[type] && !redraw.has(type)) {
    pictures[type] = old[type];
  } else {
    const kind = (await import(pathToFileURL(join(ICONS_DIR, `${type}.js`)).href)).default;
    pictures[type] = pictureOf(kind.paths);
    console.log(`drew ${type}`);
  }
}

const text = [
  '// The library pictures of the built-in icon kinds, keyed by type name.',
  '//',
  '// A picture\'s data URL is what names an icon\'s kind in every saved project file, so these texts',
  '// never change: a kind whose drawing improves keeps its picture. Each is an SVG drawing of the',
  '// kind\'s paths as they were when the picture was made (page/tools/make-pictures.mjs).',
  'export const PICTURES = Object.freeze({',
  ...KIND_TABLE.map(({ type }) => `  ${type}:\n    '${pictures[type]}',`),
  '});',
  '',
].join('\n');
await writeFile(PICTURES_FILE, text);
