// What the browser window (zel-segview --browser) has of its own, where the GTK window has the
// program's native pieces: the window's title, the adapter choice and the About panel as page
// dialogs, the question before a tab with unsaved changes closes, and the notices for a page that
// no longer reaches the program. In any other window nothing of this exists.
import { hostCarrier, onHostMessage, onHostEnded } from '../../bridge/host.js';
import { MSG_OPEN_ELSEWHERE, MSG_PROGRAM_ENDED } from '../../model/messages.js';
import { showAdapterChoice, closeAdapterChoice } from './adapterChoice.js';
import { setProgramInfo } from './aboutPanel.js';
import { showNotice } from './notices.js';
import { promptOnClose } from './closePrompt.js';

export function connectBrowserWindow() {
  if (hostCarrier() !== 'websocket') return;
  promptOnClose();
  onHostMessage('windowTitle', ({ text }) => { document.title = text; });
  onHostMessage('adapterChoice', showAdapterChoice);
  onHostMessage('adapterChoiceClosed', closeAdapterChoice);
  onHostMessage('programInfo', setProgramInfo);
  onHostMessage('elsewhere', () => showNotice('elsewhereNotice', MSG_OPEN_ELSEWHERE));
  onHostEnded(() => showNotice('endedNotice', MSG_PROGRAM_ENDED));
}
