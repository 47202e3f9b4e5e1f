// Names that go into the generated header: group names (in ZONE_<name>_DIGIT and the tables'
// names) and symbol names, which loaded SVG files give their icons (SYMBOL_<name>_<k>_<n>).
// Each must be a C identifier of its own: letters, digits and underscores, not beginning with a
// digit. Anything else (a line feed, a blank, a quote, markup) could change what the header
// means to the compiler, so such a name is refused wherever it enters.
// Pure: no browser library.
const C_IDENTIFIER = /^[A-Za-z_][A-Za-z0-9_]*$/;

export function isCIdentifier(text) {
  return typeof text === 'string' && C_IDENTIFIER.test(text);
}

// A group or symbol name: an identifier, or empty (no group; the empty symbol).
export function isHeaderName(text) {
  return text === '' || isCIdentifier(text);
}

// A name as a message shows it: quoted, line feeds and other controls written out.
export function quotedName(text) {
  const shown = text.length > 40 ? text.slice(0, 40) + '…' : text;
  return JSON.stringify(shown);
}
