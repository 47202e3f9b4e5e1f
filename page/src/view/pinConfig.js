// "Load PinConfig .cfg file": the part the file names goes into the PID label, each pin's name
// under its COM or SEG header of the segment table; the text is kept with the project.
import { project } from '../model/project.js';
import { applyPinConfig } from '../model/pinConfig.js';
import { showTableTexts } from './table.js';
import { showPartLabel } from './supportedChips.js';
import { readFileText } from './fileRead.js';

// Imports `text` into the page's project; returns the part name it gives, or null.
export function handlePinConfig(text) {
  const part = applyPinConfig(project, text);
  showTableTexts();
  showPartLabel();
  return part;
}

// The change handler of the chooser `loadPinconfig`.
export async function loadPinconfig(event) {
  const file = event.target.files[0];
  if (!file) return;
  handlePinConfig(await readFileText(file));
}
