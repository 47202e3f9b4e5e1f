// What the user has in hand right now; none of it belongs to the project.
export const editor = {
  // The picked icon and path: indices, or null. After an assignment both are null while the
  // icon stays selected on the canvas.
  selectedIconIndex: null,
  selectedPathIndex: null,
  // The icon last copied, or null.
  clipboard: null,
  // The library picture last pressed (an <img>), or null.
  selectedThumbnail: null,
  // Where inside the pressed picture the mouse went down, or null.
  dragOffset: null,
  // The library picture being dragged right now, or null.
  draggedThumbnail: null,
  // The picture a click on the canvas places (its data URL), or null.
  placingDataUrl: null,
  // The segment-table cell being dragged right now ({ com, seg }), or null.
  draggedCell: null,
};

export function clearSelection() {
  editor.selectedIconIndex = null;
  editor.selectedPathIndex = null;
}

export function hasPickedPath() {
  return editor.selectedIconIndex !== null && editor.selectedPathIndex !== null;
}
