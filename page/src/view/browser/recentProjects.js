// The browser window's recent projects: the last project files the browser's file picker gave
// (opened or saved), newest first, kept in the browser's IndexedDB where it has one, and listed
// in a page dialog from the "Recent" control in the page's header (the GTK window has Open Recent
// in its File menu instead). Choosing one opens it as "Load project" does; the browser may ask
// first whether the page may use the file again.
import { hostCarrier } from '../../bridge/host.js';
import { RECENT_PROJECTS } from '../../model/limits.js';
import { MSG_RECENT_CAPTION, MSG_RECENT_NONE, msgRecentGone } from '../../model/messages.js';
import { openPageDialog, pushButton, element } from './pageDialog.js';

const DATABASE = 'zel-segview';
const STORE = 'recentProjects';
const KEY = 'list';

function available() {
  return hostCarrier() === 'websocket' && typeof window.showOpenFilePicker === 'function' &&
    typeof window.indexedDB !== 'undefined';
}

function request(started) {
  return new Promise((resolve, reject) => {
    started.onsuccess = () => resolve(started.result);
    started.onerror = () => reject(started.error);
  });
}

async function openStore(mode) {
  const opening = window.indexedDB.open(DATABASE, 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore(STORE);
  const database = await request(opening);
  return { database, store: database.transaction(STORE, mode).objectStore(STORE) };
}

// The list as kept: [{ name, handle }], newest first; none when the browser keeps nothing.
export async function recentProjects() {
  if (!available()) return [];
  try {
    const { database, store } = await openStore('readonly');
    const list = await request(store.get(KEY));
    database.close();
    return Array.isArray(list) ? list : [];
  } catch {
    return [];
  }
}

async function keep(list) {
  const { database, store } = await openStore('readwrite');
  await request(store.put(list.slice(0, RECENT_PROJECTS), KEY));
  database.close();
}

async function without(list, handle) {
  const kept = [];
  for (const entry of list) {
    if (!(await entry.handle.isSameEntry(handle).catch(() => false))) kept.push(entry);
  }
  return kept;
}

// `handle` (a picker's file) was opened or saved: it goes first. A browser that keeps nothing
// keeps no list, and says nothing of it.
export async function rememberRecentProject(handle) {
  if (!available() || !handle) return;
  try {
    await keep([{ name: handle.name, handle }, ...(await without(await recentProjects(), handle))]);
    showRecentControl();
  } catch (error) {
    console.warn('zel-segview: the recent projects are not kept: ' + error.message);
  }
}

async function forget(handle) {
  try {
    await keep(await without(await recentProjects(), handle));
  } catch {
    // Nothing kept, nothing to forget.
  }
}

// `open(handle)` loads the project of a picker's file (projectLoad.js): given here by the page's
// start, so this module needs nothing of the loader.
let openRecent = null;

async function choose(entry) {
  try {
    const allowed = (await entry.handle.queryPermission({ mode: 'readwrite' })) === 'granted' ||
      (await entry.handle.requestPermission({ mode: 'readwrite' })) === 'granted';
    if (!allowed) return;
    await openRecent(entry.handle);
  } catch (error) {
    window.alert(msgRecentGone(entry.name, error));
    await forget(entry.handle);
  }
}

async function showList() {
  const list = await recentProjects();
  let close = null;
  const opened = openPageDialog({ id: 'recentProjects', caption: MSG_RECENT_CAPTION, onDefault: () => close(), onCancel: () => close() });
  close = opened.close;
  const items = element('ol', 'recentList');
  list.forEach((entry, index) => {
    const item = element('li');
    item.appendChild(pushButton('recentProject' + index, entry.name, () => {
      close();
      choose(entry);
    }));
    items.appendChild(item);
  });
  opened.body.appendChild(list.length > 0 ? items : element('p', null, MSG_RECENT_NONE));
  const cancel = pushButton('recentCancel', 'Cancel', () => close());
  opened.buttons.appendChild(cancel);
  (items.querySelector('button') ?? cancel).focus();
}

function showRecentControl() {
  if (document.getElementById('recentButton')) return;
  const control = element('button', 'headerMenu', MSG_RECENT_CAPTION);
  control.type = 'button';
  control.id = 'recentButton';
  control.addEventListener('click', showList);
  document.querySelector('.header .versionDiv').appendChild(control);
}

// The "Recent" control, in a browser window that can open files again; `open(handle)` opens one.
export function connectRecentProjects(open) {
  if (!available()) return;
  openRecent = open;
  showRecentControl();
}
