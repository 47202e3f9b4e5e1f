// "Load PinConfig .cfg file": the part the file names goes into the PID label, each pin's name
// under its COM or SEG header of the segment table; the text is kept with the project.
import { project, perform } from './projectState.js';
import { pinConfigPart } from '../model/projectFile.js';
import { lastExtension } from '../model/utils.js';
import { LIMITS, lineCount, megabytes } from '../model/limits.js';
import { MSG_NOT_A_PIN_CONFIG_FILE, msgPinConfigTooLarge } from '../model/messages.js';
import { readFileText } from './fileRead.js';

// Imports `text` into the page's project; returns the part name it gives, or null.
export function handlePinConfig(text) {
  perform('importPinConfig', { text });
  return pinConfigPart(text);
}

const PIN_CONFIG_EXTENSION = 'cfg';

// The change handler of the chooser `loadPinconfig`. A file of another kind, or one past the
// limits, is refused with a message and changes nothing.
export async function loadPinconfig(event) {
  const file = event.target.files[0];
  if (!file) return;
  if (lastExtension(file.name) !== PIN_CONFIG_EXTENSION) {
    window.alert(MSG_NOT_A_PIN_CONFIG_FILE);
    return;
  }
  const tooLarge = msgPinConfigTooLarge(LIMITS.pinConfigLines, megabytes(LIMITS.pinConfigFileBytes));
  if (file.size > LIMITS.pinConfigFileBytes) {
    window.alert(tooLarge);
    return;
  }
  const text = await readFileText(file);
  if (lineCount(text) > LIMITS.pinConfigLines) {
    window.alert(tooLarge);
    return;
  }
  handlePinConfig(text);
}
