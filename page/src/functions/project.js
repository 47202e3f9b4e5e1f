// The project as a whole: starting a new one.
import $ from '../jquery-global.js';
import { project, editor, clearSelection } from '../state.js';
import { canvasCreate } from './canvas.js';
import { removeLoadedSvgPictures, clearMarkedPicture } from './icons.js';
import { rebuildTables } from './segmentTable.js';
import { clearInfoPanel } from './infoPanel.js';
import { MSG_CONFIRM_NEW_PROJECT } from './messages.js';

export const DEFAULT_PROJECT_NAME = 'Project Name';

// New project, after the user agrees. The chip selection, canvas size inputs, mode, "Show grid"
// and the clipboard keep their values. Returns whether the user agreed.
export function resetAll() {
  if (!window.confirm(MSG_CONFIRM_NEW_PROJECT)) return false;
  editor.selectedThumbnail = null;
  editor.dragOffset = null;
  clearMarkedPicture();
  clearSelection();
  project.imageList = [];
  project.uploadImageList = [];
  removeLoadedSvgPictures();
  project.lastRegisterText = null;
  project.pinConfigText = null;
  $('#projectName').text(DEFAULT_PROJECT_NAME);
  canvasCreate();
  clearInfoPanel();
  rebuildTables();
  return true;
}
