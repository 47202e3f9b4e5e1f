// Reading a pin-configuration file (written by the pin-configuration tool): the part line and
// the pins that carry LCD COM and SEG lines. Every other line is the tool's own business.
// Pure: no browser library, so Node can test it.

const PART_LINE_START = 'MCU:';
const COM_MARK = 'LCD_COM';
const SEG_MARK = 'LCD_SEG';

function isKeptLine(line) {
  return line.includes(PART_LINE_START) || line.includes(SEG_MARK) || line.includes(COM_MARK);
}

// "MCU:<part>(<suffix>)": the text after the first ":" up to the last "(". A part line without
// "(" names no part and is skipped.
function partName(line) {
  const open = line.lastIndexOf('(');
  if (open < 0) return null;
  return line.slice(line.indexOf(':') + 1, open);
}

// The header text a COM or SEG line labels ("Com 3", "Seg 12"): the text after the first "COM"
// or "SEG" up to the end of the line.
function position(line) {
  if (line.includes('COM')) return 'Com ' + line.slice(line.indexOf('COM') + 3);
  if (line.includes('SEG')) return 'Seg ' + line.slice(line.indexOf('SEG') + 3);
  return null;
}

// One step per kept line, in file order: the part, pin and position known after that line
// (each keeps its value until a later line sets it), or null while not yet known.
export function readPinConfigSteps(text) {
  let part = null;
  let pin = null;
  let place = null;
  const steps = [];
  for (const line of String(text).split(/\r\n|\n/).filter(isKeptLine)) {
    if (line.startsWith(PART_LINE_START)) {
      part = partName(line) ?? part;
    } else {
      // A line without ":" has no pin name.
      pin = line.slice(0, Math.max(line.lastIndexOf(':'), 0));
      place = position(line) ?? place;
    }
    steps.push({ part, pin, position: place });
  }
  return steps;
}

// A header text with its pin: "Seg 12", a line feed, "(PA1)".
export function labelledHeaderText(position, pin) {
  return position + '\n(' + pin + ')';
}
