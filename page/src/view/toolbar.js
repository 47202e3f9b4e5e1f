// The buttons of the page: their pictures and what the editing ones do.
import { project } from '../model/project.js';
import { editor } from './editor.js';
import { BUTTON_PICTURES } from './buttonPictures.js';
import { drawImg, removeImage } from './drawImg.js';
import { renderCanvas } from './canvas.js';

// Sets every button picture and the logo (at start, and again on every project load).
export function setButtonPictures() {
  for (const [id, picture] of Object.entries(BUTTON_PICTURES)) {
    const element = document.getElementById(id);
    if (element) element.src = picture;
  }
}

// The clipboard takes the selected icon, or nothing when none is selected.
export function copyIcon() {
  editor.clipboard = editor.selectedIconIndex === null ? null : project.imageList[editor.selectedIconIndex];
}

// A new icon of the copied kind and size at the top-left corner, with its own ids, default
// symbols and no assignments. The clipboard keeps its icon.
export function pasteIcon() {
  const copied = editor.clipboard;
  if (!copied || !copied.dataUrl) return null;
  const icon = drawImg(copied.dataUrl, 0, 0, copied.width, copied.height, '');
  renderCanvas();
  return icon;
}

export function deleteSelectedIcon() {
  if (editor.selectedIconIndex === null) return;
  removeImage(project.imageList[editor.selectedIconIndex]);
  renderCanvas();
}
