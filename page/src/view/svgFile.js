// Reading an SVG file for the icon library: only the path data of its path elements is used
// (no view box, transforms or styles).
import { fabric } from 'fabric';

const SVG_NAMESPACE = 'http://www.w3.org/2000/svg';

// The d attributes of the path elements, in document order, or null when the text is no
// well-formed XML document. Path elements count in the SVG namespace and in none (a file without
// its xmlns); a d anywhere else (another element, text, a comment) is no outline.
export function svgPathList(svgText) {
  const document = new DOMParser().parseFromString(svgText, 'image/svg+xml');
  if (document.getElementsByTagName('parsererror').length > 0) return null;
  return Array.from(document.getElementsByTagNameNS('*', 'path'))
    .filter((element) => element.namespaceURI === SVG_NAMESPACE || element.namespaceURI === null)
    .filter((element) => element.hasAttribute('d'))
    .map((element) => element.getAttribute('d'));
}

export function isDrawablePathData(pathData) {
  try {
    const path = new fabric.Path(pathData, { strokeWidth: 0 });
    return Number.isFinite(path.width) && Number.isFinite(path.height);
  } catch (error) {
    return false;
  }
}
