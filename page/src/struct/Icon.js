// The records of one placed icon and its paths, as plain data: ids, symbols, kind, place and
// size. The canvas keeps its drawings apart (view/canvasObjects.js), keyed by these ids.
import { iconUuid, pathUuid, uuidSuffix, pathSymbol } from '../model/ids.js';
import { findKindByDataUrl } from './icons/index.js';

export const EMPTY_ICON_TYPE = 'EmptyIcon';
// Digit kinds: their paths carry no symbol, their icons a group name instead.
export const DIGIT_KINDS = Object.freeze(['IconSeven', 'IconFourteen']);
export const COLOR_NEW_PATH = '#D0D0D0';
export const UPLOAD_SCALE = 1;

export function isDigitKind(type) {
  return DIGIT_KINDS.includes(type);
}

// One segment of an icon, as plain data: its outline, its place in the icon, its id and symbol.
export function createIconPath(geometry, iconIndex, pathListIndex, symbol) {
  return {
    geometry,
    pathListIndex,
    uuid: pathUuid(iconIndex, pathListIndex),
    uuidSuffix: uuidSuffix(pathListIndex),
    symbol,
  };
}

// A kind as the icon factory needs it: { type, scale, symbolBases, paths, dataUrl }.
// A loaded SVG becomes such a kind: its name is the type, path k's base is name "_" k.
export function kindFromUploadImage(uploadImage) {
  return {
    type: uploadImage.name,
    scale: UPLOAD_SCALE,
    symbolBases: uploadImage.pathList.map((_, k) => uploadImage.name + '_' + (k + 1)),
    paths: uploadImage.pathList,
    dataUrl: uploadImage.dataURL,
  };
}

// The kind a picture names among the built-in kinds and the loaded SVGs `uploadImageList`: null
// for no picture (a placeholder), undefined when nothing matches.
export function kindOfPicture(dataUrl, uploadImageList) {
  if (dataUrl === undefined || dataUrl === null || dataUrl === '') return null;
  const builtin = findKindByDataUrl(dataUrl);
  if (builtin) return builtin;
  const svg = uploadImageList.find((upload) => upload.dataURL === dataUrl);
  return svg ? kindFromUploadImage(svg) : undefined;
}

// A new icon of `kind` at `iconIndex`: ids, suffixes, symbols and the fill of new paths.
// Field order follows the project file's icon record.
export function createIcon(kind, iconIndex) {
  const digit = isDigitKind(kind.type);
  const pathList = kind.paths.map((geometry, k) =>
    createIconPath(geometry, iconIndex, k, digit ? '' : pathSymbol(kind.symbolBases?.[k], iconIndex)));
  return {
    type: kind.type,
    segNum: pathList.length,
    pathList,
    uuid: iconUuid(iconIndex),
    imageListIndex: iconIndex,
    scale: kind.scale,
    zone: '',
  };
}

// The placeholder that keeps the index of a deleted icon, so later icons keep their ids.
export function createEmptyIcon(iconIndex) {
  return {
    type: EMPTY_ICON_TYPE,
    segNum: 0,
    pathList: [],
    uuid: iconUuid(iconIndex),
    imageListIndex: iconIndex,
    scale: 0,
    zone: '',
  };
}

// A copy of an icon record that shares nothing changeable with it.
export function copyIcon(icon) {
  return { ...icon, pathList: icon.pathList.map((path) => ({ ...path })) };
}

export function isEmptyIcon(icon) {
  return icon.type === EMPTY_ICON_TYPE;
}

// True when any path of any icon carries exactly `symbol`.
export function checkDuplicatedSymbolName(imageList, symbol) {
  return imageList.some((icon) => icon.pathList.some((path) => path.symbol === symbol));
}
