// Icon and path ids, and turning a cell line back into model positions.
// Pure: no browser library, so Node can test it.

export const ICON_ID_PREFIX = 'Dig_';

// "Dig_" and the icon index plus 1.
export function iconUuid(iconIndex) {
  return ICON_ID_PREFIX + (iconIndex + 1);
}

// The character whose code is 65 + path index: "A".."Z", then "[", "\", "]", "^", "_", "`",
// "a" and onwards, so a 40-path dot matrix ends in "h".
export function uuidSuffix(pathListIndex) {
  return String.fromCharCode(65 + pathListIndex);
}

export function pathUuid(iconIndex, pathListIndex) {
  return iconUuid(iconIndex) + '_' + uuidSuffix(pathListIndex);
}

// The text every path id of one icon begins with; used to find the cells of an icon.
export function iconPathPrefix(iconId) {
  return iconId + '_';
}

// One line of a data cell → { iconIndex, pathIndex }, or null when the line is no path id.
// The path part is the last character only: "_" is itself the 31st path's suffix, so the id is
// never split at its last "_".
export function parsePathId(id) {
  const first = id.indexOf('_');
  const second = first < 0 ? -1 : id.indexOf('_', first + 1);
  if (second < 0 || second >= id.length - 1) return null;
  const number = id.slice(first + 1, second);
  if (!/^\d+$/.test(number)) return null;
  return {
    iconIndex: parseInt(number, 10) - 1,
    pathIndex: id.charCodeAt(id.length - 1) - 65,
  };
}

// Symbol of a path: empty for the digit kinds; else the kind's base name, "_", icon index + 1.
export function pathSymbol(symbolBase, iconIndex) {
  if (!symbolBase) return '';
  return symbolBase + '_' + (iconIndex + 1);
}

// The path of `imageList` a cell line names, or null when the line names nothing that exists.
export function pathOfCellLine(imageList, line) {
  const position = parsePathId(line);
  if (!position) return null;
  const icon = imageList[position.iconIndex];
  return (icon && icon.pathList[position.pathIndex]) || null;
}
