// What an icon's group answers on the canvas: selection, a press on one of its paths, the end of
// a move or a resize.
import { onIconSelected, onIconDeselected, onPathPressed } from './selection.js';
import { onIconMoved, onIconScaled } from './iconTransform.js';

export function wireIconGroup(group, index) {
  group.on('selected', () => onIconSelected(index));
  group.on('deselected', () => onIconDeselected(index));
  group.on('mousedown', (event) => {
    const pressed = event.subTargets && event.subTargets.find((target) => Number.isInteger(target.zelPathIndex));
    if (pressed) onPathPressed(index, pressed.zelPathIndex);
  });
  group.on('moved', () => onIconMoved(index));
  group.on('scaled', () => onIconScaled(index));
}
