// Creating icons on the canvas and removing them: the drawing side of the icon records.
import { fabric } from 'fabric';
import { project } from '../model/project.js';
import { iconPlacement } from '../model/iconPlacement.js';
import { iconRefusal } from '../model/limits.js';
import { createIcon, createEmptyIcon, kindOfPicture, isEmptyIcon } from '../struct/Icon.js';
import { getCanvas } from './canvas.js';
import { showTableTexts } from './table.js';
import { onIconSelected, onIconDeselected, onPathPressed } from './selection.js';
import { rememberPressedIcon, onIconMoved, onIconScaled } from './iconTransform.js';

const GROUP_LOOK = {
  cornerSize: 8,
  // The handles sit just outside the icon, so that pressing a path of a small selected icon
  // picks the path instead of starting a resize.
  padding: 5,
  hoverCursor: 'default',
  moveCursor: 'move',
  subTargetCheck: true,
  lockRotation: true,
  lockScalingFlip: true,
  originX: 'left',
  originY: 'top',
};

function pathDrawing(path) {
  const drawing = new fabric.Path(path.geometry, {
    fill: path.fill,
    stroke: null,
    strokeWidth: 0,
    // Picking follows the outline, not the bounding box: segments of a digit overlap in boxes.
    perPixelTargetFind: true,
    objectCaching: false,
  });
  drawing.zelPath = path;
  path.drawing = drawing;
  return drawing;
}

function placeholderDrawing() {
  return new fabric.Group([], { selectable: false, evented: false, visible: false });
}

// Creates one icon from a picture and appends it to the project; returns it, or null when the
// picture names no kind (e.g. the SVG it came from was deleted).
export function drawImg(dataUrl, top, left, width, height, zone) {
  const kind = kindOfPicture(dataUrl, project.uploadImageList);
  if (kind === undefined) return null;
  const refusal = iconRefusal(project.imageList, kind);
  if (refusal !== null) {
    window.alert(refusal);
    return null;
  }
  const icon = buildIcon(kind, project.imageList.length, { top, left, width, height, zone });
  getCanvas().add(icon.group);
  project.imageList.push(icon);
  return icon;
}

// An icon of `kind` (null: a placeholder) at `index` with its drawing, not yet on the canvas:
// the group's top and left, its drawn width and height (both, or no size) and the group name.
export function buildIcon(kind, index, { top, left, width, height, zone }) {
  if (kind === null) {
    const empty = createEmptyIcon(index);
    empty.group = placeholderDrawing();
    return empty;
  }
  const icon = createIcon(kind, index);
  const placement = iconPlacement({ top, left, width, height });
  const group = new fabric.Group(icon.pathList.map(pathDrawing), {
    ...GROUP_LOOK,
    top: placement.top,
    left: placement.left,
    scaleX: kind.scale,
    scaleY: kind.scale,
  });
  group.setControlsVisibility({ mtr: false });
  group.icon = icon;
  icon.group = group;
  icon.top = group.top;
  icon.left = group.left;
  if (placement.width !== undefined) {
    icon.width = placement.width;
    icon.height = placement.height;
    if (group.width > 0 && group.height > 0) {
      group.set({ scaleX: placement.width / group.width, scaleY: placement.height / group.height });
    }
  }
  group.setCoords();
  icon.dataUrl = kind.dataUrl;
  icon.zone = typeof zone === 'string' ? zone : '';
  attachIconEvents(icon);
  return icon;
}

function attachIconEvents(icon) {
  const group = icon.group;
  group.on('selected', () => onIconSelected(icon));
  group.on('deselected', () => onIconDeselected(icon));
  group.on('mousedown', (event) => {
    rememberPressedIcon(icon);
    const pressedPath = event.subTargets && event.subTargets.find((target) => target.zelPath);
    if (pressedPath) onPathPressed(icon, pressedPath.zelPath.pathListIndex);
  });
  group.on('moved', () => onIconMoved(icon));
  group.on('scaled', () => onIconScaled(icon));
}

// Replaces an icon by a placeholder at the same index and layer, and drops its assignments.
export function removeImage(icon) {
  const canvas = getCanvas();
  const index = icon.imageListIndex;
  if (project.imageList[index] !== icon) return;
  if (canvas.getActiveObject() === icon.group) canvas.discardActiveObject();
  const layer = canvas.getObjects().indexOf(icon.group);
  const empty = createEmptyIcon(index);
  empty.group = placeholderDrawing();
  if (layer >= 0) {
    canvas.remove(icon.group);
    canvas.insertAt(empty.group, layer);
  } else {
    canvas.add(empty.group);
  }
  project.table.removeIcon(icon.uuid);
  showTableTexts();
  project.imageList[index] = empty;
}

// Icons answer the mouse and can be selected in Create Mode only; grid lines never can.
export function setIconsInteractive(interactive) {
  for (const icon of project.imageList) {
    if (!icon.group || isEmptyIcon(icon)) continue;
    icon.group.set({ selectable: interactive, evented: interactive });
  }
}
