// The page's limits: far beyond any real LCD glass (its controller drives at most 8 x 48 cells),
// low enough that every load and every header takes well under a second. Files past them are
// refused with a message before anything changes, and the editor never builds a project past
// them, so that every project it saves can be loaded again. The README's section on the command
// line states them too (a test holds it to these values).
// Pure: no browser library.
import { msgTooManyIcons, msgTooManyPaths } from './messages.js';

export const LIMITS = Object.freeze({
  // Pixels on each side of the canvas.
  canvasSide: 8192,
  // Pixels an icon's top-left corner may lie from the canvas origin, either way, and an icon's
  // drawn width and height.
  iconPlace: 8192,
  iconSize: 8192,
  // Icons in a project (placeholders of deleted icons included), and paths of all of them.
  icons: 500,
  paths: 5000,
  // Paths of one SVG file.
  svgPaths: 256,
  // Lines of a pin-configuration file.
  pinConfigLines: 100000,
  // Bytes of a project file, and of an SVG or pin-configuration file the page reads.
  projectFileBytes: 16 * 1024 * 1024,
  svgFileBytes: 256 * 1024,
  pinConfigFileBytes: 4 * 1024 * 1024,
});

// A side of the canvas as the size fields and project files give it: a whole number of pixels
// within the limit, or null.
export function canvasSide(value) {
  if (value === null || value === undefined || value === '' || typeof value === 'boolean') return null;
  const number = Number(value);
  return Number.isInteger(number) && number >= 1 && number <= LIMITS.canvasSide ? number : null;
}

// The paths of an icon list (placeholders have none).
export function pathCount(imageList) {
  return imageList.reduce((sum, icon) => sum + icon.pathList.length, 0);
}

// Why one more icon of `kind` cannot join the icon list, or null when it can.
export function iconRefusal(imageList, kind) {
  if (imageList.length >= LIMITS.icons) return msgTooManyIcons(LIMITS.icons);
  if (pathCount(imageList) + kind.paths.length > LIMITS.paths) return msgTooManyPaths(LIMITS.paths);
  return null;
}

// A position an icon may be moved to: within the limit either way.
export function iconPlace(value) {
  return Math.min(Math.max(value, -LIMITS.iconPlace), LIMITS.iconPlace);
}

// The lines of a text, as the pin-configuration reader splits it.
export function lineCount(text) {
  let lines = 1;
  for (let at = text.indexOf('\n'); at >= 0; at = text.indexOf('\n', at + 1)) lines++;
  return lines;
}

export function megabytes(bytes) {
  return (bytes / (1024 * 1024)).toFixed(1) + ' MB';
}

// How many projects the lists of recent projects keep (the GTK window's Open Recent, the browser
// window's recent projects).
export const RECENT_PROJECTS = 10;
