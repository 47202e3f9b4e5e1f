// The page's two modes: Create Mode edits the design, Emulator Mode mirrors the target's LCD.
import $ from './jquery-global.js';

export function isEmulatorMode() {
  return $('#modeSwitch').prop('checked') === true;
}
