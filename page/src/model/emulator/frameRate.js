// The emulator view's FPS readout. Pure: no browser library, so Node can test it.

// What the FPS readout allows for the host's part of one update (reading the target).
export const READ_REGISTER_VALUE_C_COST_MS = 20;

// The mirror's update rate as the page sees it: one redraw plus the host's read.
export function framesPerSecond(redrawMs) {
  return Math.round(1000 / (redrawMs + READ_REGISTER_VALUE_C_COST_MS));
}
