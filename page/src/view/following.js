// How the page follows its project: each panel subscribes, from its own module, to the change
// reports of the project's store (model/projectStore.js) in one of the phases below, and shows
// anew what the report names. The phases run in this order for every report; the listeners of
// one phase do not depend on each other.
import { store } from './projectState.js';

export const FOLLOW_PHASES = [
  // What the change makes stale is let go: a selection of several (its icons must have their
  // own places again before their drawings follow), a cell picked before an undo or a redo.
  'letGo',
  // The canvas draws what changed.
  'draw',
  // Paths take the colours of their assignments.
  'colour',
  // What follows the selection on the canvas: the selected icon's corners and cell marks.
  'select',
  // The panels beside the canvas: texts, lists, fields, buttons.
  'show',
  // The canvas renders once, after everything else.
  'render',
];

const listeners = new Map(FOLLOW_PHASES.map((phase) => [phase, []]));

// `listener(report)` for every report (a whole new project too: { operation: 'replace' }), in
// `phase`.
export function followProject(phase, listener) {
  const list = listeners.get(phase);
  if (!list) throw new Error('no follow phase ' + phase);
  list.push(listener);
}

store.onChange((report) => {
  for (const phase of FOLLOW_PHASES) {
    for (const listener of listeners.get(phase)) listener(report);
  }
});

// An undo or a redo: the fields the user types into show the project's values again.
export function isHistoryStep(report) {
  return report.operation === 'undo' || report.operation === 'redo';
}
