// Builds the page's three resources: index.html, style.css and the one script bundle main.js.
// Usage: node build.mjs [--outdir DIR] [--dev]
import { build } from 'esbuild';
import { mkdir, copyFile } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const outdirArg = args.indexOf('--outdir');
const outdir = resolve(outdirArg >= 0 ? args[outdirArg + 1] : join(here, 'dist'));
const dev = args.includes('--dev');

await mkdir(outdir, { recursive: true });

const common = {
  bundle: true,
  minify: !dev,
  sourcemap: false,
  logLevel: 'warning',
  legalComments: 'none',
  // Pictures end up inside the bundle: the page is served from the program's resources only.
  loader: { '.png': 'dataurl', '.svg': 'dataurl', '.gif': 'dataurl', '.jpg': 'dataurl' },
};

await build({
  ...common,
  entryPoints: [join(here, 'src', 'main.js')],
  outfile: join(outdir, 'main.js'),
  format: 'iife',
  // WebKitGTK 2.40 and later; core-js covers what older engines lack.
  target: ['es2019'],
});

await build({
  ...common,
  entryPoints: [join(here, 'style.css')],
  outfile: join(outdir, 'style.css'),
});

await copyFile(join(here, 'index.html'), join(outdir, 'index.html'));
