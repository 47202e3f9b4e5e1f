// "Generate header file": the firmware header for the project's series, offered for saving.
import { project } from './projectState.js';
import { createLCDZoneH, getHeaderName, HeaderNameError } from '../header/createLCDZone.js';
import { msgFileNotWritten } from '../model/messages.js';
import { offerTextFile } from './fileOffer.js';

const HEADER_FILE_KIND = { description: 'C header file', extension: '.h' };

export function headerFileText() {
  return createLCDZoneH(project.series, project.imageList, (pathId) => project.table.searchCellbyUUID(pathId));
}

export function generateHeaderFile() {
  let text;
  try {
    text = headerFileText();
  } catch (error) {
    if (!(error instanceof HeaderNameError)) throw error;
    window.alert(error.message);
    return;
  }
  const fileName = getHeaderName(project.series);
  offerTextFile(text, fileName, { kind: HEADER_FILE_KIND }).catch((error) => {
    window.alert(msgFileNotWritten(fileName, error));
  });
}
