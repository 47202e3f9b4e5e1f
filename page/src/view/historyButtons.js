// Undo and redo: the toolbar's two buttons and what they do. Each step is one operation on the
// project (model/projectStore.js); the page follows the report as for the operation itself.
import { store } from './projectState.js';
import { followProject } from './following.js';

export function undo() {
  store.undo();
}

export function redo() {
  store.redo();
}

// A button that has nothing to do says so.
export function showHistoryButtons() {
  for (const [id, possible] of [['imgUndo', store.canUndo()], ['imgRedo', store.canRedo()]]) {
    const button = document.getElementById(id);
    if (!button) continue;
    button.classList.toggle('disabled', !possible);
    button.setAttribute('aria-disabled', String(!possible));
  }
}

// Every change, a whole new project too, may give either button something to do or take it.
followProject('show', showHistoryButtons);
