// The C header for the firmware's LCD library: zone and symbol constants, the COM/SEG pairs of
// every digit, the character maps and the zone information table.
// Pure: the page's "Generate header file" button and the command line share it byte for byte.
import {
  LF, TAB, TEN_TABS, C0, C1, P14, P7, M0, M1, FOURTEEN_SEGMENT_MAP, SEVEN_SEGMENT_MAP,
} from './listing.js';
import { buildZoneList, buildSymbolSet, KIND_SEVEN, KIND_FOURTEEN } from './zones.js';
import ORCA from './orcaTemplate.js';
import WREN from './wrenTemplate.js';
import { isCIdentifier } from '../model/names.js';
import { msgHeaderNameNotC } from '../model/messages.js';

// A name that would make the header write something other than a C identifier. Every way into
// the project refuses such names already; the writer refuses them as well, so that nothing can
// reach the compiler through it.
export class HeaderNameError extends Error {}

export const ORCA_HEADER_NAME = 'lcdzone.h';
export const WREN_HEADER_NAME = 'LCDSubCommon.H';

function usesOrcaTemplate(seriesText) {
  return seriesText.includes('ORCA') || seriesText.includes('HERON');
}

function usesWrenTemplate(seriesText) {
  return !usesOrcaTemplate(seriesText) && seriesText.includes('WREN');
}

export function getHeaderName(seriesText) {
  return usesWrenTemplate(String(seriesText)) ? WREN_HEADER_NAME : ORCA_HEADER_NAME;
}

// `cellOf(pathId)` gives a path's cell ({ com, seg }) or null when the path is unassigned. Throws
// HeaderNameError when a group or symbol name is no C name.
export function createLCDZoneH(seriesText, imageList, cellOf) {
  const series = String(seriesText);
  if (usesOrcaTemplate(series)) return createORCALCDZoneH(imageList, cellOf);
  if (usesWrenTemplate(series)) return createWRENLCDZoneH(imageList, cellOf);
  return '';
}

export function createORCALCDZoneH(imageList, cellOf) {
  return fillTemplate(ORCA, imageList, cellOf);
}

export function createWRENLCDZoneH(imageList, cellOf) {
  return fillTemplate(WREN, imageList, cellOf);
}

// The identifiers names give the header, checked before anything is written (a zone's name
// goes into its other identifiers the same way as into its ZONE_ constant).
function checkNames(zones, symbols) {
  const identifiers = [
    ...zones.map((zone) => 'ZONE_' + zone.name + '_DIGIT'),
    ...symbols.map((symbol) => 'SYMBOL_' + symbol.symbol),
  ];
  const wrong = identifiers.find((identifier) => !isCIdentifier(identifier));
  if (wrong !== undefined) throw new HeaderNameError(msgHeaderNameNotC(JSON.stringify(wrong)));
}

function zoneLine(zone, number) {
  return '#define ZONE_' + zone.name + '_DIGIT' + TEN_TABS + number + LF;
}

function symbolLine({ symbol, com, seg }) {
  return '#define SYMBOL_' + symbol + TEN_TABS + '((' + seg + ')<<4 | (' + com + ')<<0)' + LF;
}

function countLines(zone) {
  return '#define ZONE_' + zone.name + '_DIG_CNT' + TEN_TABS + zone.digitCount + LF +
    '#define ZONE_' + zone.name + '_SEG_NUM' + TEN_TABS + zone.segmentCount + LF +
    LF;
}

// Every path of a member is written, also beyond the zone's segment count; an unassigned path
// writes NULL for both numbers.
function memberLine(icon, cellOf) {
  let pairs = '';
  for (const path of icon.pathList) {
    const cell = cellOf(path.uuid);
    const com = cell ? cell.com : 'NULL';
    const seg = cell ? cell.seg : 'NULL';
    pairs += TAB + TAB + '{' + com + ', ' + seg + '}, ';
  }
  return TAB + '{' + LF + pairs + LF + TAB + '},' + LF;
}

function rawBlock(zone, cellOf) {
  const z = zone.name;
  return LF +
    'static const char ac' + z + 'DigitRawData[ZONE_' + z + '_DIG_CNT][ZONE_' + z + '_SEG_NUM][2] =' + LF +
    '{' + LF +
    zone.members.map((icon) => memberLine(icon, cellOf)).join('') +
    '};';
}

function mapBlock(zone, map) {
  return LF + 'static const unsigned short au' + zone.name + 'DigitMap[] =' + LF + map;
}

function zoneInfoLine(zone) {
  const z = zone.name;
  return TAB + TAB + '{ZONE_' + z + '_DIG_CNT,' + TAB + TAB + TAB + 'ZONE_' + z + '_SEG_NUM,' +
    TAB + TAB + TAB + '(unsigned short *)au' + z + 'DigitMap,' +
    TAB + TAB + TAB + '(unsigned char *)ac' + z + 'DigitRawData},' + LF;
}

function fillTemplate(template, imageList, cellOf) {
  const zones = buildZoneList(imageList);
  const symbols = buildSymbolSet(imageList, cellOf);
  checkNames(zones, symbols);
  const fourteen = zones.filter((zone) => zone.kind === KIND_FOURTEEN);
  const seven = zones.filter((zone) => zone.kind === KIND_SEVEN);
  return template.H +
    template.S0 + zones.map(zoneLine).join('') + template.S1 + symbols.map(symbolLine).join('') + template.S2 +
    template.T +
    C0 + zones.map(countLines).join('') + C1 +
    P14 + fourteen.map((zone) => rawBlock(zone, cellOf)).join('') + LF +
    P7 + seven.map((zone) => rawBlock(zone, cellOf)).join('') + LF +
    M0 + fourteen.map((zone) => mapBlock(zone, FOURTEEN_SEGMENT_MAP)).join('') +
    M1 + seven.map((zone) => mapBlock(zone, SEVEN_SEGMENT_MAP)).join('') + LF +
    template.Z0 + zones.map(zoneInfoLine).join('') + template.Z1 +
    template.F;
}
