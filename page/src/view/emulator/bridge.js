// The page's side of the host bridge: the mode switch, and the host's rewrites of `connLost`
// and `PIDValue`. The register text needs no watching: the refresh timer polls it.
//
// The host sets the elements' text on every one of its ticks, mostly to the text they already
// hold. Setting a text replaces the element's text node, which a mutation observer reports even
// when the text is unchanged. Setting "" on an element that is already empty changes nothing
// and is reported by nothing; the page loses nothing by that, since what it shows depends only
// on the texts and the mode: the switch applies the current texts itself, and any other change
// of text is reported. Rewrites that arrive together (the host writes all its texts in one go)
// are handled once, with the text the element holds then.
import { isEmulatorMode } from '../board.js';
import { connLost, switchToEmulatorMode, switchToCreateViewMode, stopEditing } from './views.js';
import { checkConnectedPID } from './chipCheck.js';

// What the host writes into `connLost` while it has no target connection.
const CONNECTION_LOST_TEXT = 'disconnect';

function connectionLost() {
  const element = document.getElementById('connLost');
  return element !== null && element.textContent === CONNECTION_LOST_TEXT;
}

// In Emulator Mode, `connLost` decides between the lost view and the emulator view. The host's
// texts have no effect in Create Mode.
function followConnLost() {
  if (!isEmulatorMode()) return;
  if (connectionLost()) connLost();
  else switchToEmulatorMode();
}

// The host's mirror runs apart from the page and never reads it: the page tells it the mode
// switch, and whether `PIDValue` is empty, when it loads, whenever the switch changes and whenever
// `PIDValue` turns empty or not (the host's own write at a connection, or anyone else's). Each
// telling makes the host write its texts again on its next tick, so a text written by anyone else
// is put right. Outside the program (a plain browser) there is nobody to tell.
let toldPidValueEmpty = null;

function pidValueEmpty() {
  const pid = document.getElementById('PIDValue');
  return pid !== null && pid.textContent === '';
}

function tellHost() {
  const host = window.webkit?.messageHandlers?.zelModeSwitch;
  if (!host) return;
  toldPidValueEmpty = pidValueEmpty();
  host.postMessage({ emulatorMode: isEmulatorMode(), pidValueEmpty: toldPidValueEmpty });
}

function onPidValueRewrite() {
  if (pidValueEmpty() !== toldPidValueEmpty) tellHost();
  checkConnectedPID();
}

function onModeSwitchChange() {
  tellHost();
  if (isEmulatorMode()) {
    // The lost view may come first; editing stops at once all the same.
    stopEditing();
    followConnLost();
  } else {
    switchToCreateViewMode();
  }
  checkConnectedPID();
}

function observeRewrites(id, handler) {
  const element = document.getElementById(id);
  if (!element) return;
  new MutationObserver(() => handler()).observe(element, { childList: true, characterData: true, subtree: true });
}

export function initEmulatorView() {
  document.getElementById('modeSwitch').addEventListener('change', onModeSwitchChange);
  observeRewrites('connLost', followConnLost);
  observeRewrites('PIDValue', onPidValueRewrite);
  tellHost();
}
