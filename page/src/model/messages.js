// Every text the page shows in a message box, confirmation or prompt.
export const MSG_WRONG_FILE_FORMAT = '檔案格式不符合!';
export const MSG_PICTURE_ALREADY_LOADED = '重複上傳圖片';
export const MSG_CANNOT_REMOVE_DEFAULT_ICON = 'Can not remove the default icon.';
export const MSG_CONFIRM_REMOVE_SVG =
  'The related icons on the canvas will also be removed. Are you sure to delete loaded SVG file?';
export const MSG_CANVAS_SIZE_CUTS_ICONS =
  'Uncorrected size will cut the icons on the canvas. Please redesign the value.';
export const MSG_SYMBOL_NAME_TAKEN = 'The symbol name already exists, please enter a different name.';
export const MSG_CONFIRM_NEW_PROJECT =
  'Current project will be discarded. Are you sure to create new project?';
export const PROMPT_PROJECT_NAME = 'Enter project name';

// Project files, pin configurations and generated headers.
export const MSG_CONFIRM_LOAD_PROJECT =
  'Current project will be discarded. Are you sure to load another project?';
// Added to every refusal of a project file in the page.
export const MSG_PROJECT_UNCHANGED = 'The current project is unchanged.';
export const MSG_PROJECT_UNREADABLE = 'This project file cannot be read.';
export const MSG_PROJECT_NOT_JSON = 'This project file cannot be read: it is not valid JSON text.';
export const MSG_PROJECT_NOT_A_PROJECT = 'This file holds no project.';
export function msgProjectPartDamaged(part) {
  return 'This project file cannot be read: its ' + part + ' is damaged.';
}
export function msgProjectUnknownPicture(iconId) {
  return 'This project file cannot be loaded: icon ' + iconId +
    ' uses a picture that is neither a built-in icon nor an SVG file saved in the project.';
}
export const MSG_PROJECT_TABLE_NOT_A_TABLE =
  'This project file cannot be loaded: its segment table holds content that a segment table cannot hold.';
export function msgProjectTableWrongGrid(series, counts) {
  return 'This project file cannot be loaded: its segment table does not fit the ' + counts.com + ' COM and ' +
    counts.seg + ' SEG lines of ' + series + '.';
}
export function msgSeriesNotSupported(series) {
  return 'This project was made for the series "' + series + '", which is not supported here.';
}
export function msgProjectSeriesNotSupported(series, keptSeries) {
  return msgSeriesNotSupported(series) + ' The series ' + keptSeries + ' is kept; please check the part.';
}
export const MSG_FILE_UNREADABLE = 'This file cannot be read.';

// Names that go into the header, and the page's limits.
const C_NAME_RULE = 'letters, digits and underscores only, not beginning with a digit';
export const MSG_GROUP_NAME_NOT_C = 'A group name becomes part of C names in the header file: use ' + C_NAME_RULE + '.';
export const MSG_SYMBOL_NAME_NOT_C = 'A symbol name becomes part of a C name in the header file: use ' + C_NAME_RULE + '.';
export function msgSvgNameNotC(name) {
  return 'The name of this SVG file, ' + name + ', names its icons in the header file: rename the file using ' +
    C_NAME_RULE + '.';
}
export function msgProjectGroupNameNotC(name, iconId) {
  return 'This project file cannot be loaded: the group name ' + name + ' of icon ' + iconId +
    ' is no C name (' + C_NAME_RULE + ').';
}
export function msgProjectSvgNameNotC(name) {
  return 'This project file cannot be loaded: the SVG file name ' + name + ' is no C name (' + C_NAME_RULE + ').';
}
export function msgHeaderNameNotC(identifier) {
  return 'The header file cannot be written: ' + identifier + ' is not a C identifier.';
}
export function msgProjectIconPlace(iconId) {
  return 'This project file cannot be loaded: icon ' + iconId + ' has a position or size the canvas cannot draw.';
}
export function msgProjectTooLarge(size, limit) {
  return 'This project file is too large: ' + size + ', where a project file may have ' + limit + '.';
}
export function msgProjectOverLimit(what, limit) {
  return 'This project file cannot be loaded: it has more ' + what + ' than the ' + limit + ' the page allows.';
}
export function msgProjectNotBuilt(cause) {
  return 'This project file cannot be loaded: the page could not build the project from it (' + cause + ').';
}
export function msgProjectTooLargeToSave(size, limit) {
  return 'This project cannot be saved: its file would have ' + size + ', where a project file may have ' + limit +
    '. Delete icons or loaded SVG files and save again.';
}
export function msgTooManyIcons(limit) {
  return 'A project can have at most ' + limit + ' icons (deleted ones included).';
}
export function msgTooManyPaths(limit) {
  return 'A project can have at most ' + limit + ' paths in all its icons.';
}
export function msgCanvasSizeLimit(limit) {
  return 'The canvas size must be a whole number of pixels from 1 to ' + limit + '.';
}
export function msgSvgTooLarge(limit) {
  return 'This SVG file is too large: an SVG file may have ' + limit + '.';
}
export function msgSvgTooManyPaths(paths, limit) {
  return 'This SVG file has ' + paths + ' paths, where an icon may have ' + limit + '.';
}
export const MSG_NOT_A_PIN_CONFIG_FILE = 'This is not a pin-configuration file: its name must end in .cfg.';
export function msgPinConfigTooLarge(lines, size) {
  return 'This pin-configuration file is too large: it may have ' + lines + ' lines and ' + size + '.';
}

// Saving through the browser window's file picker.
export function msgFileNotWritten(fileName, error) {
  return 'The file ' + fileName + ' could not be written: ' + (error && error.message ? error.message : String(error));
}

// The browser window's notices.
export const MSG_OPEN_ELSEWHERE = 'ZelTool - SegView is open in another tab or window.';
export const MSG_PROGRAM_ENDED = 'ZelTool - SegView has ended. This page no longer reaches it.';

// Wiring from the glass's pin table.
export const MSG_PIN_TABLE_EMPTY = 'The pin table is empty: paste the glass\'s pin table or load it from a .csv file.';
export const MSG_PIN_TABLE_NO_COM_ROW =
  'No row of the pin table names the COM lines (COM0, COM1, ...): the table needs its header row.';
export function msgPinTableTooLarge(lines) {
  return 'This is too large for a glass\'s pin table: a pin table may have ' + lines + ' lines.';
}
export function msgPinTableNoPin(label) {
  return 'the row "' + label + '" names no pin number';
}
export function msgWiringNoMcuLine(kind, number) {
  return 'no MCU ' + kind + ' line is glass ' + kind + ' ' + number + ' (see the conversion table)';
}
export function msgWiringTwoMcuLines(kind, number, lines) {
  return 'the conversion table gives glass ' + kind + ' ' + number + ' to MCU ' + kind + ' ' + lines.join(' and ');
}
export function msgWiringNoDigit(digit, count) {
  return 'the design has no digit ' + digit + ' (it has ' + count + ')';
}
export function msgWiringNoSegment(digit, segment) {
  return 'digit ' + digit + ' has no segment ' + segment;
}
export function msgWiringNoSymbol() {
  return 'no digit segment or symbol of the design has this name';
}
export function msgWiringTwice(pin, com) {
  return 'its segment is already wired by pin ' + pin + ', COM ' + com;
}

// Files written.
export function msgFileSaved(fileName) {
  return 'Saved as ' + fileName;
}

// The question before a new project or another one replaces a project with unsaved changes; the
// buttons' texts with their keys ("_" before the key's letter).
export function msgSaveBefore(projectName, doing) {
  return 'Save changes to the project "' + projectName + '" before ' + doing + '?';
}
export const MSG_SAVE_BEFORE_DETAIL = 'If you do not save, the changes are lost.';
export const SAVE_QUESTION_BUTTONS = Object.freeze({ save: '_Save', discard: '_Discard', cancel: '_Cancel' });

// The browser window's recent projects.
export const MSG_RECENT_CAPTION = 'Recent projects';
export const MSG_RECENT_NONE = 'No project opened or saved yet.';
export function msgRecentGone(name, error) {
  return 'The project ' + name + ' cannot be opened: ' + (error && error.message ? error.message : String(error));
}

// Export picture.
export const MSG_PICTURE_CAPTION = 'Export picture';
export const MSG_PICTURE_FORMAT = 'Save the picture of the glass as SVG or as PNG?';
export function msgPinConfigOtherPart(named, current, listed, series) {
  return 'This pin configuration is for the part ' + named + ', but the project\'s part is ' + current + '. ' +
    (listed ? 'Apply it, and make ' + named + ' the project\'s part?'
      : named + ' is not a part of the series ' + series + '. Apply the pin configuration anyway?');
}

// The dialog that wires the glass from its pin table.
export const MSG_PIN_TABLE_CAPTION = 'Wire the glass from its pin table';
export const MSG_PIN_TABLE_HELP = 'Paste the pin table of the glass\'s datasheet: a row per pin, a column per COM ' +
  'line (COM0, COM1, ...), segment names such as 1A, 2DP, COL in the cells. Digits count in reading order; other ' +
  'names are the symbols\' names. The conversion table turns the glass\'s pins and COM lines into the MCU\'s.';
export const MSG_PIN_TABLE_LOAD = 'Load .csv file...';
export const MSG_PIN_TABLE_WIRE = 'Wire';
export const MSG_PIN_TABLE_ROWS = 'Rows that cannot be read:';
export const MSG_PIN_TABLE_UNPLACED = 'Names that cannot be placed:';
export const MSG_PIN_TABLE_UNNAMED = 'Segments of the design that no name reaches:';
export function msgPinTableWires(names, segments) {
  return names + (names === 1 ? ' name wires ' : ' names wire ') + segments + (segments === 1 ? ' segment.' : ' segments.');
}
export function msgPinTableWired(segments) {
  return 'Wired ' + segments + (segments === 1 ? ' segment' : ' segments');
}
