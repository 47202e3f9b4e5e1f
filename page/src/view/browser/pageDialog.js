// A modal dialog drawn on the page as a small window: a title bar with its caption and a close
// control, a body the caller fills, and a row of push buttons. Enter takes the dialog's default
// (unless a push button or a link has the focus: that one acts), Escape and the close control
// cancel. Texts go in as text, never as markup.
import { openLayer } from './pageLayer.js';

export function element(tag, className, text) {
  const made = document.createElement(tag);
  if (className) made.className = className;
  if (text !== undefined) made.textContent = text;
  return made;
}

// A push button of the dialog's button row.
export function pushButton(id, text, onClick) {
  const button = element('button', 'pageDialogButton', text);
  button.type = 'button';
  button.id = id;
  button.addEventListener('click', onClick);
  return button;
}

// Opens the dialog `id` (the id of its window) with `caption`; `onDefault()` and `onCancel()` are
// what Enter and Escape (or the close control) do. Returns { body, buttons, close }: fill
// `body` and `buttons`, and call close() to take the dialog away (it answers nothing itself).
export function openPageDialog({ id, caption, onDefault, onCancel }) {
  const backdrop = element('div', 'pageModal');
  const dialog = element('div', 'pageDialog');
  dialog.id = id;
  dialog.setAttribute('role', 'dialog');
  dialog.setAttribute('aria-modal', 'true');
  const title = element('div', 'pageDialogTitle');
  const captionText = element('span', 'pageDialogCaption', caption);
  captionText.id = id + 'Caption';
  dialog.setAttribute('aria-labelledby', captionText.id);
  const closeControl = element('button', 'pageDialogClose', '\u00D7');
  closeControl.type = 'button';
  closeControl.title = 'Close';
  closeControl.setAttribute('aria-label', 'Close');
  closeControl.addEventListener('click', () => onCancel());
  title.append(captionText, closeControl);
  const body = element('div', 'pageDialogBody');
  const buttons = element('div', 'pageDialogButtons');
  dialog.append(title, body, buttons);
  backdrop.appendChild(dialog);

  dialog.addEventListener('keydown', (event) => {
    if (event.key === 'Escape') {
      event.preventDefault();
      onCancel();
    } else if (event.key === 'Enter' && !['BUTTON', 'A'].includes(event.target.tagName)) {
      event.preventDefault();
      onDefault();
    }
  });
  const close = openLayer(backdrop);
  return { dialog, body, buttons, close };
}
