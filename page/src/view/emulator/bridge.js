// The page's side of the mirror: it tells the host its mode switch, and follows the frames the
// host sends back. A frame carries the three bridge texts; the page keeps them in their elements
// (`connLost`, `PIDValue`, `registerValue`) and acts on them once per frame. Nothing runs while
// no frame comes: what the page shows depends only on the texts and the mode, and the switch
// applies the current texts itself.
import { isEmulatorMode } from '../board.js';
import { sendToHost, onHostMessage } from '../../bridge/host.js';
import { connLost, switchToEmulatorMode, switchToCreateViewMode, stopEditing, isEmulatorViewShown } from './views.js';
import { drawRegisterText } from './registerDrawing.js';
import { checkConnectedPID } from './chipCheck.js';

// What the host sends as `connLost` while it has no target connection.
const CONNECTION_LOST_TEXT = 'disconnect';

function elementText(id) {
  const element = document.getElementById(id);
  return element ? element.textContent : '';
}

// As text, never markup. A text the element has already is not written again; a new one goes
// into its one text node when it has one (cheaper than replacing the node, every frame).
function writeText(id, text) {
  const element = document.getElementById(id);
  if (!element || element.textContent === text) return;
  const node = element.firstChild;
  if (node !== null && node === element.lastChild && node.nodeType === Node.TEXT_NODE && text !== '') node.data = text;
  else element.textContent = text;
}

// In Emulator Mode, `connLost` decides between the lost view and the emulator view. The host's
// texts have no effect in Create Mode.
function followConnLost() {
  if (!isEmulatorMode()) return;
  if (elementText('connLost') === CONNECTION_LOST_TEXT) connLost();
  else switchToEmulatorMode();
}

// The host's mirror never reads the page: the page tells it the mode switch, and whether
// `PIDValue` is empty, when it starts, whenever the switch changes and whenever `PIDValue` turns
// empty or not. The host answers each telling with a whole frame.
let toldPidValueEmpty = null;

function tellHost() {
  toldPidValueEmpty = elementText('PIDValue') === '';
  sendToHost('modeSwitch', { emulatorMode: isEmulatorMode(), pidValueEmpty: toldPidValueEmpty });
}

function followFrame(frame) {
  writeText('connLost', frame.connLost);
  writeText('PIDValue', frame.PIDValue);
  // Empty until the host's first reading: the page keeps the register text it has.
  if (frame.registerValue !== '') writeText('registerValue', frame.registerValue);
  followConnLost();
  checkConnectedPID();
  if ((elementText('PIDValue') === '') !== toldPidValueEmpty) tellHost();
  if (isEmulatorViewShown()) drawRegisterText();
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

export function initEmulatorView() {
  document.getElementById('modeSwitch').addEventListener('change', onModeSwitchChange);
}

// Once the page has started: the host hears the switch and sends its frames.
export function connectMirror() {
  onHostMessage('mirrorFrame', followFrame);
  tellHost();
}
