// The information panel under the canvas: the selected icon, its picked path and that path's
// cell. Every value goes in as text.
import $ from './jquery-global.js';
import { project } from './projectState.js';
import { isDigitKind } from '../struct/Icon.js';
import { getPathAddress, getPathRegBit } from '../model/memoryMap.js';
import { getConvertedCom, getConvertedSeg } from './dataTable.js';

const VALUE_IDS = [
  'info_icon_uuid', 'info_path_uuid', 'info_com_mcu', 'info_seg_mcu', 'info_com_lcd', 'info_seg_lcd',
  'info_address', 'info_bit', 'info_coorTopLeft', 'info_coorTopRight', 'info_coorBottomLeft',
  'info_coorBottomRight',
];
const CELL_VALUE_IDS = ['info_com_mcu', 'info_seg_mcu', 'info_com_lcd', 'info_seg_lcd', 'info_address', 'info_bit'];

function show(id, text) {
  document.getElementById(id).textContent = text;
}

// Every value emptied (texts and inputs) and both name fields hidden.
export function clearInfoPanel() {
  VALUE_IDS.forEach((id) => show(id, ''));
  $('#info_zoneName, #info_symbolName').val('');
  $('#info_zoneName_text, #info_symbolName_text').addClass('hide');
}

// The drawn corners: left and top rounded, width and height the rounded drawn size.
export function iconCorners(group) {
  const left = Math.round(group.left);
  const top = Math.round(group.top);
  const width = Math.round(group.getScaledWidth());
  const height = Math.round(group.getScaledHeight());
  return { left, top, right: left + width, bottom: top + height };
}

export function showCorners(group) {
  const c = iconCorners(group);
  show('info_coorTopLeft', `[${c.left}, ${c.top}]`);
  show('info_coorTopRight', `[${c.right}, ${c.top}]`);
  show('info_coorBottomLeft', `[${c.left}, ${c.bottom}]`);
  show('info_coorBottomRight', `[${c.right}, ${c.bottom}]`);
}

// The selected icon (its record and its group): its id, corners and the name field of its kind.
export function showIconInfo(icon, group) {
  show('info_icon_uuid', icon.uuid);
  showCorners(group);
  $('#info_zoneName').val(icon.zone);
  const digit = isDigitKind(icon.type);
  $('#info_zoneName_text').toggleClass('hide', !digit);
  $('#info_symbolName_text').toggleClass('hide', digit);
}

function numberText(value) {
  return value === null || value === undefined || value === 'null' ? '' : String(value);
}

// Address, bit, MCU and LCD lines of a data cell ({ com, seg }); all empty without a cell.
export function showCellInfo(place) {
  if (!place) {
    CELL_VALUE_IDS.forEach((id) => show(id, ''));
    return;
  }
  const { com, seg } = place;
  show('info_com_mcu', numberText(com));
  show('info_seg_mcu', numberText(seg));
  show('info_com_lcd', numberText(getConvertedCom(com)));
  show('info_seg_lcd', numberText(getConvertedSeg(seg)));
  show('info_address', getPathAddress(seg, project.series));
  show('info_bit', getPathRegBit(com, seg));
}

export function showPathInfo(path, place) {
  show('info_path_uuid', path.uuidSuffix);
  $('#info_symbolName').val(path.symbol);
  showCellInfo(place);
}
