// The Debian package as Debian and the desktop take it, made by cpack from the build as it
// stands: clean under lintian, its software-centre entry valid for appstreamcli and its desktop
// entry for desktop-file-validate, its dependencies computed from its programs, the programs
// stripped with their debug symbols in a -dbgsym package of their own; unpacked into a scratch
// root, its zelctl runs and man shows each of its manual pages; its copyright file holds the
// same notices as the licences page the About box opens.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdtempSync, readFileSync, readdirSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { gunzipSync } from 'node:zlib';
import { startGroup, endGroup } from '../lib/processes.mjs';
import { BUILD_DIR, PROGRAM, ROOT } from './lib/webdriver.mjs';

const skip = existsSync(PROGRAM) && existsSync(join(BUILD_DIR, 'CPackConfig.cmake')) ? false : 'needs a built zel-segview';
const VERSION = readFileSync(join(ROOT, 'CMakeLists.txt'), 'utf8').match(/project\(zel-segview VERSION ([\d.]+)/)[1];
const DOC = join('usr', 'share', 'doc', 'zel-segview');
let folder;
let deb;
let ddeb;
let root;
let debugRoot;

// Waits for a program started with startGroup and ends whatever it left behind; its status and
// output.
async function finished(child) {
  let stdout = '';
  let stderr = '';
  child.stdout.setEncoding('utf8').on('data', (chunk) => { stdout += chunk; });
  child.stderr.setEncoding('utf8').on('data', (chunk) => { stderr += chunk; });
  try {
    const status = await new Promise((resolve, reject) => {
      child.once('error', reject);
      child.once('close', (code) => resolve(code));
    });
    return { status, stdout, stderr };
  } finally {
    await endGroup(child);
  }
}

before(async () => {
  if (skip) return;
  folder = mkdtempSync(join(tmpdir(), 'zel-package-'));
  const made = await finished(startGroup('cpack', ['-G', 'DEB', '-B', join(folder, 'out')], { cwd: BUILD_DIR }));
  assert.equal(made.status, 0, made.stdout + made.stderr);
  const files = readdirSync(join(folder, 'out'));
  deb = join(folder, 'out', files.find((name) => name.endsWith('.deb')));
  ddeb = join(folder, 'out', files.find((name) => name.endsWith('.ddeb')) ?? 'no .ddeb made');
  root = join(folder, 'root');
  debugRoot = join(folder, 'debug-root');
  execFileSync('dpkg-deb', ['-x', deb, root]);
  if (existsSync(ddeb)) execFileSync('dpkg-deb', ['-x', ddeb, debugRoot]);
});

after(() => {
  if (folder) rmSync(folder, { recursive: true, force: true });
});

const field = (name) => execFileSync('dpkg-deb', ['-f', deb, name], { encoding: 'utf8' }).trim();

test('the package is named as Debian names it, and lintian finds neither an error nor a warning in it', { skip }, async () => {
  assert.match(deb, new RegExp(`/zel-segview_${VERSION.replace(/\./g, '\\.')}_[a-z0-9]+\\.deb$`));
  const checked = await finished(startGroup('lintian', ['--tag-display-limit', '0', deb]));
  const findings = checked.stdout.split('\n').filter((line) => /^[EW]: /.test(line));
  assert.deepEqual(findings, [], checked.stdout);
  assert.equal(checked.status, 0, checked.stdout + checked.stderr);
});

test('appstreamcli passes the software centre\'s entry, and desktop-file-validate the desktop entry', { skip }, () => {
  const [metainfo] = readdirSync(join(root, 'usr', 'share', 'metainfo'));
  const entry = join(root, 'usr', 'share', 'metainfo', metainfo);
  const validated = spawnSync('appstreamcli', ['validate', '--no-net', entry], { encoding: 'utf8' });
  assert.equal(validated.status, 0, validated.stdout + validated.stderr);
  const text = readFileSync(entry, 'utf8');
  assert.match(text, new RegExp(`<release version="${VERSION}" date="\\d{4}-\\d\\d-\\d\\d"/>`));
  assert.match(text, /<mediatype>application\/x-zel-project<\/mediatype>/);
  const [desktopId] = text.match(/(?<=<launchable type="desktop-id">)[^<]+/);
  const desktop = join(root, 'usr', 'share', 'applications', desktopId);
  assert.equal(spawnSync('desktop-file-validate', [desktop], { encoding: 'utf8' }).stdout, '');
});

test('the dependencies of the programs are computed from the binaries, beside what the binaries do not name', { skip }, () => {
  const depends = field('Depends').split(/,\s*/);
  for (const library of ['libc6', 'libgtk-3-0', 'libwebkit2gtk-4.1-0', 'libstdc++6']) {
    assert.ok(depends.some((dependency) => new RegExp(`^${library.replace(/\+/g, '\\+')} \\(>= [^)]+\\)$`).test(dependency)),
      `${library} with its version: ${depends.join(', ')}`);
  }
  assert.ok(depends.includes('nodejs'), 'Node.js for zel-header and zel-lcd');
  assert.match(field('Maintainer'), /^[^<>]+ <[^@\s]+@[^@\s>]+>$/);
  assert.ok(field('Description').split('\n').length > 3, 'an extended description');
});

test('the programs are stripped, and their debug symbols are in the -dbgsym package under their build ids', { skip }, () => {
  assert.ok(existsSync(ddeb), ddeb);
  const bin = join(root, 'usr', 'bin');
  const natives = readdirSync(bin).filter((name) => readFileSync(join(bin, name)).subarray(0, 4).toString('latin1') === '\x7fELF');
  assert.deepEqual(natives.sort(), ['zel-adapter-sim', 'zel-segview', 'zelctl']);
  for (const name of natives) {
    const sections = execFileSync('readelf', ['-S', '-W', join(bin, name)], { encoding: 'utf8' });
    assert.doesNotMatch(sections, /\.(debug_info|symtab)\b/, `${name} is stripped`);
    const id = execFileSync('readelf', ['-n', join(bin, name)], { encoding: 'utf8' }).match(/Build ID: ([0-9a-f]{2})([0-9a-f]+)/);
    assert.ok(id, `${name} has a build id`);
    const symbols = join(debugRoot, 'usr', 'lib', 'debug', '.build-id', id[1], `${id[2]}.debug`);
    assert.ok(existsSync(symbols), `${name}'s debug symbols: ${symbols}`);
    // (readelf finds no interpreter in a file of debug symbols alone, and says so on standard error.)
    const debugSections = execFileSync('readelf', ['-S', '-W', symbols], { encoding: 'utf8', stdio: ['ignore', 'pipe', 'ignore'] });
    assert.match(debugSections, /\.debug_info\b/);
  }
});

test('unpacked into a scratch root, zelctl answers --help and man shows the page of every program', { skip }, () => {
  const zelctl = spawnSync(join(root, 'usr', 'bin', 'zelctl'), ['--help'], { encoding: 'utf8', timeout: 20000 });
  assert.equal(zelctl.status, 0, zelctl.stderr);
  assert.match(zelctl.stdout, /^usage: zelctl list\n/);

  const pages = join(root, 'usr', 'share', 'man', 'man1');
  assert.deepEqual(readdirSync(pages).sort(), readdirSync(join(root, 'usr', 'bin')).map((name) => `${name}.1.gz`).sort());
  for (const page of readdirSync(pages)) {
    const shown = spawnSync('man', ['--warnings', '-l', join(pages, page)], {
      encoding: 'utf8', env: { ...process.env, LC_ALL: 'C.UTF-8', MANWIDTH: '100' }, timeout: 20000,
    });
    assert.equal(shown.status, 0, `${page}: ${shown.stderr}`);
    assert.equal(shown.stderr, '', page);
    const program = page.replace(/\.1\.gz$/, '');
    assert.match(shown.stdout, new RegExp(`^NAME\\n {7}${program} - \\S`, 'm'), page);
  }
});

test('the changelog names this version; the copyright file and the licences page hold the same notices', { skip }, () => {
  const changelog = gunzipSync(readFileSync(join(root, DOC, 'changelog.gz'))).toString('utf8');
  assert.match(changelog, new RegExp(`^zel-segview \\(${VERSION.replace(/\./g, '\\.')}\\) `));

  const copyright = JSON.parse(execFileSync('/usr/bin/python3', [join(ROOT, 'tests', 'lib', 'dep5.py'), join(root, DOC, 'copyright')],
    { encoding: 'utf8' }));
  const page = readFileSync(join(root, DOC, 'licences.html'), 'utf8');
  const libraries = copyright.files.slice(1);
  assert.ok(libraries.length > 0);
  for (const paragraph of libraries) {
    const [, titleAndVersion] = paragraph.comment.match(/^(.+) \((?:npm|Debian) package /);
    assert.ok(page.includes(`<h2>${titleAndVersion}</h2>`), titleAndVersion);
    const firstLine = paragraph.license.text.split('\n')[0].replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
    assert.ok(page.includes(firstLine), `${titleAndVersion}: ${firstLine}`);
  }
  assert.match(page, /No licence has been granted for this software yet\./);
});
