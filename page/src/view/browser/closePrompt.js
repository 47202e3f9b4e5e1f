// Closing or reloading the browser window's tab asks first while the project has changes that
// are not saved; the browser words the question itself.
import { followProjectState } from '../hostWindow.js';

function askFirst(event) {
  event.preventDefault();
  // Older browsers ask only when returnValue is set.
  event.returnValue = '';
}

export function promptOnClose() {
  followProjectState(({ unsaved }) => {
    if (unsaved) window.addEventListener('beforeunload', askFirst);
    else window.removeEventListener('beforeunload', askFirst);
  });
}
