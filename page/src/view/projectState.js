// The page's one project store, and the project it holds now: a live binding that a load or a
// new project replaces. View modules read the project here and change it only through `perform`.
import { createProjectStore } from '../model/projectStore.js';
import { startProject } from '../model/project.js';

export const store = createProjectStore(startProject());

// eslint-disable-next-line import/no-mutable-exports
export let project = store.project;

store.onChange((report) => {
  if (report.operation === 'replace') project = store.project;
});

// Runs the named operation (model/operations.js); returns its report, or null when it changed
// nothing.
export function perform(name, args) {
  return store.perform(name, args);
}
