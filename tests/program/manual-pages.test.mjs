// Each installed program's manual page (packaging/man) says what the program's own usage says:
// the same synopsis, every option the usage names described, and nothing described that the
// program does not take; and man renders every page without a warning.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { existsSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { BUILD_DIR, PROGRAM, ROOT } from './lib/webdriver.mjs';

const MAN = join(ROOT, 'packaging', 'man');
// Both sides in one locale, so GLib's "…" and the page's \[u2026] meet as the same character.
const ENV = { ...process.env, LC_ALL: 'C.UTF-8', MANWIDTH: '250', NO_AT_BRIDGE: '1', GTK_USE_PORTAL: '0' };
const HELP_OPTIONS = ['-h', '--help'];

function run(program, args) {
  return spawnSync(program, args, { encoding: 'utf8', env: ENV, timeout: 20000 });
}

function answer(program, args) {
  const result = run(program, args);
  assert.equal(result.status, 0, `${program} ${args.join(' ')}: ${result.stderr}`);
  return result.stdout;
}

// Each program with the texts its usage is made of: its --help and, for zel-segview, the browser
// window's usage, which a command line it does not take brings out.
const PROGRAMS = [
  {
    name: 'zel-segview',
    needs: process.env.DISPLAY ? null : 'a display (Xvfb): GTK gives the help',
    usage: () => {
      const browser = run(PROGRAM, ['--browser', '--no-such-option']);
      assert.equal(browser.status, 2, browser.stderr);
      return [answer(PROGRAM, ['--help']), browser.stderr];
    },
  },
  { name: 'zelctl', usage: () => [answer(join(BUILD_DIR, 'zelctl'), ['--help'])] },
  { name: 'zel-adapter-sim', usage: () => [answer(join(BUILD_DIR, 'zel-adapter-sim'), ['--help'])] },
  { name: 'zel-header', usage: () => [answer(join(BUILD_DIR, 'zel-header'), ['--help'])] },
  { name: 'zel-lcd', usage: () => [answer(join(BUILD_DIR, 'zel-lcd'), ['--help'])] },
];

// The forms of a synopsis: a form begins with the program's name, and an indented line that does
// not continues the form before it. In a usage text the synopsis opens with "usage:" and ends at
// the first line that is empty or not indented.
function forms(lines, program) {
  const found = [];
  for (const line of lines) {
    const words = line.trim().replace(/\s+/g, ' ');
    if (words === program || words.startsWith(program + ' ')) found.push(words);
    else if (found.length > 0 && words !== '') found[found.length - 1] += ' ' + words;
  }
  return found;
}

function usageForms(text, program) {
  const lines = [];
  let inside = false;
  for (const line of text.split('\n')) {
    const opening = line.match(/^usage:\s*(.*)$/i);
    if (opening) {
      inside = true;
      lines.push(opening[1]);
    } else if (inside && /^\s+\S/.test(line)) {
      lines.push(line);
    } else {
      inside = false;
    }
  }
  return forms(lines, program);
}

// The rendered page's SYNOPSIS section, as forms.
function pageForms(rendered, program) {
  const lines = rendered.split('\n');
  const start = lines.indexOf('SYNOPSIS');
  assert.ok(start >= 0, 'the page has a SYNOPSIS');
  const end = lines.findIndex((line, i) => i > start && /^\S/.test(line));
  return forms(lines.slice(start + 1, end), program);
}

// Options as a usage text writes them: a word of one or two dashes and a letter, standing after a
// blank, a bar, a comma, a parenthesis or an opening bracket that follows a blank.
const OPTION = /(?<=^|[\s|,(]|(?:^|\s)\[)(--?[A-Za-z][\w-]*)/gm;
const optionsIn = (text) => new Set([...text.matchAll(OPTION)].map((match) => match[1]));

// The options the page describes: those in the tags of its tagged paragraphs (.TP), as text.
function describedOptions(roff) {
  const lines = roff.split('\n');
  const tags = lines.filter((line, i) => i > 0 && lines[i - 1].startsWith('.TP'))
    .map((line) => line.replace(/^\.[BI]R? /, '').replace(/\\f[BIRP]/g, '').replace(/\\-/g, '-'));
  return optionsIn(tags.join('\n'));
}

for (const program of PROGRAMS) {
  const built = program.name === 'zel-segview' ? PROGRAM : join(BUILD_DIR, program.name);
  const skip = program.needs ?? (existsSync(built) ? false : `needs a built ${program.name}`);

  test(`${program.name}: the manual page has the usage's synopsis and describes exactly its options`, { skip }, () => {
    const usage = program.usage();
    const page = join(MAN, `${program.name}.1`);
    const rendering = spawnSync('man', ['--warnings', '-l', page], { encoding: 'utf8', env: ENV });
    assert.equal(rendering.status, 0, rendering.stderr);
    assert.equal(rendering.stderr, '', 'man renders the page without a warning');

    const fromUsage = usage.flatMap((text) => usageForms(text, program.name));
    assert.ok(fromUsage.length > 0, `no synopsis in the usage: ${usage.join('\n')}`);
    assert.deepEqual(pageForms(rendering.stdout, program.name), fromUsage);

    const named = new Set(usage.flatMap((text) => [...optionsIn(text)]));
    const described = describedOptions(readFileSync(page, 'utf8'));
    assert.deepEqual([...named].filter((option) => !described.has(option)), [], 'options of the usage the page does not describe');
    const extra = [...described].filter((option) => !named.has(option));
    assert.deepEqual(extra.filter((option) => !HELP_OPTIONS.includes(option)), [], 'options the page describes that the usage does not name');
    // A help option the page adds must be one the program answers, with its usage.
    for (const option of extra) assert.equal(answer(built, [option]), answer(built, ['--help']), option);
  });
}

test('the usage readers take synopses and options as the programs write them', () => {
  const help = 'usage: tool a [--x N | --y HEX]\n               [--z-z] [-q]\n       tool b cortex-m|8051[-demo]\n' +
    'Words with --w after them, (--v), -h, --help.\n\nUsage:\n  tool [OPTION…]\n\n  --not-usage\n';
  assert.deepEqual(usageForms(help, 'tool'), ['tool a [--x N | --y HEX] [--z-z] [-q]', 'tool b cortex-m|8051[-demo]', 'tool [OPTION…]']);
  assert.deepEqual([...optionsIn(help)].sort(), ['--help', '--not-usage', '--v', '--w', '--x', '--y', '--z-z', '-h', '-q']);
  assert.deepEqual([...describedOptions('.TP\n\\fB\\-\\-port\\fR \\fIN\\fR\ntext --not-a-tag\n.TP\n.B \\-\\-json\n')].sort(), ['--json', '--port']);
});
