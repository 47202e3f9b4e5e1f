// scripts/run builds the programs it starts and nothing else: the test suites take most of a
// full build, and a user who wants the window should not wait for them.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');

test('scripts/run builds exactly the programs it starts from the build folder', () => {
  const script = readFileSync(join(ROOT, 'scripts', 'run'), 'utf8');
  const targets = script.match(/^ZEL_TARGETS=\(([^)]*)\)/m)[1].trim().split(/\s+/).sort();
  const started = new Set([...script.matchAll(/\$ZEL_BUILD_DIR\/([\w-]+)/g)].map((match) => match[1]));
  for (const name of script.matchAll(/^(\w+)="\$ZEL_BUILD_DIR\/([\w-]+)"/gm)) started.add(name[2]);
  assert.ok(started.has('zel-segview') && started.has('zel-adapter-sim'), [...started].join(' '));
  for (const program of started) assert.ok(targets.includes(program), `${program} is built`);
  assert.ok(targets.every((target) => !/test|bench/.test(target)), targets.join(' '));
});
