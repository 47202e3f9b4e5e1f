// What the user has in hand right now, none of it the project's: the selected icon and its picked
// path, the clipboard, the library picture pressed, dragged or readied to place, the table cell
// dragged. One plain record, replaced whole by the named actions below and never written
// otherwise; a library picture is named by its data URL. Each change is reported to the
// listeners of the fields it changed: { action, changed: [field, ...] }; an action that changes
// nothing reports nothing.
// Pure: no browser library.

export const EDITOR_START = Object.freeze({
  // The selected icon and its picked path: indices, or null. After an assignment both are null
  // while the icon stays selected on the canvas.
  selectedIconIndex: null,
  selectedPathIndex: null,
  // The icons last copied ({ icons, box, pastes }), or null.
  clipboard: null,
  // The library picture last pressed, and where inside it the mouse went down ({ x, y }).
  pressedPicture: null,
  dragOffset: null,
  // The library picture being dragged right now.
  draggedPicture: null,
  // The library picture a click on the canvas places.
  placingPicture: null,
  // The segment-table cell being dragged right now ({ com, seg }).
  draggedCell: null,
});

function frozenClipboard({ icons, box, pastes }) {
  return Object.freeze({
    icons: Object.freeze(icons.map((icon) => Object.freeze({ ...icon }))),
    box: Object.freeze({ ...box }),
    pastes,
  });
}

// Each action: the fields it sets, from the state and its arguments.
export const EDITOR_ACTIONS = {
  // Another icon's path is no path of this one: selecting another icon drops the picked path.
  selectIcon: (state, { index }) => ({
    selectedIconIndex: index,
    selectedPathIndex: index === state.selectedIconIndex ? state.selectedPathIndex : null,
  }),
  // `pathIndex` null: the icon is selected with no path picked.
  pickPath: (state, { index, pathIndex }) => ({ selectedIconIndex: index, selectedPathIndex: pathIndex }),
  clearSelection: () => ({ selectedIconIndex: null, selectedPathIndex: null }),
  copyIcons: (state, { icons, box }) => ({ clipboard: frozenClipboard({ icons, box, pastes: 0 }) }),
  emptyClipboard: () => ({ clipboard: null }),
  // One more paste beside the copied icons; each lands beside the one before.
  notePaste: (state) => ({ clipboard: state.clipboard && frozenClipboard({ ...state.clipboard, pastes: state.clipboard.pastes + 1 }) }),
  pressPicture: (state, { dataUrl, offset }) => ({ pressedPicture: dataUrl, dragOffset: Object.freeze({ ...offset }) }),
  releasePicture: () => ({ pressedPicture: null, dragOffset: null }),
  startPictureDrag: (state, { dataUrl }) => ({ draggedPicture: dataUrl }),
  endPictureDrag: () => ({ draggedPicture: null }),
  startPlacing: (state, { dataUrl }) => ({ placingPicture: dataUrl }),
  stopPlacing: () => ({ placingPicture: null }),
  startCellDrag: (state, { place }) => ({ draggedCell: Object.freeze({ com: place.com, seg: place.seg }) }),
  endCellDrag: () => ({ draggedCell: null }),
};

// A picked path: a cell click assigns it.
export function hasPickedPath(state) {
  return state.selectedIconIndex !== null && state.selectedPathIndex !== null;
}

export function createEditorStore(initial = EDITOR_START) {
  let state = Object.freeze({ ...initial });
  const listeners = [];

  // Runs the named action; returns its report, or null when it changed nothing.
  function act(name, args = {}) {
    const action = EDITOR_ACTIONS[name];
    if (!action) throw new Error('no editor action ' + name);
    const fields = action(state, args);
    const changed = Object.keys(fields).filter((field) => !Object.is(fields[field], state[field]));
    if (changed.length === 0) return null;
    state = Object.freeze({ ...state, ...fields });
    const report = Object.freeze({ action: name, changed: Object.freeze(changed) });
    for (const { fields: wanted, listener } of listeners.slice()) {
      if (!wanted || changed.some((field) => wanted.includes(field))) listener(report, state);
    }
    return report;
  }

  return {
    get state() {
      return state;
    },
    act,
    // `listener(report, state)` after each change of one of `fields` (every change without them);
    // returns the function that ends the subscription.
    subscribe(fields, listener) {
      const entry = { fields: fields ? [...fields] : null, listener };
      listeners.push(entry);
      return () => {
        const at = listeners.indexOf(entry);
        if (at >= 0) listeners.splice(at, 1);
      };
    },
  };
}
