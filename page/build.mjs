// Builds the page's resources: index.html, style.css and the one script bundle main.js, and
// browser.html, the page as the program's own web server serves it to the browser window; with
// --cli, the command lines instead: zel-header and zel-lcd, each one executable file that
// needs Node.js only.
// Usage: node build.mjs [--outdir DIR] [--dev] [--cli]
import { build } from 'esbuild';
import { mkdir, readFile, writeFile, chmod } from 'node:fs/promises';
import { dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';
import { browserPage } from './tools/lib/browser-page.mjs';

const here = dirname(fileURLToPath(import.meta.url));
const args = process.argv.slice(2);
const outdirArg = args.indexOf('--outdir');
const outdir = resolve(outdirArg >= 0 ? args[outdirArg + 1] : join(here, 'dist'));
const dev = args.includes('--dev');
const cli = args.includes('--cli');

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

// The command lines, installed beside the program (and zelctl) without an extension: so they are
// CommonJS, which Node runs without a package.json beside them. The sources' #! line stays.
const COMMAND_LINES = ['zel-header', 'zel-lcd'];
// Debian 12's Node.js.
const CLI_TARGET = 'node18';

async function buildCommandLines() {
  for (const name of COMMAND_LINES) {
    const outfile = join(outdir, name);
    await build({
      ...common,
      entryPoints: [join(here, 'cli', name + '.mjs')],
      outfile,
      platform: 'node',
      format: 'cjs',
      target: [CLI_TARGET],
    });
    await chmod(outfile, 0o755);
  }
}

if (cli) {
  await buildCommandLines();
  process.exit(0);
}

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

const html = await readFile(join(here, 'index.html'), 'utf8');
await writeFile(join(outdir, 'index.html'), html);
await writeFile(join(outdir, 'browser.html'), browserPage(html));
