// The records of one placed icon and its paths, apart from their drawings so that ids, symbols
// and placeholders can be built and tested without a canvas. The canvas layer attaches the
// drawings (`icon.group`, `path.drawing`).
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

// One segment of an icon.
export class IconPath {
  constructor(geometry, iconIndex, pathListIndex, symbol) {
    this.geometry = geometry;
    this.fill = COLOR_NEW_PATH;
    this.pathListIndex = pathListIndex;
    this.uuid = pathUuid(iconIndex, pathListIndex);
    this.uuidSuffix = uuidSuffix(pathListIndex);
    this.symbol = symbol;
    // The drawing stays out of enumeration: records are copied and written without it.
    Object.defineProperty(this, 'drawing', { value: null, writable: true, enumerable: false });
  }

  // Written to a project file as the drawing toolkit's own description, when drawn.
  toJSON() {
    if (this.drawing) return this.drawing.toObject(['uuid', 'uuidSuffix', 'symbol', 'pathListIndex']);
    return { ...this };
  }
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
    new IconPath(geometry, iconIndex, k, digit ? '' : pathSymbol(kind.symbolBases?.[k], iconIndex)));
  return {
    type: kind.type,
    segNum: pathList.length,
    pathList,
    uuid: iconUuid(iconIndex),
    imageListIndex: iconIndex,
    scale: kind.scale,
    zone: '',
    selected: false,
    group: null,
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
    selected: false,
    group: null,
    onPathClickListener: null,
    onGroupSelectedListener: null,
    onGroupDeselectedListener: null,
    onCoorUpdatedListener: null,
    onGroupScaledListener: null,
  };
}

export function isEmptyIcon(icon) {
  return icon.type === EMPTY_ICON_TYPE;
}

// True when any path of any icon carries exactly `symbol`.
export function checkDuplicatedSymbolName(imageList, symbol) {
  return imageList.some((icon) => icon.pathList.some((path) => path.symbol === symbol));
}
