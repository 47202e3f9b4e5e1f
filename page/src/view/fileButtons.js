// The project toolbar's file buttons: save, load, generate header, import pin configuration.
import $ from './jquery-global.js';
import { saveProject } from './projectSave.js';
import { onLoadProjectClick, loadProject } from './projectLoad.js';
import { generateHeaderFile } from './headerButton.js';
import { loadPinconfig } from './pinConfig.js';
import { MSG_FILE_UNREADABLE } from '../model/messages.js';
import { noteProjectChange } from './hostWindow.js';

export function attachFileButtons() {
  $('#imgSaveProject').on('click', saveProject);
  $('#imgLoadProject').on('click', onLoadProjectClick);
  $('#loadProject').on('change', loadProject);
  $('#imgGenerateHeaderFile').on('click', generateHeaderFile);
  $('#loadPinconfig').on('change', (event) => {
    loadPinconfig(event).catch(() => window.alert(MSG_FILE_UNREADABLE)).finally(noteProjectChange);
  });
}
