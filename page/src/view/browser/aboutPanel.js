// The browser window's About panel, where the GTK window has its About box: an "About" control
// in the page's header (there once the host has said what the panel shows), and the panel with
// the program's icon, version, notice, link and the "Licences" link below it, closed by OK,
// Enter, Escape or its close control.
import programIcon from '../../../../packaging/zel-segview.svg';
import { openPageDialog, pushButton, element } from './pageDialog.js';

let info = null;
let closePanel = null;

// Only web addresses become links; anything else shows as text.
function webAddress(text) {
  try {
    const url = new URL(text);
    return url.protocol === 'http:' || url.protocol === 'https:' ? url.href : null;
  } catch {
    return null;
  }
}

// A link showing `text` to `target` (its own text when not given).
function linkTo(id, text, target = text) {
  const address = webAddress(target);
  const link = element(address ? 'a' : 'span', 'aboutLink', text);
  link.id = id;
  if (address) {
    link.href = address;
    link.target = '_blank';
    link.rel = 'noopener noreferrer';
  } else {
    console.warn('zel-segview: the About panel shows its link as text: it is no web address');
  }
  return link;
}

function hidePanel() {
  if (closePanel === null) return;
  closePanel();
  closePanel = null;
}

function showPanel() {
  if (info === null || closePanel !== null) return;
  const { body, buttons, close } = openPageDialog({
    id: 'aboutPanel', caption: info.caption, onDefault: hidePanel, onCancel: hidePanel,
  });
  closePanel = close;
  const icon = element('img', 'aboutIcon');
  icon.id = 'aboutIcon';
  icon.src = programIcon;
  icon.alt = '';
  const texts = element('div', 'aboutTexts');
  const version = element('p', null, info.version);
  version.id = 'aboutVersion';
  const notice = element('p', null, info.notice);
  notice.id = 'aboutNotice';
  const licences = element('p', null);
  licences.appendChild(linkTo('aboutLicences', info.licences, info.licencesLink));
  texts.append(version, notice, linkTo('aboutLink', info.link), licences);
  body.append(icon, texts);
  const ok = pushButton('aboutOk', info.ok, hidePanel);
  buttons.appendChild(ok);
  ok.focus();
}

function aboutControl() {
  let control = document.getElementById('aboutButton');
  if (control) return control;
  control = element('button', 'headerMenu', 'About');
  control.type = 'button';
  control.id = 'aboutButton';
  control.addEventListener('click', showPanel);
  document.querySelector('.header .versionDiv').appendChild(control);
  return control;
}

// What the panel shows (the host's programInfo); the panel shown now keeps its texts.
export function setProgramInfo(programInfo) {
  info = programInfo;
  aboutControl().title = programInfo.caption;
}
