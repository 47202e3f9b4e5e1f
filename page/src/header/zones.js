// What a header is made of: the digit zones and the symbol paths of a project's icon list.
// Pure: works on plain icon records ({ type, segNum, pathList: [{ uuid, symbol }], zone }).

import { isDigitKind } from '../struct/Icon.js';

export const KIND_SEVEN = 'IconSeven';
export const KIND_FOURTEEN = 'IconFourteen';

// Zones in order of first appearance of their group name; members are the seven- and
// fourteen-segment digits with that name, in list order. The first member gives the segment
// count and kind. A group name on any other icon is ignored (only a file can put one there): the
// header has tables for digits only.
export function buildZoneList(imageList) {
  const zones = new Map();
  for (const icon of imageList) {
    const name = icon.zone;
    if (typeof name !== 'string' || name === '' || !isDigitKind(icon.type)) continue;
    if (!zones.has(name)) zones.set(name, []);
    zones.get(name).push(icon);
  }
  return Array.from(zones, ([name, members]) => ({
    name,
    members,
    digitCount: members.length,
    segmentCount: members[0].segNum,
    kind: members[0].type,
  }));
}

// Paths of every icon that is not a digit, in list and path order, that have a cell.
// `cellOf(pathId)` gives the path's cell ({ com, seg }) or null.
export function buildSymbolSet(imageList, cellOf) {
  const symbols = [];
  for (const icon of imageList) {
    if (isDigitKind(icon.type)) continue;
    for (const path of icon.pathList) {
      const cell = cellOf(path.uuid);
      if (cell) symbols.push({ symbol: path.symbol, com: cell.com, seg: cell.seg });
    }
  }
  return symbols;
}
