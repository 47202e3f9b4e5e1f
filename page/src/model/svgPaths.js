// The path data of an SVG file, as the icon library takes it. Pure: no browser library.

// Every attribute named d, in document order, from the serialized document: each blank followed
// by 'd="' starts one entry, which runs to the next double quote. Nothing else of the file is
// used (no view box, transforms or styles).
export function extractPathData(serializedSvg) {
  const entries = [];
  let from = 0;
  for (;;) {
    const at = serializedSvg.indexOf(' d=', from);
    if (at < 0) break;
    const open = serializedSvg.indexOf('"', at + 3);
    if (open < 0) break;
    const close = serializedSvg.indexOf('"', open + 1);
    if (close < 0) break;
    entries.push(decodeXmlText(serializedSvg.slice(open + 1, close)));
    from = close + 1;
  }
  return entries;
}

// The serializer writes some characters of attribute values as references (line breaks and
// tabs among them); path data needs the characters themselves.
function decodeXmlText(text) {
  return text.replace(/&(#x[0-9a-fA-F]+|#\d+|amp|lt|gt|quot|apos);/g, (_, ref) => {
    if (ref[0] === '#') {
      const code = ref[1] === 'x' ? parseInt(ref.slice(2), 16) : parseInt(ref.slice(1), 10);
      return code >= 0 && code <= 0x10ffff ? String.fromCodePoint(code) : '';
    }
    return { amp: '&', lt: '<', gt: '>', quot: '"', apos: "'" }[ref];
  });
}
