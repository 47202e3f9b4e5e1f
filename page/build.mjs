// Builds the page's resources: index.html, style.css and the one script bundle main.js, and
// browser.html, the page as the program's own web server serves it to the browser window; with
// --cli, the command lines instead: zel-header and zel-lcd, each one executable file that needs
// Node.js only (tools/lib/bundles.mjs says how each is bundled).
// Usage: node build.mjs [--outdir DIR] [--dev] [--cli]
import { build } from 'esbuild';
import { mkdir, readFile, writeFile, chmod } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserPage } from './tools/lib/browser-page.mjs';
import { pageBundles, commandLineBundles } from './tools/lib/bundles.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const outdirArg = args.indexOf('--outdir');
const outdir = resolve(outdirArg >= 0 ? args[outdirArg + 1] : join(here, 'dist'));
const dev = args.includes('--dev');
const cli = args.includes('--cli');

await mkdir(outdir, { recursive: true });

if (cli) {
  for (const bundle of commandLineBundles(here, outdir, { dev })) {
    await build(bundle.options);
    await chmod(bundle.options.outfile, 0o755);
  }
  process.exit(0);
}

for (const bundle of pageBundles(here, outdir, { dev })) await build(bundle.options);

const html = await readFile(join(here, 'index.html'), 'utf8');
await writeFile(join(outdir, 'index.html'), html);
await writeFile(join(outdir, 'browser.html'), browserPage(html));
