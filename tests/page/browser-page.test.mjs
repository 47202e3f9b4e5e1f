// browser.html, the page the program's web server serves to the browser window: index.html with
// the server's paths for the style sheet and the script and the meta that turns the WebSocket on;
// the build writes it beside index.html and stops when index.html no longer has what it changes.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { browserPage } from '../../page/tools/lib/browser-page.mjs';
import { pageDist, ROOT } from './lib/browser.mjs';

const INDEX = `<!DOCTYPE html>
<html>
<head>
  <title>t</title>
  <link rel="stylesheet" href="res:/CSS/#1008">
</head>
<body><script src="res:/JS/#1009"></script></body>
</html>
`;

test('the served paths and the bridge meta, the rest as it is', () => {
  assert.equal(browserPage(INDEX), `<!DOCTYPE html>
<html>
<head>
  <meta name="zel-bridge" content="websocket">
  <title>t</title>
  <link rel="stylesheet" href="/1008">
</head>
<body><script src="/1009"></script></body>
</html>
`);
});

test('an index.html without what browser.html changes stops the build', () => {
  const cases = [
    ['no style sheet resource', INDEX.replace('res:/CSS/#1008', 'style.css'), /res:\/CSS\/#1008/],
    ['no script resource', INDEX.replace('res:/JS/#1009', 'main.js'), /res:\/JS\/#1009/],
    ['no head', INDEX.replace('<head>\n', ''), /<head>/],
  ];
  for (const [name, html, error] of cases) assert.throws(() => browserPage(html), error, name);
});

test('the build writes browser.html from index.html, and index.html unchanged', async () => {
  const dist = await pageDist();
  const source = await readFile(join(ROOT, 'page', 'index.html'), 'utf8');
  assert.equal(await readFile(join(dist, 'index.html'), 'utf8'), source);
  const served = await readFile(join(dist, 'browser.html'), 'utf8');
  assert.equal(served, browserPage(source));
  assert.ok(!served.includes('res:'));
});
