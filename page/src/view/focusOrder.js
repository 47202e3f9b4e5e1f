// Reaching the page by keyboard: every picture button is a focusable button named by its title
// (Enter and Space press it), the mode switch, the library, the canvas and the segment table take
// the focus in the page's order.
const NAMES = {
  imgModifyProjName: 'Change project name',
  modeSwitch: 'Emulator Mode',
  imgset: 'Icon library',
  canvasDiv: 'Canvas',
  tableDiv: 'Segment table',
};

// Makes `element` a keyboard button named `name`.
export function makeKeyButton(element, name) {
  element.tabIndex = 0;
  element.setAttribute('role', 'button');
  if (name) element.setAttribute('aria-label', name);
  element.addEventListener('keydown', (event) => {
    if (event.key !== 'Enter' && event.key !== ' ') return;
    event.preventDefault();
    element.click();
  });
}

export function setFocusOrder() {
  for (const button of document.querySelectorAll('img.pictureButton')) {
    const link = button.closest('a');
    if (link) link.setAttribute('aria-label', button.title);
    else makeKeyButton(button, button.title || NAMES[button.id]);
  }
  for (const id of ['imgset', 'canvasDiv', 'tableDiv']) {
    const element = document.getElementById(id);
    if (!element) continue;
    element.tabIndex = 0;
    element.setAttribute('aria-label', NAMES[id]);
  }
  document.getElementById('modeSwitch').setAttribute('aria-label', NAMES.modeSwitch);
}
