// Reading the glass: a project and the display memory (the host's register text) → what the
// glass shows. Every seven- and fourteen-segment digit reads as a character (digitReading.js),
// every other path as its symbol, on or off.
//
// The digits read per zone, in the zone's member order; a digit without a group name reads as a
// zone of its own, named after its icon ("Dig_5"). Zones and the other icons come in reading
// order (readingOrder.js), an icon's symbols in path order. A path lights exactly as the
// emulator view lights it: when the bit of a cell that lists it is set.
// Pure: no browser library. Everything that depends on the project alone is worked out once, so
// that a register text costs only its bits.
import { buildZoneList } from '../../header/zones.js';
import { isDigitKind, isEmptyIcon } from '../../struct/Icon.js';
import { cellPathIds } from '../cellText.js';
import { pathOfCellLine } from '../ids.js';
import { segmentBit } from '../memoryMap.js';
import { splitRegisterWords, readRegisterWord } from '../emulator/registerWords.js';
import { glassGeometry, unionRectangle } from './iconGeometry.js';
import { digitTable, readDigit } from './digitReading.js';
import { readingOrder } from './readingOrder.js';

export const ZONE = 'zone';
export const SYMBOL = 'symbol';
// Zone texts joined into the text of all zones.
export const ZONE_SEPARATOR = ' ';

// Path → the display-memory bits ({ word, bit }) of the cells that list it.
function pathBits(project) {
  const bits = new Map();
  for (const { com, seg, text } of project.table.dataCells()) {
    for (const id of cellPathIds(text)) {
      const path = pathOfCellLine(project.imageList, id);
      if (path === null) continue;
      if (!bits.has(path)) bits.set(path, []);
      bits.get(path).push(segmentBit(com, seg));
    }
  }
  return bits;
}

// The zones and the symbol icons, each { type, name(s), extent, ... }, before ordering.
function glassItems(project, geometry, bits) {
  const bitsOf = (path) => bits.get(path) ?? [];
  const digit = (icon) => ({ table: digitTable(icon.type), segments: icon.pathList.map(bitsOf) });
  const zones = buildZoneList(project.imageList).map((zone) => ({ name: zone.name, members: zone.members }));
  const grouped = new Set(zones.flatMap((zone) => zone.members));
  const items = [];
  for (const icon of project.imageList) {
    if (isEmptyIcon(icon) || icon.pathList.length === 0) continue;
    if (isDigitKind(icon.type)) {
      if (!grouped.has(icon)) zones.push({ name: icon.uuid, members: [icon] });
    } else {
      items.push({
        type: SYMBOL,
        extent: geometry[icon.imageListIndex].extent,
        symbols: icon.pathList.map((path) => ({ name: path.symbol, bits: bitsOf(path) })),
      });
    }
  }
  for (const zone of zones) {
    items.push({
      type: ZONE,
      name: zone.name,
      extent: unionRectangle(zone.members.map((icon) => geometry[icon.imageListIndex].extent)),
      digits: zone.members.map(digit),
    });
  }
  return items;
}

// The 32-bit values of a register text's words; a word that is no word reads as all off.
function wordValues(registerText) {
  return splitRegisterWords(registerText).map((word) => readRegisterWord(word) ?? 0);
}

function isLit(values, bits) {
  for (const { word, bit } of bits) {
    if (((values[word] ?? 0) >>> bit) & 1) return true;
  }
  return false;
}

// The reader of `project` (model/project.js members), its paths read by `outlineOf`
// (iconGeometry.js):
//   geometry      per icon, where it lies (iconGeometry.js)
//   read(text)    the state of the glass for a register text:
//                 { items, lit } where items, in reading order, are
//                 { type: 'zone', name, text } and { type: 'symbol', name, on, assigned },
//                 and lit is the set of the ids of the lit paths
export function createGlassReader(project, outlineOf) {
  const geometry = glassGeometry(project.imageList, outlineOf);
  const bits = pathBits(project);
  const items = readingOrder(glassItems(project, geometry, bits));
  const litPaths = Array.from(bits.keys());

  function read(registerText) {
    const values = wordValues(registerText);
    const state = [];
    for (const item of items) {
      if (item.type === ZONE) {
        const text = item.digits.map(({ table, segments }) => {
          let pattern = 0;
          segments.forEach((segmentBits, n) => {
            if (isLit(values, segmentBits)) pattern |= 1 << n;
          });
          return readDigit(table, pattern);
        }).join('');
        state.push({ type: ZONE, name: item.name, text });
      } else {
        for (const { name, bits: symbolBits } of item.symbols) {
          state.push({ type: SYMBOL, name, on: isLit(values, symbolBits), assigned: symbolBits.length > 0 });
        }
      }
    }
    const lit = new Set(litPaths.filter((path) => isLit(values, bits.get(path))).map((path) => path.uuid));
    return { items: state, lit };
  }

  return { project, geometry, read };
}

// The text of the zone `name` in a state, or undefined when the glass has no such zone.
export function zoneText(state, name) {
  return state.items.find((item) => item.type === ZONE && item.name === name)?.text;
}

// The texts of all zones, in reading order, joined by one blank.
export function zonesText(state) {
  return state.items.filter((item) => item.type === ZONE).map((item) => item.text).join(ZONE_SEPARATOR);
}

// The symbol `name` of a state ({ on, assigned }), or undefined when the glass has none.
export function symbolState(state, name) {
  return state.items.find((item) => item.type === SYMBOL && item.name === name);
}
