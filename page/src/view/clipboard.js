// Copy, paste and duplicate: the icons the canvas has selected go to the clipboard with their
// kinds, places, drawn sizes and group names; a paste makes new icons of them, with their own ids
// and no wiring (a COM and SEG light one segment), and selects them. A paste lands beside the
// copied icons (to their right, or below them where the canvas ends; each further paste beside
// the one before), or, from the keyboard with the pointer over the canvas, at the pointer.
import { project, perform } from './projectState.js';
import { editorStore } from './editorState.js';
import { getCanvas, renderCanvas, designWidth, designHeight } from './canvas.js';
import { groupOf } from './canvasObjects.js';
import { canvasSelectedIndices, selectIcons } from './selection.js';
import { kindOfPicture } from '../struct/Icon.js';
import { iconRefusal, iconPlace } from '../model/limits.js';
import { unionRectangle } from '../model/glass/iconGeometry.js';

// Pixels between the copied icons and a paste beside them.
export const PASTE_GAP = 10;

// Where the pointer is on the canvas (design pixels), or null when it is elsewhere.
let pointer = null;

export function bindPastePointer() {
  const canvas = getCanvas();
  canvas.on('mouse:move', (event) => { pointer = canvas.getPointer(event.e); });
  canvas.on('mouse:out', () => { pointer = null; });
}

export function pointerOnCanvas() {
  return pointer;
}

// The clipboard takes the selected icons ({ icons, box, pastes }), or nothing when none is
// selected.
export function copyIcons() {
  const indices = canvasSelectedIndices();
  if (indices.length === 0) {
    editorStore.act('emptyClipboard');
    return;
  }
  const icons = indices.map((index) => {
    const { type, dataUrl, top, left, width, height, zone } = project.imageList[index];
    return { type, dataUrl, top, left, width, height, zone };
  });
  editorStore.act('copyIcons', { icons, box: unionRectangle(indices.map(iconBox)) });
}

// Where an icon lies, from its record (a group selected with others holds a place relative to
// them) and its drawn size.
function iconBox(index) {
  const icon = project.imageList[index];
  const group = groupOf(index);
  return { left: icon.left, top: icon.top, right: icon.left + group.getScaledWidth(), bottom: icon.top + group.getScaledHeight() };
}

// How far the n-th paste beside the box goes: to the right, else below, else a step down and right.
function besideOffset(box, n) {
  const right = { dx: (box.right - box.left + PASTE_GAP) * n, dy: 0 };
  if (box.right + right.dx <= designWidth()) return right;
  const below = { dx: 0, dy: (box.bottom - box.top + PASTE_GAP) * n };
  if (box.bottom + below.dy <= designHeight()) return below;
  return { dx: PASTE_GAP * n, dy: PASTE_GAP * n };
}

// New icons of the clipboard's, `at` a point of the canvas (their top-left corner there), else
// beside the copied ones; returns their indices. Icons of a loaded SVG deleted since are left
// out; a project without room for them all gets none of them, and the user is told.
export function pasteIcons({ at = null } = {}) {
  let clip = editorStore.state.clipboard;
  if (!clip) return [];
  const copies = clip.icons
    .map((icon) => ({ icon, kind: kindOfPicture(icon.dataUrl, project.uploadImageList) }))
    .filter(({ kind }) => kind);
  if (copies.length === 0) return [];
  const list = project.imageList.slice();
  for (const { kind } of copies) {
    const refusal = iconRefusal(list, kind);
    if (refusal !== null) {
      window.alert(refusal);
      return [];
    }
    list.push({ pathList: kind.paths });
  }
  let offset;
  if (at) {
    offset = { dx: at.x - clip.box.left, dy: at.y - clip.box.top };
  } else {
    editorStore.act('notePaste');
    clip = editorStore.state.clipboard;
    offset = besideOffset(clip.box, clip.pastes);
  }
  const first = project.imageList.length;
  perform('addIcons', {
    icons: copies.map(({ icon, kind }) => ({
      kind,
      top: iconPlace(icon.top + offset.dy),
      left: iconPlace(icon.left + offset.dx),
      width: icon.width,
      height: icon.height,
      zone: icon.zone,
    })),
  });
  const indices = copies.map((_, k) => first + k);
  selectIcons(indices);
  renderCanvas();
  return indices;
}

// Ctrl+D: the selected icons copied and pasted beside them at once.
export function duplicateIcons() {
  copyIcons();
  return pasteIcons();
}
