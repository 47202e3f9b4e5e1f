// How the page's panels follow the project's store, without a page: every report reaches the
// listeners phase by phase in the one order, whatever order they subscribed in, and a listener
// reads the project the report is about (a whole new project too).
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { followProject, FOLLOW_PHASES } from '../../page/src/view/following.js';
import { store, perform } from '../../page/src/view/projectState.js';
import * as projectState from '../../page/src/view/projectState.js';
import { createProject } from '../../page/src/model/project.js';

const heard = [];
// Subscribed last phase first, two listeners in one phase in their own order.
for (const phase of [...FOLLOW_PHASES].reverse()) {
  followProject(phase, (report) => heard.push([phase, report.operation, projectState.project.projectName]));
}
followProject('show', (report) => heard.push(['show, second', report.operation, projectState.project.projectName]));

function hear(change) {
  heard.length = 0;
  change();
  return heard.slice();
}

test('each report runs the phases in order, the listeners of a phase in their order', () => {
  const inOrder = (operation, name) => [
    ...FOLLOW_PHASES.slice(0, FOLLOW_PHASES.indexOf('show') + 1).map((phase) => [phase, operation, name]),
    ['show, second', operation, name],
    ['render', operation, name],
  ];
  assert.deepEqual(FOLLOW_PHASES, ['letGo', 'draw', 'colour', 'select', 'show', 'render']);
  assert.deepEqual(hear(() => perform('renameProject', { name: 'Clock' })), inOrder('renameProject', 'Clock'));
  assert.deepEqual(hear(() => store.undo()), inOrder('undo', 'Project Name'));
  assert.deepEqual(hear(() => store.redo()), inOrder('redo', 'Clock'));
  // The listeners already see the new project when a whole project takes the place.
  const next = createProject({ series: store.project.series, part: store.project.part, partLabel: '' }, store.project.canvasSize);
  next.projectName = 'Fresh';
  assert.deepEqual(hear(() => store.replace(next)), inOrder('replace', 'Fresh'));
  // An operation that changes nothing reports nothing.
  assert.deepEqual(hear(() => perform('renameProject', { name: 'Fresh' })), []);
});

test('a phase that does not exist is refused', () => {
  assert.throws(() => followProject('later', () => {}), /no follow phase later/);
});
