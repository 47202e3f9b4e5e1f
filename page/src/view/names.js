// The project, group and symbol names.
import $ from './jquery-global.js';
import { project } from '../model/project.js';
import { checkDuplicatedSymbolName } from '../struct/Icon.js';
import { MSG_SYMBOL_NAME_TAKEN, PROMPT_PROJECT_NAME } from '../model/messages.js';
import { editor } from './editor.js';
import { showProjectName } from './project.js';

export function askProjectName() {
  const answer = window.prompt(PROMPT_PROJECT_NAME);
  if (!answer) return;
  project.projectName = answer;
  showProjectName();
}

function selectedIcon() {
  return editor.selectedIconIndex === null ? null : project.imageList[editor.selectedIconIndex];
}

// Every edit of the Group name field sets the selected icon's group name, unchecked.
export function onZoneNameInput() {
  const icon = selectedIcon();
  if (icon) icon.zone = $('#info_zoneName').val();
}

// Every edit of the Symbol name field renames the picked path, unless another path already
// carries that symbol. Coming back to the path's own symbol (after a refused keystroke) is no
// clash.
export function onSymbolNameInput() {
  const icon = selectedIcon();
  if (!icon || editor.selectedPathIndex === null) return;
  const path = icon.pathList[editor.selectedPathIndex];
  if (!path) return;
  const symbol = $('#info_symbolName').val();
  if (symbol === path.symbol) return;
  if (checkDuplicatedSymbolName(project.imageList, symbol)) {
    window.alert(MSG_SYMBOL_NAME_TAKEN);
    return;
  }
  path.symbol = symbol;
}
