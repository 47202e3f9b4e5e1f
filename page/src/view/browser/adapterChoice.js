// The adapter choice of the browser window, where the GTK window has its own "Zel-Link" dialog:
// the host sends what to show (adapterChoice) and waits for the answer. Buttons 0-4 fill the
// left column top to bottom, 5-9 the right one; a disabled button is greyed and cannot be
// checked. Checking a button tells the host (its adapter blinks); OK or Enter answers with the
// checked button, Cancel, Escape or the close control answer "cancelled". The host may also
// close the choice without an answer (adapterChoiceClosed), or send a new one in its place.
import { sendToHost } from '../../bridge/host.js';
import { openPageDialog, pushButton, element } from './pageDialog.js';

const MAX_BUTTONS = 10;
const BUTTONS_PER_COLUMN = 5;

let shown = null; // { close, checkedIndex() } of the choice on the page

function radioButton(index, { text, enabled }, checked) {
  const label = element('label', 'adapterButton' + (enabled ? '' : ' disabled'));
  label.id = `adapterButton${index}Label`;
  label.style.gridColumn = String(Math.floor(index / BUTTONS_PER_COLUMN) + 1);
  label.style.gridRow = String((index % BUTTONS_PER_COLUMN) + 1);
  const radio = element('input');
  radio.type = 'radio';
  radio.name = 'adapterChoice';
  radio.id = `adapterButton${index}`;
  radio.value = String(index);
  radio.disabled = !enabled;
  radio.checked = checked;
  radio.addEventListener('change', () => {
    if (radio.checked) sendToHost('adapterPointed', { index });
  });
  label.append(radio, element('span', 'adapterButtonText', text));
  return label;
}

// Takes the choice off the page without an answer.
export function closeAdapterChoice() {
  if (shown === null) return;
  shown.close();
  shown = null;
}

export function showAdapterChoice(choice) {
  closeAdapterChoice();
  if (choice.buttons.length > MAX_BUTTONS) {
    console.warn(`zel-segview: the adapter choice shows ${MAX_BUTTONS} of its ${choice.buttons.length} buttons`);
  }
  const buttons = choice.buttons.slice(0, MAX_BUTTONS);
  const radios = () => [...document.querySelectorAll('#adapterChoice input[name=adapterChoice]')];
  const checkedIndex = () => {
    const checked = radios().find((radio) => radio.checked);
    return checked ? Number(checked.value) : -1;
  };
  const answer = (cancelled) => {
    const index = checkedIndex();
    closeAdapterChoice();
    sendToHost('adapterAnswer', { index, cancelled });
  };
  const { body, buttons: row, close } = openPageDialog({
    id: 'adapterChoice',
    caption: choice.caption,
    onDefault: () => answer(false),
    onCancel: () => answer(true),
  });
  shown = { close };

  const group = element('fieldset', 'adapterGroup');
  group.id = 'adapterGroup';
  group.appendChild(element('legend', null, choice.group));
  if (choice.message !== '') {
    const message = element('p', 'adapterMessage', choice.message);
    message.id = 'adapterMessage';
    group.appendChild(message);
  }
  const grid = element('div', 'adapterButtons');
  buttons.forEach((button, index) => grid.appendChild(radioButton(index, button, index === choice.checked)));
  group.appendChild(grid);
  body.appendChild(group);

  const ok = pushButton('adapterOk', choice.ok, () => answer(false));
  row.appendChild(ok);
  if (choice.cancelShown) row.appendChild(pushButton('adapterCancel', choice.cancel, () => answer(true)));
  else row.classList.add('alone');
  const checked = radios().find((radio) => radio.checked);
  (checked ?? ok).focus();
}
