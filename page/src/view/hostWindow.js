// The window around the page: its title shows the project's name and whether the project has
// changes that are not saved, and closing the window asks to save them. The page tells the host
// whenever either changes (the message projectState); with no host the page works the same.
//
// "Not saved" means the project's content (what its file keeps, model/projectFile.js) differs
// from what it was when the project was last loaded, started or saved: selecting, picking,
// zooming and scrolling change how the canvas shows the project, not the project, and undoing
// back to the saved state is as saved. A save counts once its file is written; a save the user
// cancels changes nothing.
import { project } from './projectState.js';
import { projectContentText } from '../model/projectFile.js';
import { hostCarrier, sendToHost, onHostMessage } from '../bridge/host.js';

// User actions come in bursts (a drag is many moves): the check runs once the burst is over.
const SETTLE_MS = 150;

let savedContent = null;
let pendingSave = null; // { fileName, content } of a save offered and not yet written
let lastState = null;
let checkTimer = null;
const stateFollowers = [];

// Whether the project has changes that are not saved, now.
export function isProjectUnsaved() {
  return projectContentText(project) !== savedContent;
}

function report() {
  window.clearTimeout(checkTimer);
  const state = { name: project.projectName, unsaved: isProjectUnsaved(), saving: pendingSave !== null };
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
  savedContent = projectContentText(project);
  report();
}

// A save of the project as it is now was offered under `fileName`: it counts once noteSaveEnded
// says it was written.
export function noteSaveOffered(fileName) {
  pendingSave = { fileName, content: projectContentText(project) };
  report();
}

// The save offered under `fileName` ended: its file was written, or not (cancelled, failed).
export function noteSaveEnded(fileName, written) {
  if (pendingSave === null || pendingSave.fileName !== fileName) return;
  if (written) savedContent = pendingSave.content;
  pendingSave = null;
  report();
}

// `follow({ name, unsaved, saving })` hears each state the host is told, the latest at once.
export function followProjectState(follow) {
  stateFollowers.push(follow);
  if (lastState !== null) follow(lastState);
}

// Once the page has started: `save()` is the page's "Save project" (projectSave.js), which the
// GTK window runs when the user closes it and chooses to save; the page answers whether it
// offered the file (false: it refused the project and said why).
export function connectHostWindow(save) {
  for (const type of ['mouseup', 'keyup', 'change', 'input', 'drop']) {
    document.addEventListener(type, noteProjectChange);
  }
  onHostMessage('save', () => sendToHost('saveAnswer', { offered: save() !== null }));
  markProjectSaved();
}
