// The project file (.zlp): one JSON object whose "...JSON" members are themselves JSON texts.
// Writing it, and reading it back into checked plain data before anything of the page changes.
// Pure: no browser library, so Node and the command line use it too.
import { kindOfPicture } from '../struct/Icon.js';
import { iconUuid } from './ids.js';
import { parseTableMarkup, serializeTableMarkup, TableMarkupError } from './tableMarkup.js';
import {
  MSG_PROJECT_NOT_JSON, MSG_PROJECT_NOT_A_PROJECT, MSG_PROJECT_TABLE_NOT_A_TABLE, msgProjectPartDamaged,
  msgProjectUnknownPicture,
} from './messages.js';

export const PROJECT_EXTENSION = 'zlp';
export const PROJECT_MEDIA_TYPE = 'text/plain;charset=utf-8';

// The file text, members in their fixed order. A project without a part selection has no
// PIDPairJSON, one without a pin configuration no pinConfigText.
export function createZLP(imageList, tableMarkup, uploadImageList, pinConfigText, projectName, canvasWidth,
  canvasHeight, pidPair, conversionEntries) {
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
  return JSON.stringify(file);
}

// The file text of a project (model/project.js).
export function projectFileText(project) {
  return createZLP(project.imageList, serializeTableMarkup(project.table), project.uploadImageList,
    project.pinConfigText, project.projectName, project.canvasSize.width, project.canvasSize.height, project.part,
    project.conversion);
}

export class ProjectFileError extends Error {}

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
  return list.map((svg) => ({ pathList: svg.pathList.slice(), dataURL: svg.dataURL, name: svg.name }));
}

// The kind an icon record's picture names among the built-in kinds and the file's own SVGs;
// null for a placeholder (no picture), undefined for a picture of no kind.
export function recordKind(record, uploads) {
  return kindOfPicture(record.dataUrl, uploads || []);
}

function readIcons(file, uploads) {
  const list = nestedJSON(file, 'imageListJSON', 'icon list');
  if (list === undefined) return null;
  if (!Array.isArray(list) || !list.every(isRecord)) throw damaged('icon list');
  return list.map((record, index) => {
    if (record.dataUrl !== undefined && record.dataUrl !== null && typeof record.dataUrl !== 'string') {
      throw damaged('icon list');
    }
    if (recordKind(record, uploads) === undefined) throw new ProjectFileError(msgProjectUnknownPicture(iconUuid(index)));
    return {
      dataUrl: record.dataUrl || null,
      top: record.top,
      left: record.left,
      width: record.width,
      height: record.height,
      zone: typeof record.zone === 'string' ? record.zone : '',
    };
  });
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

// The canvas size counts only when both sides are given; the inputs take at least 1 pixel.
function readCanvasSize(file) {
  if (!('canvasWidth' in file) || !('canvasHeight' in file)) return null;
  const side = (value) => {
    const usable = (typeof value === 'string' || typeof value === 'number') && value !== '' && Number(value) >= 1;
    if (!usable) throw damaged('canvas size');
    return String(value);
  };
  return { width: side(file.canvasWidth), height: side(file.canvasHeight) };
}

// The file text as checked plain data; every member may be missing (null). Throws
// ProjectFileError, with the text to show, for a file that must not be loaded.
export function readProjectFile(text) {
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
    pinConfigText: readText(file, 'pinConfigText', 'pin configuration'),
    projectName: readText(file, 'projectName', 'project name'),
    canvasSize: readCanvasSize(file),
  };
}
