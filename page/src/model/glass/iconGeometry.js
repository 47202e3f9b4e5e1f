// Where each icon of a project lies on the canvas, from its paths' data alone: the outline of
// every path and the frame the canvas draws the icon in. The canvas puts an icon's group with
// the top-left corner of its paths' bounding box at the icon's top and left, scaled by the
// kind's scale, or by the recorded drawn size over that box.
// Pure: no browser library, so Node and the command line use it.
import SvgPath from 'svgpath';
import { svgPathBbox } from 'svg-path-bbox';

// A path's data as absolute commands of numbers only ("M10 5L20 5Z"), with its bounding box
// { left, top, right, bottom }; null when the text is no path data, draws nothing, or lies
// beyond the numbers a drawing can have. Project files are outside input: only this text,
// rebuilt from the parsed numbers, ever goes into a picture.
export function pathOutline(pathData) {
  if (typeof pathData !== 'string') return null;
  const parsed = SvgPath.from(pathData);
  if (parsed.err || parsed.segments.length === 0) return null;
  if (!parsed.segments.every((segment) => segment.slice(1).every(Number.isFinite))) return null;
  const data = parsed.abs().toString();
  const [left, top, right, bottom] = svgPathBbox(data);
  if (![left, top, right, bottom].every(Number.isFinite)) return null;
  return { data, box: { left, top, right, bottom } };
}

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
//   outlines  per path, its outline (pathOutline) or null
//   scaleX, scaleY, and translateX, translateY: path coordinates (x, y) are drawn at
//             (translateX + scaleX * x, translateY + scaleY * y)
//   extent    { left, top, right, bottom } on the canvas; a point at the icon's corner when
//             none of its paths draws anything
// `outlineOf(pathData)` gives pathOutline, possibly remembered.
export function iconGeometry(icon, outlineOf = pathOutline) {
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
// data, so each text is parsed once.
export function glassGeometry(imageList) {
  const outlines = new Map();
  const outlineOf = (pathData) => {
    if (!outlines.has(pathData)) outlines.set(pathData, pathOutline(pathData));
    return outlines.get(pathData);
  };
  return imageList.map((icon) => iconGeometry(icon, outlineOf));
}
