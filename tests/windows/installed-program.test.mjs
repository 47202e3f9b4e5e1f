// The Windows program as a user gets it, under Wine: the installer run silently into the build's
// Wine prefix (files, Start menu entry, the .zlp file type, the uninstall entry), the installed
// zel-segview.exe opened on the demo project against the installed zel-adapter-sim.exe --demo,
// its page reaching the browser through Wine's hand-off to the desktop (pointed at a recorder the
// test reads; Linux's Chromium stands in for the user's browser), judged by the browser's pixels
// and texts; a fault sent down the simulator's control pipe; the adapter held against zelctl.exe
// while the window mirrors and free once its page is closed; the uninstaller leaving nothing.
//   ZEL_WINDOWS_BUILD_DIR  the Windows build (its setup program)
//   ZEL_WINE_PREFIX        the Wine prefix (scripts/windows's own)
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFile } from 'node:child_process';
import { chmodSync, copyFileSync, existsSync, mkdtempSync, readFileSync, readdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir, userInfo } from 'node:os';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { startGroup, endGroup, processEnded } from '../lib/processes.mjs';
import { waitFor, sleep } from '../lib/webdriver.mjs';
import { launchBrowser } from '../page/lib/browser.mjs';
import { countDarkPixels } from '../program/lib/browser-window.mjs';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const BUILD = process.env.ZEL_WINDOWS_BUILD_DIR ?? join(ROOT, 'build-windows');
const PREFIX = process.env.ZEL_WINE_PREFIX ?? join(BUILD, 'wine');
const WINE_RUN = join(ROOT, 'scripts', 'lib', 'wine-run');
const SETUP = existsSync(BUILD) ? readdirSync(BUILD).find((name) => /^zel-segview-.*-setup\.exe$/.test(name)) : undefined;
const skip = SETUP && existsSync('/usr/bin/chromium') ? false : 'needs the Windows build\'s setup program and Debian\'s chromium';

const WINDOWS_HOME = `C:\\users\\${userInfo().username}`;
const INSTALLED = 'AppData/Local/Programs/ZelSegView';
const CONTROL = `\\\\.\\pipe\\zel-windows-test-${process.pid}`;
const TITLE = 'ZelTool - SegView';
let home; // the prefix's folder of the user
let work;
let browser;
let simulator;
let program;
let opened; // the recorder's list of what Wine's browser hand-off was asked to open
let page;

// Runs a Windows program under the prefix and waits for it: { code, output }.
function wine(args, { timeoutMs = 60000 } = {}) {
  return new Promise((resolve) => {
    execFile(WINE_RUN, ['--prefix', PREFIX, ...args], { timeout: timeoutMs, encoding: 'utf8' }, (error, stdout, stderr) => {
      resolve({ code: error ? (error.code ?? 1) : 0, output: (stdout + stderr).replace(/\r/g, '') });
    });
  });
}

// Starts a Windows program in a process group of its own, its output collected.
function startWine(args) {
  const child = startGroup(WINE_RUN, ['--prefix', PREFIX, ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
  child.output = '';
  child.stdout.setEncoding('utf8').on('data', (chunk) => { child.output += chunk; });
  child.stderr.setEncoding('utf8').on('data', (chunk) => { child.output += chunk; });
  return child;
}

const installed = (...parts) => join(home, INSTALLED, ...parts);
const windowsPath = (...parts) => [`${WINDOWS_HOME}\\AppData\\Local\\Programs\\ZelSegView`, ...parts].join('\\');
// Each key's answer to "reg query" (its values, the lines after its own name up to a blank one),
// in one Wine start (each start costs seconds): key -> text, or undefined when the key is not there.
async function regQueries(keys) {
  const { output } = await wine(['cmd', '/c', keys.map((key) => `reg query ${key}`).join(' & ')]);
  const lines = output.split('\n');
  return Object.fromEntries(keys.map((key) => {
    const at = lines.indexOf(key.replace(/^HKCU/, 'HKEY_CURRENT_USER'));
    if (at < 0) return [key, undefined];
    const end = lines.indexOf('', at);
    return [key, lines.slice(at + 1, end < 0 ? undefined : end).join('\n')];
  }));
}
const tell = (...lines) => wine([windowsPath('zel-adapter-sim.exe'), '--tell', CONTROL, ...lines]);

before(async () => {
  if (skip) return;
  work = mkdtempSync(join(tmpdir(), 'zel-windows-program-'));
  await wine(['wineboot', '--init']);
  home = join(PREFIX, 'drive_c', 'users', readdirSync(join(PREFIX, 'drive_c', 'users')).find((name) => name !== 'Public'));
  // Wine's hand-off of a web page to the desktop goes to a recorder the test reads; HTML files open
  // with that hand-off (a fresh prefix names no program for them).
  opened = join(work, 'opened.txt');
  const recorder = join(work, 'record-browser');
  writeFileSync(recorder, `#!/bin/sh\nprintf '%s\\n' "$1" >> '${opened}'\n`);
  chmodSync(recorder, 0o755);
  await wine(['reg', 'add', 'HKCU\\Software\\Wine\\WineBrowser', '/v', 'Browsers', '/t', 'REG_SZ', '/d', recorder, '/f']);
  await wine(['reg', 'add', 'HKLM\\Software\\Classes\\.html', '/ve', '/t', 'REG_SZ', '/d', 'htmlfile', '/f']);
  copyFileSync(join(ROOT, 'examples', 'demo_clock.zlp'), join(work, 'demo_clock.zlp'));
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  if (program) await endGroup(program);
  if (simulator) await endGroup(simulator);
  if (!skip) {
    await wine(['taskkill.exe', '/F', '/IM', 'zel-segview.exe']);
    await wine(['taskkill.exe', '/F', '/IM', 'zel-adapter-sim.exe']);
  }
  if (work) rmSync(work, { recursive: true, force: true });
});

test('the setup program installs silently: the programs, the documentation, the Start menu entry, the file type', { skip }, async () => {
  chmodSync(join(BUILD, SETUP), 0o755);
  const setup = await wine([join(BUILD, SETUP), '/S'], { timeoutMs: 120000 });
  assert.equal(setup.code, 0, setup.output);
  for (const file of ['zel-segview.exe', 'zelctl.exe', 'zel-adapter-sim.exe', 'uninstall.exe', 'doc/README.html',
    'doc/licences.html', 'doc/copyright']) {
    assert.ok(existsSync(installed(file)), `${file} installed`);
  }
  assert.ok(existsSync(join(home, 'AppData/Roaming/Microsoft/Windows/Start Menu/Programs', `${TITLE}.lnk`)));
  const cases = [
    ['HKCU\\Software\\Classes\\.zlp', 'ZelSegView.Project'],
    ['HKCU\\Software\\Classes\\ZelSegView.Project\\shell\\open\\command', `"${windowsPath('zel-segview.exe')}" "%1"`],
    ['HKCU\\Software\\Classes\\ZelSegView.Project\\DefaultIcon', `"${windowsPath('zel-segview.exe')}",0`],
    ['HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZelSegView', TITLE],
  ];
  const answers = await regQueries(cases.map(([key]) => key));
  for (const [key, value] of cases) assert.ok(answers[key]?.includes(value), `${key}: ${answers[key]}`);
});

// The installed simulator on the user's own bus, answering on its control pipe. In a Wine prefix
// made moments before (a fresh clone's run), its pipe now and then stays out of reach for about a
// minute after the setup program ran, the simulator already running; the same steps from a shell
// have not shown it. The wait allows two minutes. A start that does not come (it ended, or its
// pipe stays silent) is said in the test's output with what the simulator wrote and what the pipe
// answered, and tried once more.
async function startSimulator(t) {
  for (let attempt = 1; ; attempt++) {
    simulator = startWine([windowsPath('zel-adapter-sim.exe'), '--demo', '--control', CONTROL]);
    let answer;
    const state = await waitFor(async () => {
      if (processEnded(simulator.pid)) return 'ended';
      answer = await tell('list');
      return answer.code === 0 && 'answers';
    }, { what: 'the simulator\'s control pipe', timeoutMs: 120000, intervalMs: 500 }).catch(() => 'silent');
    if (state === 'answers') return;
    const why = `the simulator ${state === 'ended' ? 'ended' : 'did not answer on its control pipe within two minutes'}` +
      `\n--tell answered: ${answer?.output}\nthe simulator wrote: ${simulator.output}`;
    if (attempt === 2) throw new Error(why);
    t.diagnostic(`${why}\nstarting it again`);
    await endGroup(simulator);
  }
}

test('the installed program opens the demo project in the browser, through the desktop\'s hand-off', { skip, timeout: 420000 }, async (t) => {
  await startSimulator(t);
  await tell('demo 0 off');
  program = startWine([windowsPath('zel-segview.exe'), `Z:${join(work, 'demo_clock.zlp').replace(/\//g, '\\')}`]);
  await waitFor(() => existsSync(opened) && readFileSync(opened, 'utf8').includes('\n'),
    { what: 'the browser asked to open the page', timeoutMs: 60000, intervalMs: 250 });
  const address = readFileSync(opened, 'utf8').trim().split('\n')[0];
  assert.match(address, /^file:\/\/.*open-\d+\.html$/, 'a local forwarding page, not the address with its key');
  page = await (await browser.newContext({ viewport: { width: 1400, height: 900 } })).newPage();
  await page.goto(address);
  await waitFor(async () => (await page.title()) === `Demo clock - ${TITLE}`, { what: 'the demo project', timeoutMs: 30000 });
  await waitFor(async () => (await darkPixels()) > 1000, { what: 'the design drawn' });
});

async function darkPixels() {
  return countDarkPixels(page, await page.locator('#canvasDiv canvas').first().screenshot());
}

test('Emulator Mode lights the demo; a fault from the control pipe shows "Connection Lost.", and the picture comes back', { skip }, async () => {
  const designed = await darkPixels();
  await page.click('.switch .slider');
  await waitFor(async () => (await page.textContent('#PIDValue')) === '0x00F25841', { what: 'the demo board', timeoutMs: 30000 });
  await tell('lcd 0 00050D0B09070207'); // 12:34 with the colon
  await waitFor(async () => (await darkPixels()) !== designed, { what: 'the lit picture' });
  await sleep(500);
  const lit = await darkPixels();
  assert.equal((await tell('power 0 off')).code, 0);
  await page.locator('#connLostMSG').waitFor({ state: 'visible', timeout: 30000 });
  assert.match(await page.textContent('#connLostMSG'), /^Connection Lost\./);
  await tell('power 0 on');
  await waitFor(async () => !(await page.locator('#connLostMSG').isVisible()) && (await darkPixels()) === lit,
    { what: 'the same picture back', timeoutMs: 30000 });
});

test('zelctl.exe is refused while the window mirrors; closing the page ends the program and frees the adapter', { skip }, async () => {
  const refused = await wine([windowsPath('zelctl.exe'), 'id']);
  assert.equal(refused.code, 1);
  assert.ok(refused.output.includes('An Zelvora ICE/ICP program is already running!'), refused.output);
  await page.context().close();
  await waitFor(() => processEnded(program.pid), { what: 'zel-segview.exe to end with its page', timeoutMs: 60000 });
  await waitFor(async () => (await wine([windowsPath('zelctl.exe'), 'id'])).output.trim() === '5a100001',
    { what: 'the adapter free again', timeoutMs: 30000, intervalMs: 500 });
});

test('the uninstaller takes everything away again', { skip }, async () => {
  await endGroup(simulator);
  simulator = undefined;
  await wine([windowsPath('uninstall.exe'), '/S']);
  // The uninstaller runs from a copy of itself, which removes the folder a moment later.
  await waitFor(() => !existsSync(installed()), { what: 'the install folder gone', timeoutMs: 60000, intervalMs: 250 });
  assert.equal(existsSync(join(home, 'AppData/Roaming/Microsoft/Windows/Start Menu/Programs', `${TITLE}.lnk`)), false);
  const keys = ['HKCU\\Software\\Classes\\.zlp', 'HKCU\\Software\\Classes\\ZelSegView.Project',
    'HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\ZelSegView'];
  const answers = await regQueries(keys);
  for (const key of keys) assert.equal(answers[key], undefined, `${key} removed`);
});
