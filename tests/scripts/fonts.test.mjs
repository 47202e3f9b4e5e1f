// The page's texts render with the fonts the package depends on, and the set-up commands install
// the same fonts, so what the tests see is what a user of the package sees.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { MSG_WRONG_FILE_FORMAT } from '../../page/src/model/messages.js';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

function packageFonts() {
  const text = readFileSync(join(ROOT, 'cmake', 'ZelPackage.cmake'), 'utf8');
  return text.match(/set\(ZEL_PAGE_FONT_PACKAGES ([^)]*)\)/)[1].trim().split(/\s+/);
}

test('the set-up commands install every font the package depends on', () => {
  const common = readFileSync(join(ROOT, 'scripts', 'lib', 'common.sh'), 'utf8');
  const installed = common.match(/^ZEL_LIBRARY_PACKAGES=\(([\s\S]*?)^\)/m)[1].split(/\s+/);
  for (const font of packageFonts()) assert.ok(installed.includes(font), `${font} is installed by scripts/lib/common.sh`);
});

test('an installed font has every character of the page\'s Chinese message', () => {
  const codes = [...MSG_WRONG_FILE_FORMAT].map((character) => character.codePointAt(0).toString(16)).join(' ');
  const fonts = execFileSync('fc-list', [`:charset=${codes}`, 'family'], { encoding: 'utf8' }).trim();
  assert.notEqual(fonts, '', `no font covers ${MSG_WRONG_FILE_FORMAT}`);
});
