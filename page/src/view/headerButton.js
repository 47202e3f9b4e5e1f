// "Generate header file": the firmware header for the project's series, offered for saving.
import { project } from '../model/project.js';
import { createLCDZoneH, getHeaderName } from '../header/createLCDZone.js';
import { offerTextFile } from './fileOffer.js';

export function headerFileText() {
  return createLCDZoneH(project.series, project.imageList, (pathId) => project.table.searchCellbyUUID(pathId));
}

export function generateHeaderFile() {
  offerTextFile(headerFileText(), getHeaderName(project.series));
}
