// The page's project and its history: the project changes only through the named operations
// (operations.js), each of which is one step that undo takes back and redo makes again. Every
// change is reported to the listeners: { operation, icons?, table?, ... } with the parts touched
// (see operations.js), or { operation: 'replace' } when a whole project took the place.
// Pure: no browser library.
import { OPERATIONS, takeParts, putParts } from './operations.js';

// How many steps undo can take back; older ones are forgotten.
export const HISTORY_STEPS = 200;

export function createProjectStore(initial) {
  let project = initial;
  let done = [];
  let undone = [];
  // The step count at the last save (or load); null when no state of the history was saved.
  let savedAt = 0;
  let steps = 0;
  const listeners = [];

  const notify = (report) => {
    for (const listener of listeners) listener(report);
  };

  function perform(name, args = {}) {
    const operation = OPERATIONS[name];
    if (!operation) throw new Error('no operation ' + name);
    const touched = operation.touches(project, args);
    const before = takeParts(project, touched);
    if (operation.run(project, args) === false) return null;
    const after = takeParts(project, touched);
    const mergeKey = operation.merge ? operation.merge(args) : null;
    const last = done[done.length - 1];
    if (mergeKey !== null && last && last.mergeKey === mergeKey && steps !== savedAt) {
      last.after = after;
    } else {
      // A saved state that was undone cannot come back by redo any more.
      if (savedAt !== null && savedAt > steps) savedAt = null;
      done.push({ name, touched, before, after, mergeKey });
      if (done.length > HISTORY_STEPS) done.shift();
      steps++;
    }
    undone = [];
    const report = { operation: name, ...touched };
    notify(report);
    return report;
  }

  function move(from, to, parts, direction) {
    const step = from.pop();
    if (!step) return null;
    putParts(project, step.touched, step[parts]);
    step.mergeKey = null;
    to.push(step);
    steps += direction;
    const report = { operation: direction < 0 ? 'undo' : 'redo', ...step.touched };
    notify(report);
    return report;
  }

  return {
    get project() {
      return project;
    },
    perform,
    undo: () => move(done, undone, 'before', -1),
    redo: () => move(undone, done, 'after', 1),
    canUndo: () => done.length > 0,
    canRedo: () => undone.length > 0,
    // A new or loaded project: a fresh history that counts as saved.
    replace(next) {
      project = next;
      done = [];
      undone = [];
      steps = 0;
      savedAt = 0;
      notify({ operation: 'replace' });
    },
    // The whole state, history included, for `restore` to put back: a load that failed half-way
    // leaves the project and its history as they were.
    snapshot: () => ({ project, done, undone, steps, savedAt }),
    restore(state) {
      ({ project, done, undone, steps, savedAt } = state);
      notify({ operation: 'replace' });
    },
    markSaved() {
      savedAt = steps;
    },
    // Whether the project differs from what was last saved or loaded, as far as the history
    // tells: undoing back to the saved state counts as unchanged.
    isModified: () => savedAt !== steps,
    onChange(listener) {
      listeners.push(listener);
    },
  };
}
