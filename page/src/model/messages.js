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
