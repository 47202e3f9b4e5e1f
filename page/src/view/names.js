// The project, group and symbol names.
import $ from './jquery-global.js';
import { project, perform } from './projectState.js';
import { checkDuplicatedSymbolName } from '../struct/Icon.js';
import { isHeaderName } from '../model/names.js';
import {
  MSG_SYMBOL_NAME_TAKEN, PROMPT_PROJECT_NAME, MSG_GROUP_NAME_NOT_C, MSG_SYMBOL_NAME_NOT_C,
} from '../model/messages.js';
import { editorStore } from './editorState.js';
import { canvasSelectedIndex } from './selection.js';

export function askProjectName() {
  const answer = window.prompt(PROMPT_PROJECT_NAME);
  if (!answer) return;
  perform('renameProject', { name: answer });
}

function selectedIcon() {
  const index = editorStore.state.selectedIconIndex;
  return index === null ? null : project.imageList[index];
}

// A name typed into `field` that the header cannot take is refused: the message, and the field
// shows the name kept.
function refusedName(field, name, kept, message) {
  if (isHeaderName(name)) return false;
  window.alert(message);
  $(field).val(kept);
  return true;
}

// Every edit of the Group name field sets the group name of the icon the field shows: the
// selected one, also right after one of its paths was wired (the field still shows it).
export function onZoneNameInput() {
  const index = editorStore.state.selectedIconIndex ?? canvasSelectedIndex();
  const icon = index === null ? null : project.imageList[index];
  if (!icon) return;
  const zone = $('#info_zoneName').val();
  if (refusedName('#info_zoneName', zone, icon.zone, MSG_GROUP_NAME_NOT_C)) return;
  perform('renameGroup', { index, zone });
}

// Enter or Tab in a name field ends the typing: the focus goes back to the canvas, where the next
// click goes to the next icon (the next control in the page's order would scroll the page away
// from under the pointer).
export function bindNameFields() {
  for (const id of ['info_zoneName', 'info_symbolName']) {
    document.getElementById(id).addEventListener('keydown', (event) => {
      if (event.key !== 'Enter' && (event.key !== 'Tab' || event.shiftKey)) return;
      event.preventDefault();
      event.target.blur();
      document.getElementById('canvasDiv').focus({ preventScroll: true });
    });
  }
}

// Every edit of the Symbol name field renames the picked path, unless the name is none the
// header can take or another path already carries that symbol. Coming back to the path's own
// symbol (after a refused keystroke) is no clash.
export function onSymbolNameInput() {
  const icon = selectedIcon();
  const { selectedIconIndex, selectedPathIndex } = editorStore.state;
  if (!icon || selectedPathIndex === null) return;
  const path = icon.pathList[selectedPathIndex];
  if (!path) return;
  const symbol = $('#info_symbolName').val();
  if (symbol === path.symbol) return;
  if (refusedName('#info_symbolName', symbol, path.symbol, MSG_SYMBOL_NAME_NOT_C)) return;
  if (checkDuplicatedSymbolName(project.imageList, symbol)) {
    window.alert(MSG_SYMBOL_NAME_TAKEN);
    return;
  }
  perform('renameSymbol', { index: selectedIconIndex, pathIndex: selectedPathIndex, symbol });
}
