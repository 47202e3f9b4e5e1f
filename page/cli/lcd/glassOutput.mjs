// What zel-lcd prints of a glass, and what it waits for.
import { ZONE, SYMBOL, zoneText, zonesText, symbolState } from '../../src/model/glass/glassReader.js';
import { UsageError } from './arguments.mjs';

const ITEM_SEPARATOR = '  ';

function onOff(on) {
  return on ? 'on' : 'off';
}

// One line: every zone with its text in quotes, every symbol on or off, in reading order:
//   CLOCK: "1234"  COL_5: on  BAT_FRAME_7: off
export function glassLine(state) {
  return state.items.map((item) =>
    item.name + ': ' + (item.type === ZONE ? JSON.stringify(item.text) : onOff(item.on))).join(ITEM_SEPARATOR);
}

// The same as one JSON object: {"chip": ..., "zones": {...}, "symbols": {NAME: true|false}}; the
// chip word only when the glass was read live.
export function glassJson(state, chip = null) {
  const entries = (type, value) => Object.fromEntries(state.items.filter((item) => item.type === type).map((item) => [item.name, value(item)]));
  const object = chip === null ? {} : { chip };
  object.zones = entries(ZONE, (item) => item.text);
  object.symbols = entries(SYMBOL, (item) => item.on);
  return JSON.stringify(object);
}

export function glassReport(state, options, chip = null) {
  return options.json ? glassJson(state, chip) : glassLine(state);
}

// The expectations of the options, checked against the glass `reader` reads; each is
// { what, met(state), seen(state) }. Throws UsageError for a zone or symbol the glass does not
// have, for a text expected of a glass without digits, and for a symbol expected on that no
// cell lists (it can never light).
export function expectationsOf(options, reader) {
  const glass = reader.read('');
  const expectations = [];
  if (options.expect !== null) {
    const text = options.expect;
    if (options.zone !== null) {
      if (zoneText(glass, options.zone) === undefined) throw new UsageError(`the project has no zone ${options.zone}`);
      const read = (state) => zoneText(state, options.zone);
      expectations.push({ what: `${options.zone} reads ${JSON.stringify(text)}`, met: (s) => read(s) === text, seen: (s) => JSON.stringify(read(s)) });
    } else {
      if (!glass.items.some((item) => item.type === ZONE)) throw new UsageError('the project has no digits to read');
      expectations.push({ what: `the zones read ${JSON.stringify(text)}`, met: (s) => zonesText(s) === text, seen: (s) => JSON.stringify(zonesText(s)) });
    }
  }
  for (const { name, on } of options.expectSymbols) {
    const symbol = symbolState(glass, name);
    if (symbol === undefined) throw new UsageError(`the project has no symbol ${name}`);
    if (on && !symbol.assigned) throw new UsageError(`the symbol ${name} has no COM and SEG: it never lights`);
    expectations.push({ what: `${name} ${onOff(on)}`, met: (s) => symbolState(s, name).on === on, seen: (s) => onOff(symbolState(s, name).on) });
  }
  return expectations;
}

// The expectations `state` does not meet, as a text ("CLOCK reads \"1234\" (last seen \"1235\")"),
// or null when it meets them all.
export function unmetText(expectations, state) {
  const unmet = expectations.filter((expectation) => !expectation.met(state));
  if (unmet.length === 0) return null;
  return unmet.map((expectation) => `${expectation.what} (last seen ${expectation.seen(state)})`).join(', ');
}
