// The GTK window's File menu runs the page's own routes, so its items and the page's buttons and
// keys do the same: the program tells the page which item the user chose (menuCommand).
import { onHostMessage } from '../bridge/host.js';
import { isEmulatorMode } from './board.js';
import { resetAll } from './project.js';
import { onLoadProjectClick } from './projectLoad.js';
import { saveProject } from './projectSave.js';
import { generateHeaderFile } from './headerButton.js';
import { exportPicture } from './glassExport.js';

// Command -> what it does; `editing`: it replaces the project, which Emulator Mode does not let
// happen (saving and the pictures do not change the project: they work in either mode).
const COMMANDS = {
  new: { run: () => resetAll(), editing: true },
  open: { run: () => onLoadProjectClick(), editing: true },
  openRecent: { run: () => onLoadProjectClick({ recent: true }), editing: true },
  save: { run: () => saveProject(), editing: false },
  saveAs: { run: () => saveProject({ saveAs: true }), editing: false },
  header: { run: () => generateHeaderFile(), editing: false },
  picture: { run: () => exportPicture(), editing: false },
};

function runCommand({ command }) {
  const entry = Object.prototype.hasOwnProperty.call(COMMANDS, command) ? COMMANDS[command] : null;
  if (!entry) {
    console.warn('zel-segview: the page has no File menu command "' + command + '"');
    return;
  }
  if (entry.editing && isEmulatorMode()) return;
  entry.run();
}

export function connectMenuCommands() {
  onHostMessage('menuCommand', runCommand);
}
