// The page's user routes in the real program, without WebDriver: an automation session takes the
// page's file choosers over (WebKit answers them itself), so the program is started as a user
// starts it, the pointer clicks the page's buttons, keys go into the GTK dialogs and choosers, and
// what the user sees (the window's title and pixels, the dialogs' texts from the window trace)
// is judged.
//
// Where the buttons are is learnt once from a probe: the same program at the same window size,
// under WebDriver, tells each element's place; the page's layout depends only on the window's size.
import { Session, waitFor, sleep, findWindow, APP_TITLE, MAIN_TITLE } from './webdriver.mjs';
import { execFileSync } from 'node:child_process';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { Program, xdotool, windowPixels, keysInto } from './desktop.mjs';

export { keysInto };

const CLOSE_WINDOW = join(dirname(fileURLToPath(import.meta.url)), 'close-window.py');

// Asks the main window of `program` to close as a window manager's close button does.
export function closeWindow(program) {
  execFileSync('python3', [CLOSE_WINDOW, program.mainWindow.id]);
}

// The centre and box of each element `ids` names, of each element `selectors` finds (name ->
// CSS selector), and the canvas's box, in main-window coordinates. `prepare` (script source)
// runs first: it may bring up what is to be measured (a page dialog), as a user's click would.
export async function probePageLayout(ids, selectors = {}, prepare = '') {
  const session = await Session.start();
  try {
    await waitFor(() => session.execute("return document.getElementById('connLost')?.textContent === 'disconnect';"),
      { what: 'the page' });
    if (prepare) {
      await session.execute(prepare);
      await sleep(500);
    }
    return await session.execute(`
      const place = (element) => { const box = element.getBoundingClientRect();
        return { x: Math.round(box.left + box.width / 2), y: Math.round(box.top + box.height / 2),
          left: Math.round(box.left), top: Math.round(box.top), width: Math.round(box.width), height: Math.round(box.height) }; };
      const places = {};
      for (const id of arguments[0]) places[id] = place(document.getElementById(id));
      for (const [name, selector] of Object.entries(arguments[1])) places[name] = place(document.querySelector(selector));
      places.canvas = place(document.querySelector('#canvasDiv canvas'));
      return { places, viewHeight: window.innerHeight };`, ids, selectors);
  } finally {
    await session.close();
  }
}

// The program's page as a user meets it: `layout` from probePageLayout.
export class PageRoutes {
  constructor(program, layout) {
    this.program = program;
    this.places = layout.places;
    // The web view fills the main window below the menu bar.
    this.offset = program.mainWindow.height - layout.viewHeight;
  }

  // A click on the page element `id`.
  click(id) {
    const { x, y } = this.places[id];
    this.program.click(x, y + this.offset);
  }

  // The next window titled `title` from trace entry `from` on.
  windowShown(title, from) {
    return this.program.waitForTrace((entry) => entry.window === title && !entry.popup, `the window "${title}"`, { from });
  }

  // The page's next message box from `from`: its texts; answered with `key`.
  async message(from, key = 'Return') {
    const entry = await this.windowShown(APP_TITLE, from);
    await keysInto(APP_TITLE, key);
    return entry.content.filter((item) => item.label).map((item) => item.label).join('\n\n');
  }

  // Chooses `path` in the GTK file chooser titled `title`, typed into its location field as a
  // user may. On a busy machine the field's completion may take a key or two before the chooser
  // has settled, as it may a user's: the path is typed again, as a user would, until the chooser
  // takes it.
  async choose(path, title = 'Open File') {
    for (let attempt = 1; ; attempt++) {
      await keysInto(title, 'ctrl+l');
      await sleep(300);
      xdotool('key', '--clearmodifiers', 'ctrl+a');
      xdotool('type', '--delay', '20', path);
      await sleep(300);
      xdotool('key', '--clearmodifiers', 'Return');
      try {
        await waitFor(() => !findWindow(title), { what: `the chooser "${title}" to close`, timeoutMs: 5000 });
        return;
      } catch (error) {
        if (attempt === 3) throw error;
      }
    }
  }

  // How many pixels of the canvas's visible box the screen shows dark.
  darkCanvasPixels() {
    const window = this.program.mainWindow;
    const pixels = windowPixels(window);
    const { left, top, width, height } = this.places.canvas;
    let dark = 0;
    for (let y = Math.max(0, top); y < Math.min(top + height, window.height - this.offset); y++) {
      for (let x = Math.max(0, left); x < Math.min(left + width, window.width); x++) {
        if (pixels.at(x, y + this.offset).every((value) => value < 100)) dark++;
      }
    }
    return dark;
  }
}


// Runs `steps(program, page)` with the program as a user starts it, in `folder`, and ends it;
// `layout` from probePageLayout. The program's home is `folder` (its choosers start there, and
// its recent files are kept there); `args` and `env` go to the program.
export async function withPageProgram(folder, layout, steps, { args = [], env = {} } = {}) {
  const program = await Program.start({ cwd: folder, args, env: { HOME: folder, XDG_DATA_HOME: join(folder, '.local', 'share'), ...env } });
  try {
    await program.waitForPage();
    // The page's header is drawn a moment before its script has attached the buttons' handlers.
    await sleep(1500);
    await steps(program, new PageRoutes(program, layout));
  } finally {
    await program.close();
  }
}

// "Load project" through its button and the program's chooser, of `path`, with a project that
// has no unsaved changes (nothing is asked first).
export async function loadProjectThrough(page, path) {
  const from = page.program.trace.length;
  page.click('imgLoadProject');
  await page.windowShown('Open File', from);
  await page.choose(path);
}

// The main window's current title.
export function mainTitle() {
  let title;
  findWindow((text) => {
    if (text === MAIN_TITLE || text.endsWith(` - ${MAIN_TITLE}`)) title = text;
    return title !== undefined;
  });
  return title;
}
