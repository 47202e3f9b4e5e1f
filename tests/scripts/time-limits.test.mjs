// The Node test run ends whatever a test does: a hanging test or hook fails by its name, the run
// goes on, and a child left holding a pipe does not keep the file's process alive.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

const HERE = dirname(fileURLToPath(import.meta.url));

// A run of its own, not a part of this one (the runner marks its children with NODE_TEST_CONTEXT).
function runnerEnvironment() {
  const env = { ...process.env, ZEL_TEST_TIMEOUT_MS: '300' };
  delete env.NODE_TEST_CONTEXT;
  return env;
}

test('a hanging test or hook fails by name and the run reaches its summary', () => {
  const run = spawnSync(process.execPath, [
    '--test', '--test-force-exit', '--import', join(HERE, '..', 'lib', 'time-limits.mjs'),
    join(HERE, 'fixtures', 'hangs.mjs'),
  ], { encoding: 'utf8', env: runnerEnvironment(), timeout: 60000 });
  // A child left holding the pipe would keep the run going until this time-out kills it.
  assert.equal(run.error, undefined);
  assert.notEqual(run.status, 0);
  assert.match(run.stdout, /not ok \d+ - a test that never ends/);
  assert.match(run.stdout, /ok \d+ - the test after it/);
  assert.match(run.stdout, /not ok \d+ - a test behind the hook[\s\S]*?failed running before hook/);
  assert.match(run.stdout, /^# tests \d+/m);
});
