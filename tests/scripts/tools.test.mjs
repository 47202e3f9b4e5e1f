// Every program a test or script starts must be one the set-up commands install: a tool that is
// only on the developer's machine passes here and fails on a fresh one.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync, readdirSync, statSync } from 'node:fs';
import { join, dirname, basename } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

// The tools scripts/lib/common.sh installs, as { tool: package }.
function installedTools() {
  const text = readFileSync(join(ROOT, 'scripts', 'lib', 'common.sh'), 'utf8');
  const list = text.match(/^ZEL_TOOLS=\(([\s\S]*?)^\)/m)[1];
  return Object.fromEntries(list.split(/\s+/).filter((word) => word.includes(':')).map((pair) => pair.split(':')));
}

function sources(folder, pattern) {
  const found = [];
  for (const name of readdirSync(folder)) {
    const path = join(folder, name);
    if (name === 'node_modules') continue;
    if (statSync(path).isDirectory()) found.push(...sources(path, pattern));
    else if (pattern.test(name)) found.push(path);
  }
  return found;
}

// Programs started from JavaScript: the first argument of spawn/execFile/startGroup when it is a
// literal, and constants holding an absolute program path.
export function programsStarted(text) {
  const names = new Set();
  for (const match of text.matchAll(/\b(?:spawn|spawnSync|execFile|execFileSync|startGroup)\(\s*'([^']+)'/g)) {
    names.add(basename(match[1]));
  }
  for (const match of text.matchAll(/'\/usr\/bin\/([\w.+-]+)'/g)) names.add(match[1]);
  return names;
}

test('the program finder sees literal and constant program names', () => {
  const names = programsStarted(`execFileSync('xdotool', ['key']); const D = '/usr/bin/WebKitWebDriver';
    spawn(process.execPath, []); spawnSync( 'gcc', ['-fsyntax-only']);`);
  assert.deepEqual([...names].sort(), ['WebKitWebDriver', 'gcc', 'xdotool']);
});

test('every program the tests and scripts start is installed by the set-up commands', () => {
  const tools = installedTools();
  const files = ['tests', 'scripts', join('page', 'tools'), join('page', 'cli')]
    .flatMap((folder) => sources(join(ROOT, folder), /\.m?js$/));
  assert.ok(files.length > 0);
  const missing = [];
  for (const file of files) {
    for (const name of programsStarted(readFileSync(file, 'utf8'))) {
      if (!(name in tools)) missing.push(`${name} (started in ${file.slice(ROOT.length + 1)})`);
    }
  }
  assert.deepEqual(missing, [], 'add each to ZEL_TOOLS in scripts/lib/common.sh');
});
