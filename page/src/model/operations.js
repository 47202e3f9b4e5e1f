// The named operations that change a project. Each one says which parts of the project it touches
// (`touches(project, args)`, before it runs) and changes only those (`run(project, args)`; false:
// nothing to do). The parts are the report the page follows and what undo puts back:
//   icons          indices of imageList entries (an index past the end: an icon added there)
//   table          the segment table
//   uploads        the loaded SVG files
//   projectName, chips (series, part, partLabel), canvasSize, conversion, pinConfigText
// `merge(args)` names a run of operations that count as one step (typing into one field).
// Pure: no browser library.
import { createIcon, createEmptyIcon, isEmptyIcon, copyIcon } from '../struct/Icon.js';
import { iconPlacement } from './iconPlacement.js';
import { applyPinConfig } from './pinConfig.js';

function iconAt(project, index) {
  const icon = project.imageList[index];
  return icon && !isEmptyIcon(icon) ? icon : null;
}

// Sets the members of an icon's place and size from `placement` (iconPlacement), dropping a
// recorded size that `placement` has not.
function place(icon, placement) {
  icon.top = placement.top;
  icon.left = placement.left;
  if (placement.width !== undefined) {
    icon.width = placement.width;
    icon.height = placement.height;
  }
}

export const OPERATIONS = Object.freeze({
  // A new icon of `kind` at the end of the list, at `top`, `left` with an optional drawn size.
  addIcon: {
    touches: (project) => ({ icons: [project.imageList.length] }),
    run(project, { kind, top, left, width, height, zone = '' }) {
      const icon = createIcon(kind, project.imageList.length);
      place(icon, iconPlacement({ top, left, width, height }));
      icon.dataUrl = kind.dataUrl;
      icon.zone = zone;
      project.imageList.push(icon);
    },
  },
  moveIcon: {
    touches: (project, { index }) => ({ icons: [index] }),
    run(project, { index, top, left }) {
      const icon = iconAt(project, index);
      if (!icon || (icon.top === top && icon.left === left)) return false;
      icon.top = top;
      icon.left = left;
    },
  },
  // A resize from the left or top handles moves the corner too, so the place comes with it.
  resizeIcon: {
    touches: (project, { index }) => ({ icons: [index] }),
    run(project, { index, top, left, width, height }) {
      const icon = iconAt(project, index);
      if (!icon) return false;
      if ([icon.top, icon.left, icon.width, icon.height].join() === [top, left, width, height].join()) return false;
      Object.assign(icon, { top, left, width, height });
    },
  },
  // Several new icons at the end of the list, in order (a paste): each { kind, top, left, width,
  // height, zone } as for addIcon.
  addIcons: {
    touches: (project, { icons }) => ({ icons: icons.map((_, k) => project.imageList.length + k) }),
    run(project, { icons }) {
      if (icons.length === 0) return false;
      for (const args of icons) OPERATIONS.addIcon.run(project, args);
    },
  },
  // Several icons moved together: `moves` [{ index, top, left }].
  moveIcons: {
    touches: (project, { moves }) => ({ icons: moves.map((move) => move.index) }),
    run(project, { moves }) {
      let moved = false;
      for (const move of moves) moved = OPERATIONS.moveIcon.run(project, move) !== false || moved;
      return moved;
    },
  },
  // Several icons deleted together, as by deleteIcon.
  deleteIcons: {
    touches: (project, { indices }) => ({ icons: indices.slice(), table: true }),
    run(project, { indices }) {
      let deleted = false;
      for (const index of indices) deleted = OPERATIONS.deleteIcon.run(project, { index }) !== false || deleted;
      return deleted;
    },
  },
  // A deleted icon leaves a placeholder at its index, so later icons keep their ids.
  deleteIcon: {
    touches: (project, { index }) => ({ icons: [index], table: true }),
    run(project, { index }) {
      const icon = iconAt(project, index);
      if (!icon) return false;
      project.table.removeIcon(icon.uuid);
      project.imageList[index] = createEmptyIcon(index);
    },
  },
  // The path leaves whichever cell held it.
  assignPath: {
    touches: () => ({ table: true }),
    run(project, { pathId, com, seg }) {
      if (!project.table.hasCell(com, seg)) return false;
      project.table.assign(pathId, com, seg);
    },
  },
  swapCells: {
    touches: () => ({ table: true }),
    run(project, { first, second }) {
      if (project.table.cellText(first.com, first.seg) === project.table.cellText(second.com, second.seg)) return false;
      project.table.swap(first, second);
    },
  },
  clearCell: {
    touches: () => ({ table: true }),
    run(project, { com, seg }) {
      if (!project.table.hasCell(com, seg) || project.table.cellText(com, seg) === '') return false;
      project.table.setCellText(com, seg, '');
    },
  },
  renameProject: {
    touches: () => ({ projectName: true }),
    run(project, { name }) {
      if (project.projectName === name) return false;
      project.projectName = name;
    },
  },
  renameGroup: {
    touches: (project, { index }) => ({ icons: [index] }),
    merge: ({ index }) => 'group ' + index,
    run(project, { index, zone }) {
      const icon = iconAt(project, index);
      if (!icon || icon.zone === zone) return false;
      icon.zone = zone;
    },
  },
  renameSymbol: {
    touches: (project, { index }) => ({ icons: [index] }),
    merge: ({ index, pathIndex }) => 'symbol ' + index + ' ' + pathIndex,
    run(project, { index, pathIndex, symbol }) {
      const path = iconAt(project, index)?.pathList[pathIndex];
      if (!path || path.symbol === symbol) return false;
      path.symbol = symbol;
    },
  },
  // `part`: one of the series' parts (chips.js); the label shows it.
  choosePart: {
    touches: () => ({ chips: true }),
    run(project, { part }) {
      if (project.part === part && project.partLabel === part.pid) return false;
      project.part = part;
      project.partLabel = part.pid;
    },
  },
  setCanvasSize: {
    touches: () => ({ canvasSize: true }),
    merge: () => 'canvas size',
    run(project, { width, height }) {
      if (project.canvasSize.width === width && project.canvasSize.height === height) return false;
      project.canvasSize = { width, height };
    },
  },
  // `entry`: the COM lines' entries first, then the SEG lines'; `value` the input's text or null.
  setConversion: {
    touches: () => ({ conversion: true }),
    merge: ({ entry }) => 'conversion ' + entry,
    run(project, { entry, value }) {
      if (project.conversion[entry] === value) return false;
      project.conversion[entry] = value;
    },
  },
  addSvg: {
    touches: () => ({ uploads: true }),
    run(project, { upload }) {
      project.uploadImageList.push(upload);
    },
  },
  // Every icon drawn from the SVG goes with it.
  removeSvg: {
    touches: (project, { dataURL }) => ({
      uploads: true,
      table: true,
      icons: project.imageList.filter((icon) => icon.dataUrl === dataURL).map((icon) => icon.imageListIndex),
    }),
    run(project, { dataURL }) {
      for (const icon of project.imageList.slice()) {
        if (icon.dataUrl !== dataURL) continue;
        project.table.removeIcon(icon.uuid);
        project.imageList[icon.imageListIndex] = createEmptyIcon(icon.imageListIndex);
      }
      project.uploadImageList = project.uploadImageList.filter((upload) => upload.dataURL !== dataURL);
    },
  },
  // A pin configuration the user imports: its pins replace the headers' earlier ones. `part`: the
  // series' part it names, selected with it (null: the part list stays as it is).
  importPinConfig: {
    touches: () => ({ pinConfigText: true, table: true, chips: true }),
    run(project, { text, part = null }) {
      project.table.clearPins();
      if (part !== null) project.part = part;
      applyPinConfig(project, text);
    },
  },
  // Wiring from the glass's pin table (glassWiring.js): each wire's paths go to its cell.
  wireGlass: {
    touches: () => ({ table: true }),
    run(project, { wires }) {
      const before = project.table.copy();
      for (const { com, seg, pathIds } of wires) {
        if (!project.table.hasCell(com, seg)) continue;
        for (const pathId of pathIds) project.table.assign(pathId, com, seg);
      }
      if (project.table.rows.every((row, r) => row.every((text, c) => text === before.rows[r][c]))) return false;
    },
  },
});

// What of `project` the parts `touched` hold now, copied so that later changes leave it alone.
export function takeParts(project, touched) {
  const parts = {};
  if (touched.icons) {
    parts.icons = touched.icons.map((index) => (index < project.imageList.length ? copyIcon(project.imageList[index]) : null));
  }
  if (touched.table) parts.table = project.table.copy();
  if (touched.uploads) parts.uploads = project.uploadImageList.slice();
  if (touched.projectName) parts.projectName = project.projectName;
  if (touched.chips) parts.chips = { series: project.series, part: project.part, partLabel: project.partLabel };
  if (touched.canvasSize) parts.canvasSize = { ...project.canvasSize };
  if (touched.conversion) parts.conversion = project.conversion.slice();
  if (touched.pinConfigText) parts.pinConfigText = project.pinConfigText;
  return parts;
}

// Puts parts taken by takeParts back into `project`. An icon that was not there yet goes again.
export function putParts(project, touched, parts) {
  if (touched.icons) {
    const order = touched.icons.map((index, k) => [index, parts.icons[k]]).sort((a, b) => b[0] - a[0]);
    for (const [index, icon] of order) {
      if (icon === null) project.imageList.length = Math.min(project.imageList.length, index);
      else project.imageList[index] = copyIcon(icon);
    }
  }
  if (touched.table) project.table = parts.table.copy();
  if (touched.uploads) project.uploadImageList = parts.uploads.slice();
  if (touched.projectName) project.projectName = parts.projectName;
  if (touched.chips) Object.assign(project, parts.chips);
  if (touched.canvasSize) project.canvasSize = { ...parts.canvasSize };
  if (touched.conversion) project.conversion = parts.conversion.slice();
  if (touched.pinConfigText) project.pinConfigText = parts.pinConfigText;
}
