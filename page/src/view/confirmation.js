// A short confirmation over the page's top edge ("Saved as Demo clock.zlp"), gone by itself after
// a moment: a save must be seen to have happened, also of a file that has no unsaved mark to
// lose. As text, never markup; one at a time, the newest replacing the one before.
const SHOWN_MS = 3000;

let hideTimer = null;

export function showConfirmation(text) {
  let box = document.getElementById('confirmation');
  if (!box) {
    box = document.createElement('div');
    box.id = 'confirmation';
    box.setAttribute('role', 'status');
    document.body.appendChild(box);
  }
  box.textContent = text;
  box.classList.add('shown');
  window.clearTimeout(hideTimer);
  hideTimer = window.setTimeout(() => box.classList.remove('shown'), SHOWN_MS);
}
