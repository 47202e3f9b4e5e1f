// The host hands the page a project to open: one named on its command line (a double click on a
// .zlp file in the file manager) or, in the GTK window, one the user chose in the program's
// chooser or its Open Recent: the message openProject with the file's name, its text, and the
// reason it could not be read (empty when it could). The file goes through the checks of "Load
// project": a file that is refused changes nothing and the page says why. The page answers
// whether it took the project (projectOpened): in the GTK window the file then is the project's
// file, which Save writes again.
import { loadFromContents } from './projectLoad.js';
import { hostCarrier, onHostMessage, sendToHost } from '../bridge/host.js';
import { setProjectFile, THE_PROGRAMS_FILE } from './projectSave.js';
import { PROJECT_EXTENSION } from '../model/projectFile.js';
import { lastExtension } from '../model/utils.js';
import { MSG_WRONG_FILE_FORMAT, MSG_PROJECT_UNREADABLE, MSG_PROJECT_UNCHANGED } from '../model/messages.js';

function load({ name, text, failure }) {
  if (lastExtension(name) !== PROJECT_EXTENSION) {
    window.alert(MSG_WRONG_FILE_FORMAT);
    return false;
  }
  if (failure) {
    window.alert(MSG_PROJECT_UNREADABLE + '\n\n' + failure + '\n\n' + MSG_PROJECT_UNCHANGED);
    return false;
  }
  return loadFromContents(text);
}

function openProject(message) {
  const loaded = load(message);
  if (loaded && hostCarrier() === 'webkit') setProjectFile(THE_PROGRAMS_FILE);
  sendToHost('projectOpened', { loaded });
}

// Once the page has started (its handlers, library and tables are ready): a project the host
// sent earlier waits until then.
export function connectProjectOpening() {
  onHostMessage('openProject', openProject);
}
