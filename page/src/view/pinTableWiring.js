// Wiring the glass from its datasheet's pin table: the user pastes the table (or loads it from a
// .csv file) into a dialog, which shows at once what it would wire and lists every name it could
// not place and why; "Wire" wires the whole glass in one step that undo takes back.
import { project, perform } from './projectState.js';
import { readPinTable, PinTableError, PIN_TABLE_LIMITS } from '../model/glassPinTable.js';
import { planGlassWiring } from '../model/glassWiring.js';
import { groupOf } from './canvasObjects.js';
import { iconCorners } from './infoPanel.js';
import { readFileText } from './fileRead.js';
import { openPageDialog, pushButton, element } from './browser/pageDialog.js';
import { showConfirmation } from './confirmation.js';
import {
  MSG_PIN_TABLE_CAPTION, MSG_PIN_TABLE_HELP, MSG_PIN_TABLE_LOAD, MSG_PIN_TABLE_WIRE, MSG_PIN_TABLE_UNPLACED,
  MSG_PIN_TABLE_UNNAMED, MSG_PIN_TABLE_ROWS, msgPinTableWires, msgPinTableWired, msgPinTableTooLarge,
} from '../model/messages.js';

const PREVIEW_DELAY_MS = 150;

function extentOf(icon) {
  const group = groupOf(icon.imageListIndex);
  return group ? iconCorners(group) : { left: icon.left, top: icon.top, right: icon.left, bottom: icon.top };
}

// The plan for `text`: { plan, problems, refusal }.
function planOf(text) {
  try {
    const table = readPinTable(text);
    return { plan: planGlassWiring(project, table, { extentOf }), problems: table.problems, refusal: null };
  } catch (error) {
    if (!(error instanceof PinTableError)) throw error;
    return { plan: null, problems: [], refusal: error.message };
  }
}

function listOf(id, title, lines) {
  const section = element('div', 'pinTableSection');
  section.id = id;
  section.appendChild(element('p', 'pinTableSectionTitle', title));
  const list = element('ul');
  for (const line of lines) list.appendChild(element('li', null, line));
  section.appendChild(list);
  return section;
}

function showPreview(preview, { plan, problems, refusal }) {
  preview.textContent = '';
  if (refusal !== null) {
    preview.appendChild(element('p', 'pinTableRefusal', refusal));
    return;
  }
  const segments = plan.wires.reduce((sum, wire) => sum + wire.pathIds.length, 0);
  const summary = element('p', 'pinTableSummary', msgPinTableWires(plan.wires.length, segments));
  summary.id = 'pinTableSummary';
  preview.appendChild(summary);
  if (problems.length > 0) {
    preview.appendChild(listOf('pinTableRows', MSG_PIN_TABLE_ROWS, problems.map(({ line, text }) => `line ${line}: ${text}`)));
  }
  if (plan.unplaced.length > 0) {
    preview.appendChild(listOf('pinTableUnplaced', MSG_PIN_TABLE_UNPLACED,
      plan.unplaced.map(({ name, lcdSeg, lcdCom, why }) => `${name} (pin ${lcdSeg}, COM ${lcdCom}): ${why}`)));
  }
  if (plan.unnamed.length > 0) preview.appendChild(listOf('pinTableUnnamed', MSG_PIN_TABLE_UNNAMED, plan.unnamed));
}

export function openPinTableWiring() {
  let close = null;
  let planned = { plan: null, problems: [], refusal: null };
  let timer = null;
  const text = element('textarea', 'pinTableText');
  text.id = 'pinTableText';
  text.spellcheck = false;
  text.placeholder = 'PIN\tCOM0\tCOM1\tCOM2\tCOM3\n5\t1A\t1F\t1E\t1D\n6\t1B\t1G\t1C\t-';
  const preview = element('div', 'pinTablePreview');
  preview.id = 'pinTablePreview';
  const wire = pushButton('pinTableWire', MSG_PIN_TABLE_WIRE, () => {
    if (!planned.plan || planned.plan.wires.length === 0) return;
    const segments = planned.plan.wires.reduce((sum, one) => sum + one.pathIds.length, 0);
    close();
    perform('wireGlass', { wires: planned.plan.wires });
    showConfirmation(msgPinTableWired(segments));
  });
  const update = () => {
    window.clearTimeout(timer);
    planned = planOf(text.value);
    showPreview(preview, planned);
    wire.disabled = !planned.plan || planned.plan.wires.length === 0;
  };
  text.addEventListener('input', () => {
    window.clearTimeout(timer);
    timer = window.setTimeout(update, PREVIEW_DELAY_MS);
  });
  // Enter is a new line in the table, not the dialog's default.
  text.addEventListener('keydown', (event) => {
    if (event.key === 'Enter') event.stopPropagation();
  });
  const chooser = element('input');
  chooser.type = 'file';
  chooser.accept = '.csv,.txt';
  chooser.id = 'pinTableFile';
  chooser.className = 'hide';
  chooser.addEventListener('click', () => { chooser.value = ''; });
  chooser.addEventListener('change', async () => {
    const file = chooser.files[0];
    if (!file) return;
    if (file.size > PIN_TABLE_LIMITS.bytes) {
      window.alert(msgPinTableTooLarge(PIN_TABLE_LIMITS.lines));
      return;
    }
    text.value = await readFileText(file);
    update();
  });
  const opened = openPageDialog({ id: 'pinTableWiring', caption: MSG_PIN_TABLE_CAPTION, onDefault: () => wire.click(), onCancel: () => close() });
  close = () => {
    window.clearTimeout(timer);
    opened.close();
  };
  opened.body.append(element('p', 'pinTableHelp', MSG_PIN_TABLE_HELP), text, chooser, preview);
  opened.buttons.append(pushButton('pinTableLoad', MSG_PIN_TABLE_LOAD, () => chooser.click()), wire,
    pushButton('pinTableCancel', 'Cancel', () => close()));
  update();
  text.focus();
}
