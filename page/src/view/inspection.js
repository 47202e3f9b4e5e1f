// A window onto the page's state for automation (tests, benchmarks): the handle itself cannot be
// replaced. The page never reads it.
import { project } from '../model/project.js';
import { editor } from './editor.js';
import { getCanvas } from './canvas.js';

export function exposeInspection() {
  Object.defineProperty(window, 'zelPage', {
    value: Object.freeze({
      get project() { return project; },
      get editor() { return editor; },
      get canvas() { return getCanvas(); },
    }),
    enumerable: false,
  });
}
