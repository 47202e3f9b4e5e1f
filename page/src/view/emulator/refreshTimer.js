// The emulator view's refresh timer: every 15 ms it reads the register text and redraws when the
// text changed since the last drawing. This module owns the only handle, so at most one timer
// ever runs.
import { readRegisterValue } from './redraw.js';
import { FRAME_RATE_UPDATE_PER_MS, framesPerSecond } from '../../model/emulator/frameRate.js';

let refreshTimer = null;
// The register text the canvas shows, or null when the next tick must draw whatever it reads.
let drawnText = null;

function registerText() {
  const element = document.getElementById('registerValue');
  return element ? element.textContent : '';
}

function refreshTick() {
  const text = registerText();
  // An unchanged text costs nothing: no drawing and no new FPS figure.
  if (text === drawnText) return;
  drawnText = text;
  const start = performance.now();
  readRegisterValue(text);
  document.getElementById('fps_value').textContent = String(framesPerSecond(performance.now() - start));
}

// A running timer is left undisturbed, so re-entering the view never delays a tick.
export function startRefreshTimer() {
  if (refreshTimer === null) refreshTimer = window.setInterval(refreshTick, FRAME_RATE_UPDATE_PER_MS);
}

export function stopRefreshTimer() {
  if (refreshTimer === null) return;
  window.clearInterval(refreshTimer);
  refreshTimer = null;
}

export function lastDrawnText() {
  return drawnText;
}

// The next tick draws, whatever the register text is then.
export function forgetDrawnText() {
  drawnText = null;
}
