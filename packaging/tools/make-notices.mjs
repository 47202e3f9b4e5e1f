// Writes the package's copyright file and the licences page from packaging/bundled-libraries.json.
// Usage: node make-notices.mjs --copyright FILE --html FILE [--include DIR]...
//   --include: a folder of C++ headers the programs were compiled with (default /usr/include)
import { mkdirSync, writeFileSync } from 'node:fs';
import { dirname } from 'node:path';
import { parseArgs } from 'node:util';
import { readNotices, copyrightFile, noticesPage, NoticeError } from './notices.mjs';

const { values } = parseArgs({
  options: { copyright: { type: 'string' }, html: { type: 'string' }, include: { type: 'string', multiple: true } },
});
if (!values.copyright || !values.html) {
  process.stderr.write('usage: make-notices.mjs --copyright FILE --html FILE [--include DIR]...\n');
  process.exit(2);
}
try {
  const notices = readNotices({ includes: values.include ?? ['/usr/include'] });
  for (const [file, text] of [[values.copyright, copyrightFile(notices)], [values.html, noticesPage(notices)]]) {
    mkdirSync(dirname(file), { recursive: true });
    writeFileSync(file, text);
  }
} catch (error) {
  if (!(error instanceof NoticeError)) throw error;
  process.stderr.write(`make-notices: ${error.message}\n`);
  process.exit(1);
}
