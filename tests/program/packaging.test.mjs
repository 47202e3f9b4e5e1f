// What the install rules put on a desktop: the program, its documentation page (the About box's
// link), project files (.zlp) known as their own type that the program opens, and the command
// lines beside the program.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { execFileSync, spawnSync } from 'node:child_process';
import { existsSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { BUILD_DIR, PROGRAM, ROOT } from './lib/webdriver.mjs';

const skip = existsSync(PROGRAM) ? false : 'needs a built zel-segview';
let prefix;
let share;

before(() => {
  if (skip) return;
  prefix = mkdtempSync(join(tmpdir(), 'zel-install-'));
  share = join(prefix, 'share');
  execFileSync('cmake', ['--install', BUILD_DIR, '--prefix', prefix], { stdio: 'ignore' });
});

after(() => {
  if (prefix) rmSync(prefix, { recursive: true, force: true });
});

// GIO as a desktop sees the install whose user data folder is the install's share folder and
// whose programs are on the path (a desktop entry whose program is not there counts for nothing).
function gio(...args) {
  return execFileSync('gio', args, {
    encoding: 'utf8',
    env: {
      ...process.env, PATH: `${join(prefix, 'bin')}:${process.env.PATH}`,
      XDG_DATA_HOME: share, XDG_DATA_DIRS: '/usr/share', XDG_CONFIG_HOME: join(prefix, 'config'),
    },
  });
}

test('the program and its documentation page are installed, with the picture the page shows', { skip }, () => {
  assert.ok(existsSync(join(prefix, 'bin', 'zel-segview')));
  const page = readFileSync(join(share, 'doc', 'zel-segview', 'README.html'), 'utf8');
  assert.match(page, /<h1>ZelTool - SegView<\/h1>/);
  assert.match(page, /<img alt="The main window" src="docs\/main-window.png">/);
  assert.ok(existsSync(join(share, 'doc', 'zel-segview', 'docs', 'main-window.png')));
});

test('the desktop entry is valid, opens a file given to it and declares the project type', { skip }, () => {
  const entry = join(share, 'applications', 'zel-segview.desktop');
  assert.equal(execFileSync('desktop-file-validate', [entry], { encoding: 'utf8' }), '');
  const text = readFileSync(entry, 'utf8');
  assert.match(text, /^Exec=zel-segview %f$/m);
  assert.match(text, /^MimeType=application\/x-zel-project;$/m);
});

test('.zlp files are of the type application/x-zel-project, whatever the case of the extension, and zel-segview opens them', { skip }, () => {
  const files = join(prefix, 'files');
  mkdirSync(files);
  for (const name of ['clock.zlp', 'CLOCK.ZLP']) {
    writeFileSync(join(files, name), readFileSync(join(ROOT, 'examples', 'demo_clock.zlp')));
    const info = gio('info', '--attributes=standard::content-type', join(files, name));
    assert.match(info, /standard::content-type: application\/x-zel-project$/m, name);
  }
  assert.match(gio('mime', 'application/x-zel-project'), /Default application for .application\/x-zel-project.: zel-segview\.desktop/);
  assert.ok(existsSync(join(share, 'icons', 'hicolor', 'scalable', 'mimetypes', 'application-x-zel-project.svg')));
});

test('zel-header and zel-lcd are installed beside zelctl and give what they give from the source tree', { skip }, () => {
  const demo = join(ROOT, 'examples', 'demo_clock.zlp');
  const words = '0B0D0500,07020709,00000101,';
  const run = (program, args, env = {}) => spawnSync(program, args, { encoding: 'utf8', env: { ...process.env, ...env } });
  const fromSource = (name, args) => run(process.execPath, [join(ROOT, 'page', 'cli', name + '.mjs'), ...args]);
  for (const [name, args] of [['zel-header', [demo]], ['zel-lcd', [demo, '--words', words, '--json']]]) {
    const installed = run(join(prefix, 'bin', name), args);
    assert.equal(installed.status, 0, name + ': ' + installed.stderr);
    assert.equal(installed.stdout, fromSource(name, args).stdout, name);
  }
  // Live, the installed zel-lcd reads through the zelctl beside it: here a stand-in in its place.
  const zelctl = join(prefix, 'bin', 'zelctl');
  rmSync(zelctl);
  symlinkSync(join(ROOT, 'tests', 'page', 'fixtures', 'zelctl', 'zelctl-standin.mjs'), zelctl);
  const plan = join(prefix, 'plan.json');
  writeFileSync(plan, JSON.stringify({ readings: [{ words: words.split(',').slice(0, 3) }] }));
  const live = run(join(prefix, 'bin', 'zel-lcd'), [demo, '--zone', 'CLOCK', '--expect', '1234'], { ZEL_STANDIN_PLAN: plan });
  assert.equal(live.status, 0, live.stderr);
  assert.match(live.stdout, /^CLOCK: "1234"/);
});
