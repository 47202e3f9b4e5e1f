// Reading path data for the pictures and places of the glass (page/src/model/glass), with
// svgpath and svg-path-bbox: the page's model takes this reader as an argument and stays free of
// libraries, as the page, which reads path data with fabric.js, needs.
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
