// The project's page-wide state: one project per page. Feature modules act on it; nothing else
// holds project data.
export const project = {
  // Placed icons; an icon's position here is its icon index. Placeholders keep deleted indices.
  imageList: [],
  // Loaded SVG files (UploadImage), in load order.
  uploadImageList: [],
  // Text of the last imported pin-configuration file, or null.
  pinConfigText: null,
  // Register text last drawn by the emulator view, or null.
  lastRegisterText: null,
};

// What the user has in hand right now.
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
  // The segment-table cell being dragged right now, or null.
  draggedCell: null,
};

export function clearSelection() {
  editor.selectedIconIndex = null;
  editor.selectedPathIndex = null;
}

export function hasPickedPath() {
  return editor.selectedIconIndex !== null && editor.selectedPathIndex !== null;
}
