// The project toolbar's file buttons: save, save as, load, generate header, import pin
// configuration; and the export of the glass's picture beside the wiring's view.
import $ from './jquery-global.js';
import { saveProject } from './projectSave.js';
import { onLoadProjectClick, loadProject } from './projectLoad.js';
import { generateHeaderFile } from './headerButton.js';
import { loadPinconfig } from './pinConfig.js';
import { exportPicture } from './glassExport.js';
import { MSG_FILE_UNREADABLE } from '../model/messages.js';
import { noteProjectChange } from './hostWindow.js';

export function attachFileButtons() {
  $('#imgSaveProject').on('click', () => saveProject());
  $('#imgSaveProjectAs').on('click', () => saveProject({ saveAs: true }));
  $('#imgLoadProject').on('click', () => onLoadProjectClick());
  $('#loadProject').on('change', loadProject);
  $('#imgGenerateHeaderFile').on('click', () => generateHeaderFile());
  $('#imgExportPicture').on('click', () => exportPicture());
  $('#loadPinconfig').on('change', (event) => {
    loadPinconfig(event).catch(() => window.alert(MSG_FILE_UNREADABLE)).finally(noteProjectChange);
  });
}
