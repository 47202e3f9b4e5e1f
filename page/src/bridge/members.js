// A message's members as bridge/protocol.js writes them ("name: text, on: bool, items: [{n: number}]"),
// read into a shape, and a check of a message against it. Kinds: text (a string), bool, number (a
// finite one), and a list of objects written as [{...}]. Members a message has beyond its shape
// are left alone: only those named must be there, each of its kind.
// Pure: no browser library, so Node can test it.

const KINDS = {
  text: (value) => typeof value === 'string',
  bool: (value) => typeof value === 'boolean',
  number: (value) => typeof value === 'number' && Number.isFinite(value),
};

// Splits `text` at the commas that stand outside brackets and braces.
function topLevelParts(text) {
  const parts = [];
  let depth = 0;
  let start = 0;
  for (let at = 0; at < text.length; at++) {
    const char = text[at];
    if (char === '[' || char === '{') depth++;
    else if (char === ']' || char === '}') depth--;
    else if (char === ',' && depth === 0) {
      parts.push(text.slice(start, at));
      start = at + 1;
    }
  }
  parts.push(text.slice(start));
  return parts.map((part) => part.trim());
}

function readKind(text) {
  if (KINDS[text]) return { kind: text };
  const list = /^\[\{(.*)\}\]$/.exec(text);
  if (list) return { kind: 'list', of: readMembers(list[1]) };
  throw new Error(`unknown member kind "${text}"`);
}

// [{ name, kind, of? }] of a members text; throws on text that is not one.
export function readMembers(text) {
  if (text.trim() === '') return [];
  return topLevelParts(text).map((part) => {
    const colon = part.indexOf(':');
    if (colon <= 0) throw new Error(`no member "name: kind" in "${part}"`);
    return { name: part.slice(0, colon).trim(), ...readKind(part.slice(colon + 1).trim()) };
  });
}

function isObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

// What is wrong with `value` as an object of `members` (readMembers), or null when nothing is.
export function membersProblem(members, value) {
  if (!isObject(value)) return 'not an object';
  for (const { name, kind, of } of members) {
    const member = value[name];
    if (kind === 'list') {
      if (!Array.isArray(member)) return `${name} is not a list`;
      for (let index = 0; index < member.length; index++) {
        const problem = membersProblem(of, member[index]);
        if (problem) return `${name}[${index}]: ${problem}`;
      }
    } else if (!Object.prototype.hasOwnProperty.call(value, name) || !KINDS[kind](member)) {
      return `${name} is not ${kind === 'number' ? 'a number' : kind}`;
    }
  }
  return null;
}
