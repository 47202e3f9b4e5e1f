// The notices the package carries: the list of bundled libraries names exactly the packages
// esbuild puts into each installed program, each notice is of the copy built in, the copyright
// file is machine-readable, and a library whose notice cannot be made stops the build by name.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pageBundles, commandLineBundles } from '../../page/tools/lib/bundles.mjs';
import { ROOT, LIST, readNotices, copyrightFile, noticesPage, NoticeError } from '../../packaging/tools/notices.mjs';

const PAGE = join(ROOT, 'page');
const { build } = createRequire(join(PAGE, 'package.json'))('esbuild');
const list = JSON.parse(readFileSync(LIST, 'utf8'));
const DEP5 = join(ROOT, 'tests', 'lib', 'dep5.py');

// The npm packages esbuild takes into `bundle`, from its metafile.
async function packagesIn(bundle) {
  const { metafile } = await build({ ...bundle.options, write: false, metafile: true, logLevel: 'silent' });
  const names = Object.keys(metafile.inputs).filter((input) => input.includes('node_modules/')).map((input) => {
    const [scope, name] = input.split('node_modules/').pop().split('/');
    return scope.startsWith('@') ? `${scope}/${name}` : scope;
  });
  return new Set(names);
}

test('the list names, for each installed program, exactly the npm packages bundled into it', async () => {
  const bundled = {};
  for (const bundle of [...pageBundles(PAGE, '/nowhere'), ...commandLineBundles(PAGE, '/nowhere')]) {
    bundled[bundle.program] ??= new Set();
    for (const name of await packagesIn(bundle)) bundled[bundle.program].add(name);
  }
  const listed = {};
  for (const program of Object.keys(bundled)) {
    listed[program] = list.libraries.filter((entry) => entry.npm && entry.in.includes(program)).map((entry) => entry.npm).sort();
  }
  const found = Object.fromEntries(Object.entries(bundled).map(([program, names]) => [program, [...names].sort()]));
  assert.deepEqual(listed, found, 'packaging/bundled-libraries.json against esbuild\'s metafile');
  assert.ok(found['zel-segview'].includes('fabric'), 'the page bundle was seen');
});

describe('the notices as the build makes them', () => {
  const notices = readNotices();
  const lock = JSON.parse(readFileSync(join(PAGE, 'package-lock.json'), 'utf8'));

  test('each npm package\'s notice is of the version the lock installs', () => {
    for (const library of notices.libraries.filter((entry) => entry.origin.startsWith('npm'))) {
      assert.equal(library.version, lock.packages[`node_modules/${library.title}`].version, library.title);
    }
  });

  test('each C++ library\'s notice is of the Debian package whose headers are compiled in, with their holders', () => {
    for (const [i, entry] of list.libraries.entries()) {
      if (entry.npm) continue;
      const library = notices.libraries[i];
      const owner = execFileSync('dpkg', ['-S', join('/usr/include', entry.version.header)], { encoding: 'utf8' }).split(':')[0];
      const installed = execFileSync('dpkg-query', ['-W', '-f=${Version}', owner], { encoding: 'utf8' });
      assert.ok(installed.startsWith(library.version), `${library.title} ${library.version}: ${owner} ${installed}`);
      assert.equal(library.copyright.length, entry.copyright.length, library.title);
      for (const line of library.copyright) assert.match(line, /^Copyright (\(c\) )?\d{4}-\d{4} \S/, library.title);
    }
  });

  test('the copyright file is machine-readable, every library in it with its version, licence and text', () => {
    const folder = mkdtempSync(join(tmpdir(), 'zel-copyright-'));
    try {
      writeFileSync(join(folder, 'copyright'), copyrightFile(notices));
      const parsed = JSON.parse(execFileSync('/usr/bin/python3', [DEP5, join(folder, 'copyright')], { encoding: 'utf8' }));
      const [own, ...libraries] = parsed.files;
      assert.deepEqual(own.files, ['*']);
      assert.match(own.copyright, /Zelvora/);
      // The project's own terms: what LICENSE says, in a paragraph of its own.
      const terms = parsed.licenses.find((licence) => licence.name === own.license.name);
      assert.equal(terms.text, readFileSync(join(ROOT, 'LICENSE'), 'utf8').trimEnd());
      assert.equal(libraries.length, list.libraries.length);
      for (const [i, library] of notices.libraries.entries()) {
        const paragraph = libraries[i];
        assert.match(paragraph.comment, new RegExp(`^${library.title.replace(/[.()+]/g, '\\$&')} ${library.version} `));
        assert.equal(paragraph.license.name, library.license);
        assert.equal(paragraph.license.text, library.text.trimEnd(), library.title);
      }
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });

  test('the licences page shows every notice as text', () => {
    const html = noticesPage(notices);
    for (const library of notices.libraries) assert.ok(html.includes(`<h2>${library.title} ${library.version}</h2>`), library.title);
    assert.ok(html.includes('No licence has been granted for this software yet.'));
  });
});

describe('a notice that cannot be made', () => {
  let folder;
  let modules;
  before(() => {
    folder = mkdtempSync(join(tmpdir(), 'zel-notices-'));
    modules = join(folder, 'node_modules');
    const npmPackage = (name, files) => {
      mkdirSync(join(modules, name), { recursive: true });
      writeFileSync(join(modules, name, 'package.json'), JSON.stringify({ name, version: '1.2.3', license: 'MIT' }));
      for (const [file, text] of Object.entries(files)) writeFileSync(join(modules, name, file), text);
    };
    npmPackage('unlicensed', { 'index.js': '' });
    npmPackage('nameless', { LICENSE: 'Permission is hereby granted.\n' });
    npmPackage('marked-up', { 'LICENSE.md': 'Copyright (c) 2020 <script>alert(1)</script> & Co\n' });
    mkdirSync(join(folder, 'include', 'lib'), { recursive: true });
    writeFileSync(join(folder, 'include', 'lib', 'lib.hpp'), '// Copyright 2001 Someone\n#define LIB_VERSION_TEXT "one"\n');
  });
  after(() => rmSync(folder, { recursive: true, force: true }));

  const header = (version) => ({
    name: 'A library', debian: 'liba-dev', in: ['zel-segview'], copyright: ['lib/lib.hpp'], license: 'MIT', text: 'licences/MIT.txt', version,
  });
  for (const [what, entry, reason] of [
    ['an npm package that is not installed', { npm: 'absent', in: ['zel-segview'] }, /npm package absent: .*absent\/package\.json is missing/],
    ['an npm package without a licence file', { npm: 'unlicensed', in: ['zel-segview'] }, /npm package unlicensed: no licence file in/],
    ['a licence file that names no holder', { npm: 'nameless', in: ['zel-segview'] }, /npm package nameless: LICENSE names no copyright holder/],
    ['a header that is not there', header({ header: 'lib/missing.hpp', pattern: '(\\d+)' }), /A library \(Debian package liba-dev\): lib\/missing\.hpp is not in/],
    ['a header without the version', header({ header: 'lib/lib.hpp', pattern: 'LIB_VERSION (\\d+)' }), /A library \(Debian package liba-dev\): no version in .*lib\.hpp/],
  ]) {
    test(`${what} is named, and no notices are made`, () => {
      assert.throws(() => readNotices({ list: { libraries: [entry] }, modules, includes: [join(folder, 'include')] }),
        (error) => error instanceof NoticeError && reason.test(error.message));
    });
  }

  test('markup in a licence text stays text on the licences page', () => {
    const notices = readNotices({ list: { libraries: [{ npm: 'marked-up', in: ['zel-segview'] }] }, modules });
    const html = noticesPage(notices);
    assert.ok(!html.includes('<script>'));
    assert.ok(html.includes('Copyright (c) 2020 &lt;script&gt;alert(1)&lt;/script&gt; &amp; Co'));
  });

  test('the build stops with the reason when a notice cannot be made', () => {
    const run = spawnSync(process.execPath, [join(ROOT, 'packaging', 'tools', 'make-notices.mjs'),
      '--copyright', join(folder, 'out', 'copyright'), '--html', join(folder, 'out', 'licences.html'), '--include', join(folder, 'nowhere')],
    { encoding: 'utf8' });
    assert.equal(run.status, 1, run.stderr);
    assert.match(run.stderr, /^make-notices: Boost\.Asio and Boost\.Beast \(Debian package libboost-dev\): boost\/version\.hpp is not in .*nowhere\n$/);
  });
});
