// The About box inside the real program: opened from the Help menu, its texts and layout, its
// link (colours, hover underline, tooltip, opening the address with the desktop's handler), and
// its second link "Licences", to the licences page the build makes.
import { test, describe, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, mkdtempSync, readFileSync, realpathSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { pathToFileURL, fileURLToPath } from 'node:url';
import { BUILD_DIR, waitFor, findWindow, sleep } from './lib/webdriver.mjs';
import { Program, ABOUT_TITLE, makeDesktop, xdotool, windowPixels, colourFacts, haveDisplay } from './lib/desktop.mjs';

const skip = haveDisplay() ? false : 'needs a display (Xvfb) and a built zel-segview';
// Run from its build folder, the program links to the documentation page built there.
const LINK = existsSync(BUILD_DIR) ? pathToFileURL(join(realpathSync(BUILD_DIR), 'doc', 'README.html')).href : '';
const LICENCES = existsSync(BUILD_DIR) ? pathToFileURL(join(realpathSync(BUILD_DIR), 'doc', 'licences.html')).href : '';
const LINK_BLUE = [0x00, 0x00, 0xEE];
const VISITED = [0x55, 0x1A, 0x8B];
const HOVER_RED = [0xFF, 0x00, 0x00];
const reddish = ([r, g, b]) => r > 150 && g < 110 && b < 110;
const bluish = ([r, g, b]) => b > 150 && r < 110 && g < 110;

function linkPixels(about, colour, like, link = about.link) {
  const { x, y, width, height } = link;
  return colourFacts(windowPixels(about.window), [x, y, width, height], colour, like);
}

// The link's pixels once they show what `drawn` asks for: the trace tells of a new look when the
// link takes it, and the X server gets the new pixels a frame later. After 3 s, the pixels as
// they are (the caller's assertion then fails with them).
async function linkPixelsOnceDrawn(about, colour, like, drawn, link = about.link) {
  let facts;
  try {
    return await waitFor(() => {
      facts = linkPixels(about, colour, like, link);
      return drawn(facts) ? facts : undefined;
    }, { what: 'the link drawn', timeoutMs: 3000, intervalMs: 50 });
  } catch {
    return facts;
  }
}

describe('the About box', { skip }, () => {
  let program;
  let about;

  before(async () => {
    program = await Program.start();
    about = await program.openAbout();
  });
  after(async () => {
    await program?.close();
  });

  test('the Help menu holds "About..." (mnemonic a under Help\'s h), which opens the box with its texts', () => {
    const mainWindow = program.trace[0];
    assert.deepEqual(mainWindow.content.map(({ label, mnemonic }) => ({ label, mnemonic })),
      [{ label: 'File', mnemonic: 'f' }, { label: 'Help', mnemonic: 'h' }]);
    const menu = program.trace.find((entry) => entry.popup && entry.content.some((item) => item.label === 'About...'));
    assert.deepEqual(menu.content.map(({ label, mnemonic }) => ({ label, mnemonic })), [{ label: 'About...', mnemonic: 'a' }]);

    const [icon, version, notice, ok, link, licences] = about.box.content;
    assert.deepEqual(icon.image, [32, 32]);
    assert.equal(version.label, 'Version 1.05');
    assert.match(notice.label, /^ZelTool - SegView, © 20\d\d$/);
    assert.equal(ok.button, 'OK');
    assert.equal(link.label, LINK);
    assert.equal(licences.label, 'Licences');
    assert.equal(about.box.content.length, 6);
  });

  test('the icon stands left of the texts; the link is below the notice line, which is below the version; "Licences" below the link', () => {
    const [icon, version, notice, , link, licences] = about.box.content;
    assert.ok(icon.at[0] + icon.at[2] <= version.at[0], 'icon left of the texts');
    assert.equal(notice.at[0], version.at[0]);
    assert.equal(link.at[0], version.at[0]);
    assert.equal(licences.at[0], version.at[0]);
    assert.ok(version.at[1] + version.at[3] <= notice.at[1], 'version above the notice');
    assert.ok(notice.at[1] + notice.at[3] <= link.at[1], 'notice above the link');
    assert.ok(link.at[1] + link.at[3] <= licences.at[1], 'the link above "Licences"');
  });

  test('"Licences" is a link in #0000EE to the licences page, its address as tooltip', async () => {
    assert.equal(about.licences.address, LICENCES);
    assert.equal(program.linkLook(LICENCES).colour, '#0000EE');
    const facts = await linkPixelsOnceDrawn(about, LINK_BLUE, bluish, (drawn) => drawn.exact > 10, about.licences);
    assert.ok(facts.exact > 10, `${facts.exact} pixels of #0000EE`);
    const from = await program.hoverLink(about, about.licences);
    assert.ok(await program.waitForTooltip(LICENCES, from));
    xdotool('mousemove', String(about.window.x + 5), String(about.window.y + 5));
    await waitFor(() => !program.linkLook(LICENCES).underline, { what: 'the pointer off "Licences"' });
  });

  test('the link is drawn in #0000EE, not underlined', async () => {
    assert.deepEqual({ colour: program.linkLook().colour, underline: program.linkLook().underline },
      { colour: '#0000EE', underline: false });
    const facts = await linkPixelsOnceDrawn(about, LINK_BLUE, bluish, (drawn) => drawn.exact > 20);
    assert.ok(facts.exact > 20, `${facts.exact} pixels of #0000EE`);
    assert.ok(facts.longestRun < about.link.width * 0.5, 'no underline');
  });

  test('hover: red and underlined when the pointer enters, plain again about 100 ms after it leaves, with the address as tooltip', async () => {
    const from = await program.hoverLink(about);
    assert.equal(program.linkLook().colour, '#FF0000');
    const underlined = (facts) => facts.longestRun >= about.link.width * 0.9;
    const over = await linkPixelsOnceDrawn(about, HOVER_RED, reddish, underlined);
    assert.ok(underlined(over), `an underline as long as the link: ${over.longestRun} of ${about.link.width}`);
    assert.ok(await program.waitForTooltip(LINK, from));

    const leaving = program.trace.length;
    xdotool('mousemove', String(about.window.x + 5), String(about.window.y + 5));
    const left = Date.now();
    const plain = await program.waitForTrace((entry) => entry.link === LINK && !entry.underline, 'the plain link',
      { from: leaving });
    // The hover timer looks every 100 ms.
    assert.ok(plain.at - left < 600, `plain after ${plain.at - left} ms`);
    assert.equal(plain.colour, '#0000EE');
    const plainAgain = (facts) => facts.exact > 20 && facts.longestRun < about.link.width * 0.5;
    const after = await linkPixelsOnceDrawn(about, LINK_BLUE, (pixel) => reddish(pixel) || bluish(pixel), plainAgain);
    assert.ok(plainAgain(after), 'blue again, underline gone');
  });

  test('Escape closes the box; the program goes on', async () => {
    xdotool('windowfocus', '--sync', String(parseInt(about.window.id, 16)));
    xdotool('key', '--clearmodifiers', 'Escape');
    await waitFor(() => !findWindow(ABOUT_TITLE), { what: 'the About box to close' });
    await sleep(200);
    assert.equal(await program.ended(0), undefined);
  });
});

describe('opening the link', { skip }, () => {
  let folder;
  before(() => {
    folder = mkdtempSync(join(tmpdir(), 'zel-link-'));
  });
  after(() => {
    rmSync(folder, { recursive: true, force: true });
  });

  // Clicks the link `which` ('link' or 'licences') of a new program's About box.
  async function clickLink(env, which = 'link') {
    const program = await Program.start({ env });
    const about = await program.openAbout();
    const link = about[which];
    // From outside the box onto the link: the pointer may have been there before the box came.
    xdotool('mousemove', '0', '0');
    await waitFor(() => !program.linkLook(link.address).underline, { what: 'the pointer off the link' });
    const from = program.trace.length;
    xdotool('mousemove', String(link.screenX), String(link.screenY));
    await program.waitForTrace((entry) => entry.link === link.address && entry.underline, 'the hover', { from });
    xdotool('click', '1');
    return { program, about, from };
  }

  // A desktop whose web browser writes the arguments it was started with into `record`.
  function browserDesktop(name, record) {
    const recorder = join(folder, 'browser.mjs');
    writeFileSync(recorder, "import { writeFileSync } from 'node:fs';\n" +
      'writeFileSync(process.argv[2], JSON.stringify(process.argv.slice(3)));\n');
    return makeDesktop(join(folder, name), {
      'fake-browser.desktop': '[Desktop Entry]\nType=Application\nName=Fake Browser\n' +
        `Exec=${process.execPath} ${recorder} ${record} %u\n` +
        'MimeType=text/html;x-scheme-handler/http;x-scheme-handler/https;\n',
    }, { 'text/html': 'fake-browser.desktop' });
  }

  test('with a web browser on the desktop, a click opens the address in it and the link turns #551A8B', async () => {
    const record = join(folder, 'opened.json');
    const { program, about, from } = await clickLink(browserDesktop('browser-desktop', record));
    try {
      const opened = await waitFor(() => existsSync(record) && readFileSync(record, 'utf8'), { what: 'the browser to start' });
      // GIO hands a file: address to a program as a path or as the address itself.
      const [argument] = JSON.parse(opened);
      assert.ok([LINK, fileURLToPath(LINK)].includes(argument), argument);
      const visited = await program.waitForTrace((entry) => entry.link === LINK && entry.colour === '#551A8B',
        'the visited colour', { from });
      assert.ok(visited);
      await sleep(200);
      const facts = linkPixels(about, VISITED, () => false);
      assert.ok(facts.exact > 20, `${facts.exact} pixels of #551A8B`);
      assert.ok(!program.trace.slice(from).some((entry) => entry.window !== undefined), 'no message');
    } finally {
      await program.close();
    }
  });

  test('a click on "Licences" opens the licences page in the browser: the notices of the program and its libraries', async () => {
    const record = join(folder, 'opened-licences.json');
    const { program, about, from } = await clickLink(browserDesktop('licences-desktop', record), 'licences');
    try {
      const opened = await waitFor(() => existsSync(record) && readFileSync(record, 'utf8'), { what: 'the browser to start' });
      const [argument] = JSON.parse(opened);
      assert.ok([LICENCES, fileURLToPath(LICENCES)].includes(argument), argument);
      const page = readFileSync(fileURLToPath(LICENCES), 'utf8');
      assert.match(page, /<h1>Licences<\/h1>/);
      assert.match(page, /<h2>jquery \d+\.\d+\.\d+<\/h2>/);
      assert.match(page, /Copyright OpenJS Foundation and other contributors/);
      await program.waitForTrace((entry) => entry.link === LICENCES && entry.colour === '#551A8B', 'the visited colour', { from });
      await sleep(200);
      assert.ok(linkPixels(about, VISITED, () => false, about.licences).exact > 10, '"Licences" in #551A8B');
      assert.equal(program.linkLook(LINK).colour, '#0000EE', 'the documentation link is not visited');
    } finally {
      await program.close();
    }
  });

  test('with no handler at all, the failure message appears and the link keeps #0000EE', async () => {
    const { program, about, from } = await clickLink(makeDesktop(join(folder, 'bare-desktop')));
    try {
      const message = await program.waitForTrace((entry) => entry.window === 'ZelSegView', 'the failure message', { from });
      const text = message.content.find((item) => item.label?.startsWith('Unable to open hyperlink:'));
      assert.ok(text, JSON.stringify(message.content));
      assert.match(text.label, /^Unable to open hyperlink:\n\n\S/);
      assert.ok(message.content.some((item) => item.button !== undefined), 'an OK button');
      assert.equal(program.linkLook().colour, '#0000EE');
      // OK closes the message (which may cover the link: no window manager places it).
      const box = await waitFor(() => findWindow('ZelSegView'), { what: 'the message window' });
      xdotool('windowfocus', '--sync', String(parseInt(box.id, 16)));
      xdotool('key', '--clearmodifiers', 'Return');
      await waitFor(() => !findWindow('ZelSegView'), { what: 'the message to close' });
      // Not visited: with the pointer away, the link is in the link colour.
      xdotool('mousemove', '0', '0');
      await waitFor(() => !program.linkLook().underline, { what: 'the pointer off the link' });
      await sleep(200);
      const facts = linkPixels(about, LINK_BLUE, () => false);
      assert.ok(facts.exact > 20, `${facts.exact} pixels of #0000EE`);
      assert.equal(linkPixels(about, VISITED, () => false).exact, 0);
    } finally {
      await program.close();
    }
  });
});
