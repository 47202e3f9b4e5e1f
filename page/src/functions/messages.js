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
