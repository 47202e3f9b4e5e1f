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

// Runs on every frame from the host, and on every mode change (see bridge.js).
export function checkConnectedPID() {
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
