// The connected chip: its part number, found through the chip ID the host publishes, and a
// warning when it is not the project's part.
import $ from '../jquery-global.js';
import { isEmulatorMode } from '../board.js';
import { project } from '../projectState.js';
import { findPartsByChipId } from '../../model/chips.js';

function chipIdText() {
  const element = document.getElementById('PIDValue');
  return element ? element.textContent : '';
}

function showConnectedPart(text) {
  const element = document.getElementById('connectedPID');
  if (element.textContent !== text) element.textContent = text;
}

// What the check last looked at: the same again shows the same, and is not done again (it runs
// on every frame of the host).
let checked = null;

// Runs on every frame from the host, and on every mode change (see bridge.js).
export function checkConnectedPID() {
  const looked = `${isEmulatorMode()}\n${chipIdText()}\n${project.partLabel}`;
  if (looked === checked) return;
  checked = looked;
  const label = $('#connectedPIDLabel');
  const warning = $('#PIDnotMatchMSG');
  if (!isEmulatorMode()) {
    label.addClass('hide');
    warning.addClass('hide');
    return;
  }
  label.removeClass('hide');
  // Exact text: a chip ID in lower case, or anything else the table lacks, names no part.
  const part = findPartsByChipId(chipIdText())[0];
  if (!part) {
    showConnectedPart('');
    warning.addClass('hide');
    return;
  }
  showConnectedPart(part.pid);
  warning.toggleClass('hide', project.partLabel === part.pid);
}
