// The icon library: the built-in pictures and those of loaded SVG files; dragging a picture onto
// the canvas places an icon, and so does a click on a picture and then one on the canvas;
// loading and deleting SVG files.
import { project, perform } from './projectState.js';
import { editorStore } from './editorState.js';
import { followProject } from './following.js';
import { BUILTIN_KINDS, findKindByDataUrl } from '../struct/icons/index.js';
import UploadImage from '../struct/UploadImage.js';
import { getCanvas, renderCanvas } from './canvas.js';
import { makeKeyButton } from './focusOrder.js';
import { kindOfPicture } from '../struct/Icon.js';
import { iconRefusal } from '../model/limits.js';
import { svgPathList, isDrawablePathData } from './svgFile.js';
import { readFileText, readFileDataUrl } from './fileRead.js';
import { lastExtension, nameWithoutExtension } from '../model/utils.js';
import { isCIdentifier, quotedName } from '../model/names.js';
import { LIMITS, megabytes } from '../model/limits.js';
import {
  MSG_WRONG_FILE_FORMAT, MSG_PICTURE_ALREADY_LOADED, MSG_CANNOT_REMOVE_DEFAULT_ICON,
  MSG_CONFIRM_REMOVE_SVG, msgSvgNameNotC, msgSvgTooLarge, msgSvgTooManyPaths,
} from '../model/messages.js';

function library() {
  return document.getElementById('imgset');
}

// Adds one picture at the end of the library; `title` is shown on hover, as text.
export function addLibraryPicture(dataUrl, title) {
  const picture = document.createElement('img');
  picture.className = 'libraryPicture';
  picture.src = dataUrl;
  picture.title = title;
  picture.alt = title;
  picture.draggable = true;
  picture.zelDataUrl = dataUrl;
  picture.addEventListener('mousedown', (event) => pressPicture(picture, event));
  // A click (or Enter) readies the picture: the next click on the canvas places it.
  picture.addEventListener('click', () => {
    editorStore.act('startPlacing', { dataUrl });
  });
  makeKeyButton(picture, title);
  picture.addEventListener('dragstart', (event) => {
    editorStore.act('startPictureDrag', { dataUrl });
    event.dataTransfer.effectAllowed = 'copy';
    event.dataTransfer.setData('application/x-zel-picture', '');
  });
  picture.addEventListener('dragend', () => {
    editorStore.act('endPictureDrag');
  });
  library().appendChild(picture);
  return picture;
}

function pressPicture(picture, event) {
  editorStore.act('pressPicture', { dataUrl: picture.zelDataUrl, offset: { x: event.offsetX, y: event.offsetY } });
}

// Empties the library and adds the 21 built-in pictures, in kind order; no picture is pressed.
export function initIconLibrary() {
  library().textContent = '';
  editorStore.act('releasePicture');
  for (const kind of BUILTIN_KINDS) addLibraryPicture(kind.dataUrl, kind.type);
}

// The built-in pictures, then those of the project's loaded SVG files.
export function showIconLibrary() {
  initIconLibrary();
  for (const svg of project.uploadImageList) addLibraryPicture(svg.dataURL, svg.name);
}

// The pressed picture wears the picked mark (`.selected`), the others none.
editorStore.subscribe(['pressedPicture'], (report, { pressedPicture }) => {
  for (const marked of library().querySelectorAll('.selected')) marked.classList.remove('selected');
  const pressed = Array.from(library().children).find((picture) => picture.zelDataUrl === pressedPicture);
  if (pressed) pressed.classList.add('selected');
});

// A library picture dropped on the canvas becomes an icon where the picture's pressed point
// was let go. The position is not checked against the canvas bounds.
export function dropImg(event) {
  const { draggedPicture, dragOffset } = editorStore.state;
  editorStore.act('endPictureDrag');
  if (!draggedPicture) return null;
  const pointer = getCanvas().getPointer(event);
  const offset = dragOffset || { x: 0, y: 0 };
  const icon = placeIcon(draggedPicture, { top: pointer.y - offset.y, left: pointer.x - offset.x });
  editorStore.act('stopPlacing');
  editorStore.act('releasePicture');
  renderCanvas();
  return icon;
}

// Places a new icon of the picture `dataUrl` at `top`, `left` (with a drawn `width` and `height`,
// or at its kind's scale); returns its record, or null when the picture names no kind (the SVG
// it came from was deleted) or the project has no room for it (the user is told).
export function placeIcon(dataUrl, { top, left, width, height }) {
  const kind = kindOfPicture(dataUrl, project.uploadImageList);
  if (!kind) return null;
  const refusal = iconRefusal(project.imageList, kind);
  if (refusal !== null) {
    window.alert(refusal);
    return null;
  }
  perform('addIcon', { kind, top, left, width, height });
  return project.imageList[project.imageList.length - 1];
}

// A click on the canvas's free space with a picture readied places it there (its top-left
// corner at the pointer); one placement per readied picture, and the picture's mark goes with it,
// so the library shows nothing readied any more.
export function placeReadiedPicture(event) {
  const dataUrl = editorStore.state.placingPicture;
  if (!dataUrl) return null;
  editorStore.act('stopPlacing');
  const pointer = getCanvas().getPointer(event);
  const icon = placeIcon(dataUrl, { top: pointer.y, left: pointer.x });
  editorStore.act('releasePicture');
  renderCanvas();
  return icon;
}

// Why an SVG file cannot be loaded, before it is read: its extension, its name (its icons'
// symbols are made from it) or its size; null when it can be read.
function svgFileRefusal(file, name) {
  if (lastExtension(file.name) !== 'svg') return MSG_WRONG_FILE_FORMAT;
  if (!isCIdentifier(name)) return msgSvgNameNotC(quotedName(name));
  if (file.size > LIMITS.svgFileBytes) return msgSvgTooLarge(megabytes(LIMITS.svgFileBytes));
  return null;
}

// Why an SVG file's outlines cannot make an icon, or null.
function svgPathsRefusal(pathList) {
  if (pathList === null || !pathList.every(isDrawablePathData)) return MSG_WRONG_FILE_FORMAT;
  if (pathList.length > LIMITS.svgPaths) return msgSvgTooManyPaths(pathList.length, LIMITS.svgPaths);
  return null;
}

// Loads an SVG file into the library. Refused files change nothing.
export async function handleSVGFile(file) {
  if (!file) return null;
  const name = nameWithoutExtension(file.name);
  const refusal = svgFileRefusal(file, name);
  if (refusal !== null) {
    window.alert(refusal);
    return null;
  }
  const dataURL = await readFileDataUrl(file);
  if (project.uploadImageList.some((upload) => upload.dataURL === dataURL)) {
    window.alert(MSG_PICTURE_ALREADY_LOADED);
    return null;
  }
  const pathList = svgPathList(await readFileText(file));
  const pathsRefusal = svgPathsRefusal(pathList);
  if (pathsRefusal !== null) {
    window.alert(pathsRefusal);
    return null;
  }
  const upload = new UploadImage(pathList, dataURL, name);
  perform('addSvg', { upload });
  return upload;
}

// Deletes the pressed loaded SVG with every icon made from it, after the user agrees.
export function removeSVG() {
  const dataUrl = editorStore.state.pressedPicture;
  if (!dataUrl) return;
  if (findKindByDataUrl(dataUrl)) {
    window.alert(MSG_CANNOT_REMOVE_DEFAULT_ICON);
    return;
  }
  if (!window.confirm(MSG_CONFIRM_REMOVE_SVG)) return;
  perform('removeSvg', { dataURL: dataUrl });
  editorStore.act('releasePicture');
  editorStore.act('stopPlacing');
  renderCanvas();
}

followProject('show', (report) => {
  if (report.uploads) showIconLibrary();
});
