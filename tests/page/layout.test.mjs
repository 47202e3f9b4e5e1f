// The page's layout says which modules need a browser: src/view/, the entry src/main.js and the
// bridge's way to the host (src/bridge/host.js with its WebSocket carrier) do; every other module
// of src/ is pure and runs in Node (the command line and these tests use them). Each pure module
// must load in Node and import nothing from the view or a browser library.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import { join, dirname, relative, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';

const SRC = join(dirname(fileURLToPath(import.meta.url)), '..', '..', 'page', 'src');
const BROWSER_ONLY = [join(SRC, 'view'), join(SRC, 'main.js'), join(SRC, 'bridge', 'host.js'),
  join(SRC, 'bridge', 'socketCarrier.js')];

function modules(folder) {
  return readdirSync(folder).flatMap((name) => {
    const path = join(folder, name);
    if (statSync(path).isDirectory()) return modules(path);
    return name.endsWith('.js') ? [path] : [];
  });
}

const pure = modules(SRC).filter((path) => !BROWSER_ONLY.some((place) => path === place || path.startsWith(place + '/')));

test('pure modules import only pure modules', () => {
  assert.ok(pure.some((path) => path.includes('/model/')) && pure.some((path) => path.includes('/header/')) &&
    pure.some((path) => path.endsWith('/bridge/protocol.js')));
  for (const path of pure) {
    const text = readFileSync(path, 'utf8');
    for (const [, specifier] of text.matchAll(/^\s*(?:import|export)\b[^'";]*?from\s+'([^']+)'/gm)) {
      const what = `${relative(SRC, path)} imports ${specifier}`;
      assert.ok(specifier.startsWith('.'), what + ': a library');
      const target = resolve(dirname(path), specifier);
      assert.ok(!BROWSER_ONLY.some((place) => target === place || target.startsWith(place + '/')), what);
    }
  }
});

test('pure modules load in Node', async () => {
  for (const path of pure) await import(pathToFileURL(path).href);
});
