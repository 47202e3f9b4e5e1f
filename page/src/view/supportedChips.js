// The series list `seriesList`, the part list `PIDList` and the part-number label `PID`: they
// show the project's series, part and label, and the user's choices go into the project.
import $ from './jquery-global.js';
import { project, perform } from './projectState.js';
import { chipsOfSeries } from '../model/project.js';
import { offeredSeries, partsOfSeries } from '../model/chips.js';
import { followProject } from './following.js';

export function getCurrentPIDList() {
  return partsOfSeries(project.series);
}

function option(text) {
  const element = document.createElement('option');
  element.value = text;
  element.textContent = text;
  return element;
}

export function updatePIDList() {
  const list = document.getElementById('PIDList');
  list.textContent = '';
  for (const pair of getCurrentPIDList()) list.appendChild(option(pair.pid));
}

export function showPartLabel() {
  $('#PID').text(project.partLabel);
}

// Both lists and the label as the project has them.
export function showChips() {
  document.getElementById('seriesList').value = project.series;
  updatePIDList();
  document.getElementById('PIDList').selectedIndex = project.part ? getCurrentPIDList().indexOf(project.part) : -1;
  showPartLabel();
}

// The series list gets its options (once, at start) and shows the project's chips.
export function initSupportedChipsList() {
  const list = document.getElementById('seriesList');
  list.textContent = '';
  for (const name of offeredSeries()) list.appendChild(option(name));
  showChips();
}

// The part chosen in `PIDList` becomes the project's part and is shown; a series without parts
// leaves the label as it is.
function onPartChosen() {
  const pair = getCurrentPIDList()[document.getElementById('PIDList').selectedIndex];
  if (!pair) return;
  perform('choosePart', { part: pair });
}

// Series changes: the index the list had when it took the focus tells a user's change from
// any other.
let focusIndex = null;

// `newProject(chips)` runs the new-project operation for a series with its first part and
// resolves to whether the new project came.
export function bindSeriesList(newProject) {
  const list = document.getElementById('seriesList');
  list.addEventListener('focus', () => {
    focusIndex = list.selectedIndex;
  });
  list.addEventListener('blur', () => {
    focusIndex = null;
  });
  list.addEventListener('change', () => onSeriesChange(list, newProject));
  document.getElementById('PIDList').addEventListener('change', onPartChosen);
}

async function onSeriesChange(list, newProject) {
  if (focusIndex === null) return;
  const before = focusIndex;
  if (await newProject(chipsOfSeries(list.value, project.partLabel))) {
    // The project now belongs to this series: a later Cancel returns here.
    focusIndex = list.selectedIndex;
  } else {
    list.selectedIndex = before;
    if (focusIndex !== null) focusIndex = before;
  }
}

followProject('show', (report) => {
  if (report.chips) showChips();
});
