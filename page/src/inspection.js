// A read-only window onto the page's state for automation (tests, benchmarks). The page itself
// never reads it.
import { project, editor } from './state.js';
import { getCanvas } from './functions/canvas.js';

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
