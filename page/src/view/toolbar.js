// The buttons of the page: their pictures and what the editing ones do.
import { project, perform } from './projectState.js';
import { editor } from './editor.js';
import { BUTTON_PICTURES } from './buttonPictures.js';
import { renderCanvas } from './canvas.js';
import { placeIcon } from './icons.js';
import { copyIcon as copyRecord } from '../struct/Icon.js';

// Sets every button picture and the logo (at start, and again on every project load).
export function setButtonPictures() {
  for (const [id, picture] of Object.entries(BUTTON_PICTURES)) {
    const element = document.getElementById(id);
    if (element) element.src = picture;
  }
}

// The clipboard takes (a copy of) the selected icon, or nothing when none is selected.
export function copyIcon() {
  editor.clipboard = editor.selectedIconIndex === null ? null : copyRecord(project.imageList[editor.selectedIconIndex]);
}

// A new icon of the copied kind and size at the top-left corner, with its own ids, default
// symbols and no assignments. The clipboard keeps its icon.
export function pasteIcon() {
  const copied = editor.clipboard;
  if (!copied || !copied.dataUrl) return null;
  const icon = placeIcon(copied.dataUrl, { top: 0, left: 0, width: copied.width, height: copied.height });
  renderCanvas();
  return icon;
}

// The picked icon is deleted (undo brings it back); right after an assignment none is picked.
export function deleteSelectedIcon() {
  if (editor.selectedIconIndex === null) return;
  perform('deleteIcon', { index: editor.selectedIconIndex });
  renderCanvas();
}
