// Importing a pin-configuration file: the part name goes into the PID label, each pin's name
// under its COM or SEG header of the segment table. The text is kept with the project.
import $ from '../jquery-global.js';
import { project } from '../state.js';
import { getTable, cellText, setCellText } from './table.js';
import { readPinConfigSteps, labelledHeaderText } from './pinConfigLines.js';
import { readFileText } from './fileRead.js';

// Only plain header texts ("Com 3", "Seg 12") equal a position, so data cells are never
// labelled, and a header that already shows a pin keeps its first one.
function labelCells(position, pin) {
  for (const cell of getTable().querySelectorAll('td')) {
    if (cellText(cell) === position) setCellText(cell, labelledHeaderText(position, pin));
  }
}

// Returns the part name the text gives, or null when it names none.
export function handlePinConfig(text) {
  project.pinConfigText = text;
  let part = null;
  for (const step of readPinConfigSteps(text)) {
    part = step.part;
    if (part !== null) $('#PID').text(part);
    // Before the first COM or SEG line there is nothing to label (an empty position would
    // match every empty cell).
    if (step.position !== null) labelCells(step.position, step.pin);
  }
  return part;
}

// The change handler of the chooser `loadPinconfig`.
export async function loadPinconfig(event) {
  const file = event.target.files[0];
  if (!file) return;
  handlePinConfig(await readFileText(file));
}
