// The page's one editor store (model/editorStore.js): what the user has in hand right now. View
// modules read `editorStore.state` and change it only through `editorStore.act`.
import { createEditorStore } from '../model/editorStore.js';

export const editorStore = createEditorStore();
