// The window around the page: its title shows the project's name and whether the project has
// changes that are not saved, and closing the window asks to save them. The page tells the host
// whenever either changes (the message projectState); with no host the page works the same.
//
// "Not saved" means the project file the page would write now differs from the one it last
// loaded, started or saved. A save counts once its file is written (fileOffer.js says when that
// is known); a save the user cancels changes nothing.
import { project } from './projectState.js';
import { checkedProjectFileText } from '../model/projectFile.js';
import { describeDrawing } from './canvasObjects.js';
import { hostCarrier, sendToHost, onHostMessage } from '../bridge/host.js';

// User actions come in bursts (a drag is many moves): the check runs once the burst is over.
const SETTLE_MS = 150;

let savedText = null;
let pendingSave = null; // { fileName, text } of a save offered and not yet written
let lastState = null;
let checkTimer = null;
const stateFollowers = [];

function fileText() {
  try {
    return checkedProjectFileText(project, describeDrawing);
  } catch {
    return null; // a project the file writer refuses cannot be the saved one
  }
}

function report() {
  const state = { name: project.projectName, unsaved: fileText() !== savedText, saving: pendingSave !== null };
  if (lastState !== null && Object.keys(state).every((key) => state[key] === lastState[key])) return;
  lastState = state;
  sendToHost('projectState', state);
  for (const follow of stateFollowers) follow(state);
}

// After whatever may have changed the project (a user action, a file read that completed).
export function noteProjectChange() {
  if (hostCarrier() === null) return;
  window.clearTimeout(checkTimer);
  checkTimer = window.setTimeout(report, SETTLE_MS);
}

// The project as it is now is the saved one: just started anew or loaded.
export function markProjectSaved() {
  pendingSave = null;
  savedText = fileText();
  report();
}

// A save of `text` was offered under `fileName`: it counts once noteSaveEnded says it was written.
export function noteSaveOffered(fileName, text) {
  pendingSave = { fileName, text };
  report();
}

// The save offered under `fileName` ended: its file was written, or not (cancelled, failed).
export function noteSaveEnded(fileName, written) {
  if (pendingSave === null || pendingSave.fileName !== fileName) return;
  if (written) savedText = pendingSave.text;
  pendingSave = null;
  report();
}

// `follow({ name, unsaved, saving })` hears each state the host is told, the latest at once.
export function followProjectState(follow) {
  stateFollowers.push(follow);
  if (lastState !== null) follow(lastState);
}

// Once the page has started: `save` is the page's "Save project", which the GTK window runs when
// the user closes it and chooses to save (true when the file was offered).
export function connectHostWindow(save) {
  for (const type of ['mouseup', 'keyup', 'change', 'input', 'drop']) {
    document.addEventListener(type, noteProjectChange);
  }
  onHostMessage('save', () => sendToHost('saveAnswer', { offered: save() }));
  onHostMessage('saveEnded', ({ name, written }) => noteSaveEnded(name, written));
  markProjectSaved();
}
