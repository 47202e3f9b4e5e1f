// The program's window around the page: its title shows the project's name and whether the
// project has changes that are not saved, and closing the window asks to save them. The page tells
// the program whenever either changes, through the message handler `zelProjectState`; in a
// browser there is no one to tell, and the page works the same.
//
// "Not saved" means the project file the page would write now differs from the one it last
// loaded, started or saved. A save counts once the program reports the file written
// (window.zelDownloadEnded); a save the user cancels changes nothing.
import { project } from '../model/project.js';
import { checkedProjectFileText } from '../model/projectFile.js';

// User actions come in bursts (a drag is many moves): the check runs once the burst is over.
const SETTLE_MS = 150;

let savedText = null;
let pendingSave = null; // { fileName, text } of a save offered and not yet written
let lastReport = '';
let checkTimer = null;

function fileText() {
  try {
    return checkedProjectFileText(project);
  } catch {
    return null; // a project the file writer refuses cannot be the saved one
  }
}

function hostChannel() {
  return window.webkit?.messageHandlers?.zelProjectState ?? null;
}

function report() {
  const channel = hostChannel();
  if (!channel) return;
  const state = JSON.stringify({ name: project.projectName, unsaved: fileText() !== savedText, saving: pendingSave !== null });
  if (state === lastReport) return;
  lastReport = state;
  channel.postMessage(state);
}

// After whatever may have changed the project (a user action, a file read that completed).
export function noteProjectChange() {
  if (!hostChannel()) return;
  window.clearTimeout(checkTimer);
  checkTimer = window.setTimeout(report, SETTLE_MS);
}

// The project as it is now is the saved one: just started anew or loaded.
export function markProjectSaved() {
  pendingSave = null;
  savedText = fileText();
  report();
}

// A save of `text` was offered under `fileName`: it counts once the program has written it.
export function noteSaveOffered(fileName, text) {
  pendingSave = { fileName, text };
  report();
}

function onDownloadEnded(fileName, written) {
  if (pendingSave === null || pendingSave.fileName !== fileName) return;
  if (written) savedText = pendingSave.text;
  pendingSave = null;
  report();
}

// `save` is the page's "Save project", which the program runs when the user closes the window
// and chooses to save (true when the file was offered).
export function connectHostWindow(save) {
  Object.defineProperty(window, 'zelDownloadEnded', { value: onDownloadEnded, enumerable: false });
  Object.defineProperty(window, 'zelSaveProject', { value: () => save(), enumerable: false });
  for (const type of ['mouseup', 'keyup', 'change', 'input', 'drop']) {
    document.addEventListener(type, noteProjectChange);
  }
  markProjectSaved();
}
