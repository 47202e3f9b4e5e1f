// The series list `seriesList`, the part list `PIDList` and the part-number label `PID`.
import $ from '../jquery-global.js';
import SupportedProj from '../db/SupportedProj.js';
import PartNumID from '../db/PartNumID.js';
import * as tables from './chipTables.js';

let completePIDList = null;

export function parseSeriesList() {
  return tables.parseSeriesList(SupportedProj);
}

// COM and SEG counts of the selected series.
export function parseSeriesComSegCount() {
  return tables.parseSeriesComSegCount(selectedSeries(), SupportedProj);
}

// Every row of the part table, parsed once: the table is fixed data of the page.
export function parseCompletePIDList() {
  if (completePIDList === null) completePIDList = tables.parseCompletePIDList(PartNumID);
  return completePIDList;
}

export function selectedSeries() {
  return $('#seriesList').val() ?? '';
}

export function getCurrentPIDList() {
  return tables.pidPairsOfSeries(parseCompletePIDList(), selectedSeries());
}

// The part-table rows whose chip ID text equals `chipIdText` exactly, of any series.
export function findPartsByChipId(chipIdText) {
  return tables.findPIDPairsByChipId(parseCompletePIDList(), chipIdText);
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

// Shows the part chosen in `PIDList`; a series without parts leaves the label as it is.
export function showSelectedPart() {
  const pair = getCurrentPIDList()[document.getElementById('PIDList').selectedIndex];
  if (pair) $('#PID').text(pair.pid);
}

function selectFirstPart() {
  document.getElementById('PIDList').selectedIndex = 0;
  showSelectedPart();
}

export function initSupportedChipsList() {
  const list = document.getElementById('seriesList');
  list.textContent = '';
  for (const name of parseSeriesList()) list.appendChild(option(name));
  list.selectedIndex = 0;
  updatePIDList();
  selectFirstPart();
}

// Both lists back on their first entries (a project file without a part selection).
export function resetSupportedChipsList() {
  document.getElementById('seriesList').selectedIndex = 0;
  updatePIDList();
  selectFirstPart();
}

// The selected part as a project file stores it, or null.
export function selectedPIDPair() {
  return getCurrentPIDList()[document.getElementById('PIDList').selectedIndex] || null;
}

// Series changes: the index the list had when it took the focus tells a user's change from
// the others; a project load marks the list with the part to select.
let focusIndex = null;
let partToSelectAfterLoad = null;

// `confirmNewProject` runs the new-project operation and tells whether the user agreed.
export function bindSeriesList(confirmNewProject) {
  const list = document.getElementById('seriesList');
  list.addEventListener('focus', () => {
    focusIndex = list.selectedIndex;
  });
  list.addEventListener('blur', () => {
    focusIndex = null;
  });
  list.addEventListener('change', () => onSeriesChange(list, confirmNewProject));
  document.getElementById('PIDList').addEventListener('change', showSelectedPart);
}

function onSeriesChange(list, confirmNewProject) {
  if (partToSelectAfterLoad !== null) {
    const pid = partToSelectAfterLoad;
    partToSelectAfterLoad = null;
    updatePIDList();
    $('#PIDList').val(pid);
    showSelectedPart();
    return;
  }
  if (focusIndex === null) return;
  if (confirmNewProject()) {
    updatePIDList();
    selectFirstPart();
    // The project now belongs to this series: a later Cancel returns here.
    focusIndex = list.selectedIndex;
  } else {
    list.selectedIndex = focusIndex;
  }
}

// A project load selects its series and part without asking. Returns false when the series is
// not offered (the lists are left as they are).
export function selectSeriesFromLoad(projName, pid) {
  const list = document.getElementById('seriesList');
  if (!parseSeriesList().includes(projName)) return false;
  partToSelectAfterLoad = String(pid);
  list.value = projName;
  list.dispatchEvent(new Event('change'));
  return true;
}
