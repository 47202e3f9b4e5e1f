// "Generate header file": the firmware header for the project's series, offered for saving, with a
// short confirmation once it is written (a header has no unsaved mark to lose).
import { project } from './projectState.js';
import { createLCDZoneH, getHeaderName, HeaderNameError } from '../header/createLCDZone.js';
import { msgFileNotWritten, msgFileSaved } from '../model/messages.js';
import { offerFile, SAVED } from './fileOffer.js';
import { showConfirmation } from './confirmation.js';

export function headerFileText() {
  return createLCDZoneH(project.series, project.imageList, (pathId) => project.table.searchCellbyUUID(pathId));
}

export async function generateHeaderFile() {
  let text;
  try {
    text = headerFileText();
  } catch (error) {
    if (!(error instanceof HeaderNameError)) throw error;
    window.alert(error.message);
    return;
  }
  const fileName = getHeaderName(project.series);
  try {
    const { outcome, name } = await offerFile({ kind: 'header', name: fileName, text });
    if (outcome === SAVED) showConfirmation(msgFileSaved(name));
  } catch (error) {
    window.alert(msgFileNotWritten(fileName, error));
  }
}
