// Loaded into every Node test process (scripts/test passes it with --import): each test and each
// hook that sets no time-out of its own gets one, so a hang fails that test by its name and the
// run goes on to its summary. Node's own --test-timeout would only time whole files out.

import { createRequire, syncBuiltinESMExports } from 'node:module';

const require = createRequire(import.meta.url);
const nodeTest = require('node:test');

const TEST_TIMEOUT_MS = Number(process.env.ZEL_TEST_TIMEOUT_MS ?? 180000);

// test([name][, options][, fn]): the options object, when given, stands before the function.
function testWithTimeLimit(original) {
  const wrapped = function (...args) {
    const fnIndex = args.findIndex((arg) => typeof arg === 'function');
    const end = fnIndex === -1 ? args.length : fnIndex;
    const optionsIndex = args.findIndex((arg, i) => i < end && arg !== null && typeof arg === 'object');
    if (optionsIndex === -1) args.splice(end, 0, { timeout: TEST_TIMEOUT_MS });
    else args[optionsIndex] = { timeout: TEST_TIMEOUT_MS, ...args[optionsIndex] };
    return original.apply(this, args);
  };
  return Object.assign(wrapped, original);
}

// before([fn][, options]): the options come after the function.
function hookWithTimeLimit(original) {
  return function (fn, options = {}) {
    return original.call(this, fn, { timeout: TEST_TIMEOUT_MS, ...options });
  };
}

for (const name of ['test', 'it']) nodeTest[name] = testWithTimeLimit(nodeTest[name]);
for (const name of ['before', 'after', 'beforeEach', 'afterEach']) nodeTest[name] = hookWithTimeLimit(nodeTest[name]);
syncBuiltinESMExports();
