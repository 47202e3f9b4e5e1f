// The page's two modes: Create Mode edits the design, Emulator Mode mirrors the target's LCD.

// Asked on every frame of the live view: the element itself, not a jQuery wrapper.
export function isEmulatorMode() {
  return document.getElementById('modeSwitch').checked === true;
}
