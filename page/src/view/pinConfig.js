// "Load PinConfig .cfg file": the part the file names goes into the PID label, each pin's name
// under its COM or SEG header of the segment table (in place of the pins an earlier file put
// there); the text is kept with the project. A file for another part than the project's asks
// first; when the series lists that part, it becomes the project's part.
import { project, perform } from './projectState.js';
import { pinConfigPart } from '../model/projectFile.js';
import { partsOfSeries } from '../model/chips.js';
import { lastExtension } from '../model/utils.js';
import { LIMITS, lineCount, megabytes } from '../model/limits.js';
import { MSG_NOT_A_PIN_CONFIG_FILE, msgPinConfigTooLarge, msgPinConfigOtherPart } from '../model/messages.js';
import { readFileText } from './fileRead.js';

// Imports `text` into the page's project once the user agrees to a part other than the
// project's; returns the part name it gives, or null (none given, or the user declined).
export function handlePinConfig(text) {
  const named = pinConfigPart(text);
  const current = project.partLabel;
  const listed = named === null ? null : partsOfSeries(project.series).find((pair) => pair.pid === named) ?? null;
  if (named !== null && current !== '' && named !== current &&
    !window.confirm(msgPinConfigOtherPart(named, current, listed !== null, project.series))) {
    return null;
  }
  perform('importPinConfig', { text, part: listed });
  return named;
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
