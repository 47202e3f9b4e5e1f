// Runs the built page in headless Chromium (Debian's /usr/bin/chromium) through playwright-core.
//
// The page refers to its style sheet and script as "res:/CSS/#1008" and "res:/JS/#1009", which
// only the program's own scheme handler serves. Here a small local server stands in for it: it
// serves the page with those two references pointed at its own /1008 and /1009. Asked for the
// browser window's page, it serves browser.html as "/" instead, as the program's server does.

import { createServer } from 'node:http';
import { readFile, mkdtemp } from 'node:fs/promises';
import { existsSync } from 'node:fs';
import { createRequire } from 'node:module';
import { execFileSync } from 'node:child_process';
import { tmpdir } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
const pageRequire = createRequire(join(ROOT, 'page', 'package.json'));
const { chromium } = pageRequire('playwright-core');

export const CHROMIUM_FLAGS = [
  '--headless', '--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
  '--disable-background-networking', '--disable-component-update', '--disable-sync',
];

let builtDist;
// The built page: $ZEL_PAGE_DIST when set (scripts/test points it at the build tree), else a
// fresh build into a temporary folder.
export async function pageDist() {
  if (process.env.ZEL_PAGE_DIST && existsSync(join(process.env.ZEL_PAGE_DIST, 'index.html'))) {
    return process.env.ZEL_PAGE_DIST;
  }
  if (!builtDist) {
    builtDist = await mkdtemp(join(tmpdir(), 'zel-page-'));
    execFileSync(process.execPath, [join(ROOT, 'page', 'build.mjs'), '--outdir', builtDist], { stdio: 'inherit' });
  }
  return builtDist;
}

const RESOURCES = {
  '/': { file: 'index.html', type: 'text/html; charset=utf-8' },
  '/1008': { file: 'style.css', type: 'text/css; charset=utf-8' },
  '/1009': { file: 'main.js', type: 'text/javascript; charset=utf-8' },
};

// Serves the page's three files on 127.0.0.1; `requests` lists every path asked for.
// `browserWindow`: "/" is browser.html, the page the program's server serves. `isolated`: the page
// is cross-origin isolated, which gives its clock (performance.now) a grain of a few microseconds
// instead of WebKit's whole millisecond (for benchmarks).
export async function startPageServer(dist, { browserWindow = false, isolated = false } = {}) {
  dist ??= await pageDist();
  const requests = [];
  const server = createServer(async (req, res) => {
    const path = new URL(req.url, 'http://localhost').pathname;
    requests.push(path);
    const resource = path === '/' && browserWindow ? { ...RESOURCES[path], file: 'browser.html' } : RESOURCES[path];
    if (!resource) {
      res.writeHead(404).end();
      return;
    }
    let body = await readFile(join(dist, resource.file));
    if (resource.file === 'index.html') {
      body = body.toString('utf8').replace('res:/CSS/#1008', '/1008').replace('res:/JS/#1009', '/1009');
    }
    const isolation = isolated ? { 'cross-origin-opener-policy': 'same-origin', 'cross-origin-embedder-policy': 'require-corp' } : {};
    res.writeHead(200, { 'content-type': resource.type, 'cache-control': 'no-store', ...isolation }).end(body);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  const { port } = server.address();
  return {
    url: `http://127.0.0.1:${port}/`,
    requests,
    close: () => new Promise((resolve) => server.close(resolve)),
  };
}

export async function launchBrowser() {
  return chromium.launch({ executablePath: '/usr/bin/chromium', args: CHROMIUM_FLAGS, headless: true });
}

// Opens the page in a new browser page. Modal dialogs are recorded in `dialogs` and answered by
// `answerDialog(dialog)` (default: accept); script errors are collected in `errors`, console
// warnings in `warnings`. `prepare(page)` runs before the page loads (init scripts, routes).
export async function openPage(browser, server, { answerDialog, viewport, prepare } = {}) {
  const context = await browser.newContext({ viewport: viewport ?? { width: 1600, height: 1000 } });
  const page = await context.newPage();
  const dialogs = [];
  const errors = [];
  const warnings = [];
  page.on('console', (message) => {
    if (message.type() === 'warning') warnings.push(message.text());
  });
  if (prepare) await prepare(page);
  page.on('dialog', async (dialog) => {
    dialogs.push({ type: dialog.type(), message: dialog.message() });
    if (answerDialog) await answerDialog(dialog);
    else await dialog.accept();
  });
  page.on('pageerror', (error) => errors.push(error));
  await page.goto(server.url, { waitUntil: 'load' });
  return { page, context, dialogs, errors, warnings };
}

// Pickers that give real files of the browser's own private file system (which a headless
// browser has, where it shows no picker): the open picker gives the file window.zelTestOpen
// names, the save picker the file of the suggested name; window.zelTestPicks counts both.
export function privateFilePickers() {
  window.zelTestPicks = { open: 0, save: 0 };
  const folder = () => navigator.storage.getDirectory();
  window.showOpenFilePicker = async () => {
    window.zelTestPicks.open++;
    return [await (await folder()).getFileHandle(window.zelTestOpen)];
  };
  window.showSaveFilePicker = async (options) => {
    window.zelTestPicks.save++;
    return (await folder()).getFileHandle(options.suggestedName, { create: true });
  };
}
