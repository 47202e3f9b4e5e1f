// Where each icon of a project lies on the canvas, from its paths' data alone: the outline of
// every path and the frame the canvas draws the icon in. The canvas puts an icon's group with
// the top-left corner of its paths' bounding box at the icon's top and left, scaled by the
// kind's scale, or by the recorded drawn size over that box.
// Pure: the path data is read by the caller's `outlineOf(pathData)`, which gives
// { data, box: { left, top, right, bottom } } of a path (data: the path data to draw, rebuilt
// from its numbers) or null for text that is no path data (page/cli/lib/pathOutline.mjs).

// The smallest rectangle ({ left, top, right, bottom }) holding all of `rectangles`, or null
// for none.
export function unionRectangle(rectangles) {
  if (rectangles.length === 0) return null;
  return {
    left: Math.min(...rectangles.map((r) => r.left)),
    top: Math.min(...rectangles.map((r) => r.top)),
    right: Math.max(...rectangles.map((r) => r.right)),
    bottom: Math.max(...rectangles.map((r) => r.bottom)),
  };
}

// The drawn scale along one side: the recorded size over the box's, when both are there.
function drawnScale(recorded, boxSide, kindScale) {
  return recorded !== undefined && boxSide > 0 ? recorded / boxSide : kindScale;
}

// The geometry of one icon (placeholders included, with no paths):
//   outlines  per path, its outline (outlineOf) or null
//   scaleX, scaleY, and translateX, translateY: path coordinates (x, y) are drawn at
//             (translateX + scaleX * x, translateY + scaleY * y)
//   extent    { left, top, right, bottom } on the canvas; a point at the icon's corner when
//             none of its paths draws anything
export function iconGeometry(icon, outlineOf) {
  const outlines = icon.pathList.map((path) => outlineOf(path.geometry));
  const box = unionRectangle(outlines.filter((outline) => outline !== null).map((outline) => outline.box));
  const left = icon.left ?? 0;
  const top = icon.top ?? 0;
  if (box === null) {
    return { outlines, scaleX: 1, scaleY: 1, translateX: left, translateY: top, extent: { left, top, right: left, bottom: top } };
  }
  const width = box.right - box.left;
  const height = box.bottom - box.top;
  const scaleX = drawnScale(icon.width, width, icon.scale);
  const scaleY = drawnScale(icon.height, height, icon.scale);
  return {
    outlines,
    scaleX,
    scaleY,
    translateX: left - scaleX * box.left,
    translateY: top - scaleY * box.top,
    extent: { left, top, right: left + scaleX * width, bottom: top + scaleY * height },
  };
}

// The geometry of every icon of `imageList`, in list order. Icons of one kind share their path
// data, so each text is read once.
export function glassGeometry(imageList, outlineOf) {
  const outlines = new Map();
  const remembered = (pathData) => {
    if (!outlines.has(pathData)) outlines.set(pathData, outlineOf(pathData));
    return outlines.get(pathData);
  };
  return imageList.map((icon) => iconGeometry(icon, remembered));
}
