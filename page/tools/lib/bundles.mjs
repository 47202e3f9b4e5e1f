// What esbuild bundles, and how: the page's script and style sheet (carried inside zel-segview)
// and the command lines zel-header and zel-lcd, each one executable file that needs Node.js only.
// build.mjs builds them; the notices' test asks esbuild which packages each one takes in.
import { join } from 'node:path';

const common = (dev) => ({
  bundle: true,
  minify: !dev,
  sourcemap: false,
  logLevel: 'warning',
  legalComments: 'none',
  // Pictures end up inside the bundle: the page is served from the program's resources only.
  loader: { '.png': 'dataurl', '.svg': 'dataurl', '.gif': 'dataurl', '.jpg': 'dataurl' },
});

// The command lines, installed beside the program (and zelctl) without an extension: so they are
// CommonJS, which Node runs without a package.json beside them. The sources' #! line stays.
export const COMMAND_LINES = ['zel-header', 'zel-lcd'];
// Debian 12's Node.js.
const CLI_TARGET = 'node18';

// Each bundle as { file, program (the installed program that carries it), options }.
export function pageBundles(page, outdir, { dev = false } = {}) {
  return [
    {
      file: 'main.js',
      program: 'zel-segview',
      options: {
        ...common(dev),
        entryPoints: [join(page, 'src', 'main.js')],
        outfile: join(outdir, 'main.js'),
        format: 'iife',
        // WebKitGTK 2.40 and later; core-js covers what older engines lack.
        target: ['es2019'],
      },
    },
    {
      file: 'style.css',
      program: 'zel-segview',
      options: { ...common(dev), entryPoints: [join(page, 'style.css')], outfile: join(outdir, 'style.css') },
    },
  ];
}

export function commandLineBundles(page, outdir, { dev = false } = {}) {
  return COMMAND_LINES.map((name) => ({
    file: name,
    program: name,
    options: {
      ...common(dev),
      entryPoints: [join(page, 'cli', name + '.mjs')],
      outfile: join(outdir, name),
      platform: 'node',
      format: 'cjs',
      target: [CLI_TARGET],
    },
  }));
}
