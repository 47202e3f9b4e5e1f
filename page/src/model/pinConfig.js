// Importing a pin-configuration file into a project: the part it names becomes the part-number
// label, each pin's name goes under its COM or SEG header, and the text is kept with the project.
// Pure: no browser library, so Node can test it.
import { readPinConfigSteps } from './pinConfigLines.js';

// Returns the part name the text gives, or null when it names none (the label is then kept).
export function applyPinConfig(project, text) {
  project.pinConfigText = text;
  const steps = readPinConfigSteps(text);
  project.table.labelPins(steps);
  const part = steps.length > 0 ? steps[steps.length - 1].part : null;
  if (part !== null) project.partLabel = part;
  return part;
}
