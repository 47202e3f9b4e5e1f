// `zel-segview PROJECT.zlp` (a double click on a project in the file manager): the project comes
// up through the page's own loader, with every check of a loaded file; a file that cannot be
// opened or is refused leaves the empty project, and the page says why.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdtempSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { Session, waitFor, haveDisplay, ROOT } from './lib/webdriver.mjs';

const skip = haveDisplay() ? false : 'needs a display (Xvfb), WebKitWebDriver and a built zel-segview';
const DEMO = join(ROOT, 'examples', 'demo_clock.zlp');
const UNCHANGED = 'The current project is unchanged.';
let folder;

before(() => {
  folder = mkdtempSync(join(tmpdir(), 'zel-open-'));
});
after(() => {
  if (folder) rmSync(folder, { recursive: true, force: true });
});

// What the page shows of its project.
function projectFacts(session) {
  return session.execute(`return {
    name: document.getElementById('projectName').textContent,
    icons: window.zelPage.project.imageList.filter((icon) => icon && icon.uuid).map((icon) => icon.uuid),
    assigned: [...document.querySelectorAll('#table td')].filter((cell) => /Dig_/.test(cell.textContent)).length,
    part: document.getElementById('PID').textContent,
  };`);
}

// The page's message box text, once it shows; it is then answered with OK.
function pageMessage(session) {
  return session.pageMessage();
}

test('the demo project named on the command line comes up with its icons, assignments, name and part', { skip }, async () => {
  const saved = JSON.parse(readFileSync(DEMO, 'utf8'));
  const session = await Session.start({ args: [DEMO] });
  try {
    const facts = await waitFor(async () => {
      const now = await projectFacts(session);
      return now.name === saved.projectName ? now : false;
    }, { what: 'the demo project' });
    const icons = JSON.parse(saved.imageListJSON).filter((icon) => icon.dataUrl);
    assert.equal(facts.icons.length, icons.length);
    const assignedCells = [...saved.tableJSON.matchAll(/<td[^>]*>([^<]*)<\/td>/g)].filter(([, text]) => /Dig_/.test(text));
    assert.ok(assignedCells.length > 0);
    assert.equal(facts.assigned, assignedCells.length, 'the assigned cells of the segment table');
    assert.equal(facts.part, JSON.parse(saved.PIDPairJSON).pid);
  } finally {
    await session.close();
  }
});

const refusals = [
  {
    name: 'a file that is not JSON is refused by the page\'s own check',
    file: 'broken.zlp',
    contents: '{"projectName":"Half',
    message: (text) => text.startsWith('This project file cannot be read') && text.endsWith(UNCHANGED),
  },
  {
    name: 'a missing file says that it is missing',
    file: 'missing.zlp',
    message: (text) => text.startsWith('This project file cannot be read.') && text.includes('missing.zlp') &&
      text.includes('No such file or directory') && text.endsWith(UNCHANGED),
  },
  {
    name: 'a file that is no .zlp is refused as "Load project" refuses it',
    file: 'clock.json',
    contents: readFileSync(DEMO, 'utf8'),
    message: (text) => text === '檔案格式不符合!',
  },
];

for (const refusal of refusals) {
  test(`${refusal.name}; the window stays with the empty project`, { skip }, async () => {
    const path = join(folder, refusal.file);
    if (refusal.contents !== undefined) writeFileSync(path, refusal.contents);
    const session = await Session.start({ args: [path] });
    try {
      const text = await pageMessage(session);
      assert.ok(refusal.message(text), text);
      const facts = await projectFacts(session);
      assert.deepEqual({ name: facts.name, icons: facts.icons, assigned: facts.assigned },
        { name: 'Project Name', icons: [], assigned: 0 });
      assert.equal(await session.execute("return document.getElementById('connLost').textContent;"), 'disconnect',
        'the program runs on');
    } finally {
      await session.close();
    }
  });
}
