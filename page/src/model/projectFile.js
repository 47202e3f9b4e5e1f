// The project file (.zlp): one JSON object whose "...JSON" members are themselves JSON texts.
// Writing it, and reading it back into checked plain data before anything of the page changes.
// Pure: no browser library, so Node and the command line use it too.
import { kindOfPicture, isEmptyIcon } from '../struct/Icon.js';
import { iconUuid } from './ids.js';
import { parseTableMarkup, serializeTableMarkup, TableMarkupError } from './tableMarkup.js';
import { readPinConfigSteps } from './pinConfigLines.js';
import { isHeaderName, isCIdentifier, quotedName } from './names.js';
import { LIMITS, canvasSide, lineCount, megabytes } from './limits.js';
import {
  MSG_PROJECT_NOT_JSON, MSG_PROJECT_NOT_A_PROJECT, MSG_PROJECT_TABLE_NOT_A_TABLE, msgProjectPartDamaged,
  msgProjectUnknownPicture, msgProjectGroupNameNotC, msgProjectSvgNameNotC, msgProjectIconPlace, msgProjectTooLarge,
  msgProjectOverLimit, msgProjectTooLargeToSave,
} from './messages.js';

export const PROJECT_EXTENSION = 'zlp';
export const PROJECT_MEDIA_TYPE = 'text/plain;charset=utf-8';

// The file text, members in their fixed order; `imageList` holds the icons' file records. A project without a part selection has no
// PIDPairJSON, one without a pin configuration no pinConfigText. PIDLabel, the last member, holds
// the part-number label's text when a load would not show it otherwise (see partLabelToRecord).
export function createZLP(imageList, tableMarkup, uploadImageList, pinConfigText, projectName, canvasWidth,
  canvasHeight, pidPair, conversionEntries, partLabel = null) {
  const file = {
    imageListJSON: JSON.stringify(imageList),
    tableJSON: tableMarkup,
    uploadImageListJSON: JSON.stringify(uploadImageList),
  };
  if (pidPair) file.PIDPairJSON = JSON.stringify(pidPair);
  file.inputOfConversionTableJSON = JSON.stringify(conversionEntries);
  if (pinConfigText !== null && pinConfigText !== undefined) file.pinConfigText = pinConfigText;
  file.projectName = projectName;
  file.canvasWidth = String(canvasWidth);
  file.canvasHeight = String(canvasHeight);
  if (partLabel !== null) file.PIDLabel = partLabel;
  return JSON.stringify(file);
}

// The part a pin-configuration text names (its last part line), or null.
export function pinConfigPart(pinConfigText) {
  if (pinConfigText === null) return null;
  return readPinConfigSteps(pinConfigText).reduce((part, step) => step.part ?? part, null);
}

// The label's text when the file must record it, else null. A load shows the part of the pin
// configuration when there is one, else the selected part; the label differs from both when the
// user chose a part after importing a pin configuration, and from the list when the import came
// after the choice. Files without the member load as they always have.
export function partLabelToRecord(project) {
  const listed = project.part ? project.part.pid : null;
  const imported = pinConfigPart(project.pinConfigText);
  return project.partLabel !== listed || (imported !== null && project.partLabel !== imported) ? project.partLabel : null;
}

// The members a placeholder record carries besides the common ones, all null: files have always
// held them.
const PLACEHOLDER_MEMBERS = ['onPathClickListener', 'onGroupSelectedListener', 'onGroupDeselectedListener',
  'onCoorUpdatedListener', 'onGroupScaledListener'];

// What a project file says of an icon's drawing, when nothing draws it: its paths as the records
// are, no group, not selected.
export function undrawnIcon(icon) {
  return { paths: icon.pathList, group: null, selected: false };
}

// One icon as the file's icon list records it: the record's members in their fixed order, with
// the drawing's description `drawn` ({ paths, group, selected }) in its places.
export function iconFileRecord(icon, drawn) {
  const record = {
    type: icon.type,
    segNum: icon.segNum,
    pathList: drawn.paths,
    uuid: icon.uuid,
    imageListIndex: icon.imageListIndex,
    scale: icon.scale,
    zone: icon.zone,
    selected: drawn.selected,
    group: drawn.group,
  };
  if (isEmptyIcon(icon)) {
    for (const member of PLACEHOLDER_MEMBERS) record[member] = null;
    return record;
  }
  for (const member of ['top', 'left', 'width', 'height', 'dataUrl']) {
    if (icon[member] !== undefined) record[member] = icon[member];
  }
  return record;
}

// The file text of a project (model/project.js). `describeDrawing(icon)` gives the drawing's
// description of each icon (see iconFileRecord); without a drawing the records stand for it.
export function projectFileText(project, describeDrawing = undrawnIcon) {
  const imageList = project.imageList.map((icon) => iconFileRecord(icon, describeDrawing(icon)));
  return createZLP(imageList, serializeTableMarkup(project.table), project.uploadImageList,
    project.pinConfigText, project.projectName, project.canvasSize.width, project.canvasSize.height, project.part,
    project.conversion, partLabelToRecord(project));
}

// What a project file keeps of its project, without the drawing toolkit's own descriptions and
// the selection, which tell how the canvas shows the project right now (a picked path's colour,
// the selected icon): two projects with the same content text save the same project.
export function projectContentText(project) {
  return projectFileText(project, () => ({ paths: [], group: null, selected: false }));
}

export class ProjectFileError extends Error {}

// The file text a save writes: refused (ProjectFileError) when the file would be past the size
// a load accepts, so that no file is written that cannot be opened again.
export function checkedProjectFileText(project, describeDrawing) {
  const text = projectFileText(project, describeDrawing);
  const bytes = new TextEncoder().encode(text).length;
  if (bytes > LIMITS.projectFileBytes) {
    throw new ProjectFileError(msgProjectTooLargeToSave(megabytes(bytes), megabytes(LIMITS.projectFileBytes)));
  }
  return text;
}

function damaged(part) {
  return new ProjectFileError(msgProjectPartDamaged(part));
}

function isRecord(value) {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

// A nested member: absent gives undefined; present must be JSON text of the expected shape.
function nestedJSON(file, member, part) {
  if (!(member in file)) return undefined;
  if (typeof file[member] !== 'string') throw damaged(part);
  try {
    return JSON.parse(file[member]);
  } catch (error) {
    throw damaged(part);
  }
}

function readUploads(file) {
  const list = nestedJSON(file, 'uploadImageListJSON', 'list of SVG files');
  if (list === undefined) return null;
  const valid = Array.isArray(list) && list.every((svg) => isRecord(svg) &&
    Array.isArray(svg.pathList) && svg.pathList.every((d) => typeof d === 'string') &&
    // An SVG is carried as a data URL; anything else would make the page fetch from elsewhere.
    typeof svg.dataURL === 'string' && svg.dataURL.startsWith('data:') &&
    typeof svg.name === 'string');
  if (!valid) throw damaged('list of SVG files');
  for (const svg of list) {
    // The name is the base of its icons' symbols.
    if (!isCIdentifier(svg.name)) throw new ProjectFileError(msgProjectSvgNameNotC(quotedName(svg.name)));
    if (svg.pathList.length > LIMITS.svgPaths) {
      throw new ProjectFileError(msgProjectOverLimit('paths in one SVG file', LIMITS.svgPaths));
    }
  }
  return list.map((svg) => ({ pathList: svg.pathList.slice(), dataURL: svg.dataURL, name: svg.name }));
}

// The kind an icon record's picture names among the built-in kinds and the file's own SVGs;
// null for a placeholder (no picture), undefined for a picture of no kind.
export function recordKind(record, uploads) {
  return kindOfPicture(record.dataUrl, uploads || []);
}

// A number an icon record gives: undefined when it gives none, else a finite number within
// `limit` either way; anything else is a place the canvas cannot draw.
function recordNumber(value, limit, iconId) {
  if (value === undefined || value === null || value === '') return undefined;
  const number = typeof value === 'number' || typeof value === 'string' ? Number(value) : NaN;
  if (!Number.isFinite(number) || Math.abs(number) > limit) throw new ProjectFileError(msgProjectIconPlace(iconId));
  return number;
}

// One icon record as a load uses it. A placeholder uses nothing but its place in the list.
function readIcon(record, index, uploads) {
  const iconId = iconUuid(index);
  if (record.dataUrl !== undefined && record.dataUrl !== null && typeof record.dataUrl !== 'string') {
    throw damaged('icon list');
  }
  const kind = recordKind(record, uploads);
  if (kind === undefined) throw new ProjectFileError(msgProjectUnknownPicture(iconId));
  if (kind === null) return { icon: { dataUrl: null, zone: '' }, paths: 0 };
  const zone = typeof record.zone === 'string' ? record.zone : '';
  if (!isHeaderName(zone)) throw new ProjectFileError(msgProjectGroupNameNotC(quotedName(zone), iconId));
  const icon = {
    dataUrl: record.dataUrl,
    top: recordNumber(record.top, LIMITS.iconPlace, iconId),
    left: recordNumber(record.left, LIMITS.iconPlace, iconId),
    width: recordNumber(record.width, LIMITS.iconSize, iconId),
    height: recordNumber(record.height, LIMITS.iconSize, iconId),
    zone,
  };
  return { icon, paths: kind.paths.length };
}

function readIcons(file, uploads) {
  const list = nestedJSON(file, 'imageListJSON', 'icon list');
  if (list === undefined) return null;
  if (!Array.isArray(list) || !list.every(isRecord)) throw damaged('icon list');
  if (list.length > LIMITS.icons) throw new ProjectFileError(msgProjectOverLimit('icons', LIMITS.icons));
  let paths = 0;
  const icons = list.map((record, index) => {
    const read = readIcon(record, index, uploads);
    paths += read.paths;
    return read.icon;
  });
  if (paths > LIMITS.paths) throw new ProjectFileError(msgProjectOverLimit('paths', LIMITS.paths));
  return icons;
}

function readTable(file) {
  if (!('tableJSON' in file)) return null;
  try {
    return parseTableMarkup(file.tableJSON);
  } catch (error) {
    if (error instanceof TableMarkupError) throw new ProjectFileError(MSG_PROJECT_TABLE_NOT_A_TABLE);
    throw error;
  }
}

function readPart(file) {
  const pair = nestedJSON(file, 'PIDPairJSON', 'part selection');
  if (pair === undefined) return null;
  if (!isRecord(pair) || typeof pair.projName !== 'string' || !['string', 'number'].includes(typeof pair.pid)) {
    throw damaged('part selection');
  }
  return { pid: String(pair.pid), regValue: pair.regValue, projName: pair.projName };
}

function readConversion(file) {
  const entries = nestedJSON(file, 'inputOfConversionTableJSON', 'conversion table');
  if (entries === undefined) return null;
  const valid = Array.isArray(entries) &&
    entries.every((entry) => entry === null || typeof entry === 'string' || Number.isFinite(entry));
  if (!valid) throw damaged('conversion table');
  return entries;
}

function readText(file, member, part) {
  if (!(member in file) || file[member] === null) return null;
  if (typeof file[member] !== 'string') throw damaged(part);
  return file[member];
}

// The canvas size counts only when both sides are given: whole pixels within the limit (a
// fraction written by earlier versions is rounded).
function readCanvasSize(file) {
  if (!('canvasWidth' in file) || !('canvasHeight' in file)) return null;
  const side = (value) => {
    const number = typeof value === 'string' || typeof value === 'number' ? Number(value) : NaN;
    const pixels = value === '' ? null : canvasSide(Math.round(number));
    if (pixels === null) throw damaged('canvas size');
    return pixels;
  };
  return { width: side(file.canvasWidth), height: side(file.canvasHeight) };
}

function readPinConfig(file) {
  const text = readText(file, 'pinConfigText', 'pin configuration');
  if (text !== null && lineCount(text) > LIMITS.pinConfigLines) {
    throw new ProjectFileError(msgProjectOverLimit('pin-configuration lines', LIMITS.pinConfigLines));
  }
  return text;
}

// The file text as checked plain data; every member may be missing (null). Throws
// ProjectFileError, with the text to show, for a file that must not be loaded.
export function readProjectFile(text) {
  // A text has at most as many characters as its file has bytes.
  if (text.length > LIMITS.projectFileBytes) {
    throw new ProjectFileError(msgProjectTooLarge(megabytes(text.length), megabytes(LIMITS.projectFileBytes)));
  }
  let file;
  try {
    file = JSON.parse(text);
  } catch (error) {
    throw new ProjectFileError(MSG_PROJECT_NOT_JSON);
  }
  if (!isRecord(file)) throw new ProjectFileError(MSG_PROJECT_NOT_A_PROJECT);
  const uploads = readUploads(file);
  return {
    uploads,
    icons: readIcons(file, uploads),
    table: readTable(file),
    part: readPart(file),
    conversion: readConversion(file),
    pinConfigText: readPinConfig(file),
    projectName: readText(file, 'projectName', 'project name'),
    canvasSize: readCanvasSize(file),
    partLabel: readText(file, 'PIDLabel', 'part label'),
  };
}
