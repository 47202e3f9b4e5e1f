// The host hands the page a project named on its command line (a double click on a .zlp file in
// the file manager): the message openProject with the file's name, its text, and the reason it
// could not be read (empty when it could). The file goes through the checks of "Load project": a
// file that is refused changes nothing and the page says why.
import { loadFromContents } from './projectLoad.js';
import { onHostMessage } from '../bridge/host.js';
import { PROJECT_EXTENSION } from '../model/projectFile.js';
import { lastExtension } from '../model/utils.js';
import { MSG_WRONG_FILE_FORMAT, MSG_PROJECT_UNREADABLE, MSG_PROJECT_UNCHANGED } from '../model/messages.js';

function openProject({ name, text, failure }) {
  if (lastExtension(name) !== PROJECT_EXTENSION) {
    window.alert(MSG_WRONG_FILE_FORMAT);
    return;
  }
  if (failure) {
    window.alert(MSG_PROJECT_UNREADABLE + '\n\n' + failure + '\n\n' + MSG_PROJECT_UNCHANGED);
    return;
  }
  loadFromContents(text);
}

// Once the page has started (its handlers, library and tables are ready): a project the host
// sent earlier waits until then.
export function connectProjectOpening() {
  onHostMessage('openProject', openProject);
}
