// Writes the software centre's entry (AppStream metainfo) from its template.
// Usage: node make-metainfo.mjs --out FILE --screenshot ADDRESS
import { mkdirSync, readFileSync, writeFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { parseArgs } from 'node:util';
import { changelogReleases, fillMetainfo, mimeTypes, MetainfoError, pngSize, usbModaliases } from './metainfo.mjs';

const root = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const packaging = join(root, 'packaging');
const { values } = parseArgs({ options: { out: { type: 'string' }, screenshot: { type: 'string' } } });
if (!values.out || !values.screenshot) {
  process.stderr.write('usage: make-metainfo.mjs --out FILE --screenshot ADDRESS\n');
  process.exit(2);
}
try {
  const text = fillMetainfo(readFileSync(join(packaging, 'com.zelvora.SegView.metainfo.xml.in'), 'utf8'), {
    screenshot: values.screenshot,
    size: pngSize(readFileSync(join(root, 'docs', 'main-window.png'))),
    types: mimeTypes(readFileSync(join(packaging, 'zel-segview-mime.xml'), 'utf8')),
    modaliases: usbModaliases(readFileSync(join(packaging, '70-zel-link.rules'), 'utf8')),
    releases: changelogReleases(readFileSync(join(packaging, 'changelog'), 'utf8')),
  });
  mkdirSync(dirname(values.out), { recursive: true });
  writeFileSync(values.out, text);
} catch (error) {
  if (!(error instanceof MetainfoError)) throw error;
  process.stderr.write(`make-metainfo: ${error.message}\n`);
  process.exit(1);
}
