// The canvas's drawings of the project's icons: one fabric group per icon index (a hidden empty
// group for a placeholder), one fabric path per path id. The project holds no drawings; this map
// follows it (`syncIcon` after a change of an icon, `drawAllIcons` for a whole project).
import { fabric } from 'fabric';
import { project } from './projectState.js';
import { isEmptyIcon, COLOR_NEW_PATH } from '../struct/Icon.js';
import { getCanvas } from './canvas.js';
import { recolourIconByAssignment } from './colouring.js';
import { followProject } from './following.js';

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

// Icon index → group; path id → path drawing.
const groups = new Map();
const pathDrawings = new Map();
// What a new group is wired to (view/iconEvents.js), set once at start.
let wireGroup = () => {};

export function setGroupWiring(wire) {
  wireGroup = wire;
}

export function groupOf(index) {
  return groups.get(index) || null;
}

export function drawingOfPath(pathId) {
  return pathDrawings.get(pathId) || null;
}

// The index of the icon a group draws, or null for anything else on the canvas.
export function iconIndexOfGroup(object) {
  return object && Number.isInteger(object.zelIconIndex) ? object.zelIconIndex : null;
}

function pathDrawing(path) {
  const drawing = new fabric.Path(path.geometry, {
    fill: COLOR_NEW_PATH,
    stroke: null,
    strokeWidth: 0,
    // Picking follows the outline, not the bounding box: segments of a digit overlap in boxes.
    perPixelTargetFind: true,
    objectCaching: false,
  });
  drawing.zelPathIndex = path.pathListIndex;
  pathDrawings.set(path.uuid, drawing);
  return drawing;
}

// The group's place and scale as the icon records them: a recorded size sets the scale, else the
// kind's scale.
function placeGroup(group, icon) {
  const sized = icon.width !== undefined && group.width > 0 && group.height > 0;
  group.set({
    left: icon.left,
    top: icon.top,
    scaleX: sized ? icon.width / group.width : icon.scale,
    scaleY: sized ? icon.height / group.height : icon.scale,
  });
  group.setCoords();
}

function buildGroup(icon, index) {
  let group;
  if (isEmptyIcon(icon)) {
    group = new fabric.Group([], { selectable: false, evented: false, visible: false });
  } else {
    group = new fabric.Group(icon.pathList.map(pathDrawing), { ...GROUP_LOOK });
    group.setControlsVisibility({ mtr: false });
    placeGroup(group, icon);
  }
  group.zelIconIndex = index;
  group.zelKind = icon.type + '\n' + icon.dataUrl;
  // The icon record the group draws now (records are replaced on undo).
  Object.defineProperty(group, 'icon', { get: () => project.imageList[index], configurable: true });
  if (!isEmptyIcon(icon)) wireGroup(group, index);
  return group;
}

function dropPathsOf(index) {
  const prefix = 'Dig_' + (index + 1) + '_';
  for (const id of Array.from(pathDrawings.keys())) {
    if (id.startsWith(prefix)) pathDrawings.delete(id);
  }
}

// Brings the drawing of icon `index` in line with the project: made, remade (another kind, or a
// placeholder), moved and scaled, or taken away (no icon there any more). Returns whether the
// group was made anew (its paths then have the new-path colour).
export function syncIcon(index) {
  const canvas = getCanvas();
  const icon = project.imageList[index];
  const group = groups.get(index);
  if (!icon) {
    if (group) {
      if (canvas.getActiveObject() === group) canvas.discardActiveObject();
      canvas.remove(group);
      groups.delete(index);
      dropPathsOf(index);
    }
    return false;
  }
  if (group && group.zelKind === icon.type + '\n' + icon.dataUrl) {
    if (!isEmptyIcon(icon)) placeGroup(group, icon);
    return false;
  }
  const layer = group ? canvas.getObjects().indexOf(group) : -1;
  if (group) {
    if (canvas.getActiveObject() === group) canvas.discardActiveObject();
    canvas.remove(group);
    dropPathsOf(index);
  }
  const made = buildGroup(icon, index);
  groups.set(index, made);
  if (layer >= 0) canvas.insertAt(made, layer);
  else canvas.add(made);
  return true;
}

// Forgets every drawing and draws every icon of the project anew (a cleared canvas).
export function drawAllIcons() {
  groups.clear();
  pathDrawings.clear();
  project.imageList.forEach((_, index) => syncIcon(index));
}

// Every icon's group, in icon order, placeholders left out.
export function iconGroups() {
  return project.imageList.map((icon, index) => (isEmptyIcon(icon) ? null : groups.get(index))).filter(Boolean);
}

// What a project file records of an icon's drawing: the toolkit's own description of the group
// and of each path, and whether it is the canvas's selection.
export function describeDrawing(icon) {
  const group = groups.get(icon.imageListIndex);
  return {
    paths: icon.pathList.map((path) => drawingOfPath(path.uuid).toObject()),
    group: group ? group.toObject() : null,
    selected: Boolean(group) && getCanvas().getActiveObject() === group,
  };
}

// Icons answer the mouse and can be selected in Create Mode only, alone or by a rubber band;
// grid lines never can.
export function setIconsInteractive(interactive) {
  for (const group of iconGroups()) group.set({ selectable: interactive, evented: interactive });
  getCanvas().selection = interactive;
}

// The icons of a report are drawn as the project has them; icons drawn anew take the colours of
// their assignments (all paths do when the table changed too).
followProject('draw', (report) => {
  if (!report.icons) return;
  for (const index of report.icons) {
    if (syncIcon(index) && !report.table) recolourIconByAssignment(project.imageList[index]);
  }
});
