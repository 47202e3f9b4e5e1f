// The bridge's message list, without a browser: the page's list (page/src/bridge/protocol.js) is
// the host's (app/bridge/bridge_protocol.h), type by type, sender and members; the members texts
// read into shapes that take the messages they describe and refuse the rest.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { existsSync, readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { MESSAGES, PAGE, HOST } from '../../page/src/bridge/protocol.js';
import { readMembers, membersProblem } from '../../page/src/bridge/members.js';

const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const HOST_LIST = join(ROOT, 'app', 'bridge', 'bridge_protocol.h');

// C++ string literals in a row, adjacent ones joined as the compiler joins them.
const LITERALS = '((?:"(?:[^"\\\\]|\\\\.)*"\\s*)+)';
const joinLiterals = (text) => [...text.matchAll(/"((?:[^"\\]|\\.)*)"/g)].map((m) => JSON.parse(`"${m[1]}"`)).join('');

// Type → { sender, members } of the header's kMessages rows, the type constants resolved.
function hostMessages(source) {
  const names = Object.fromEntries([...source.matchAll(/inline constexpr std::string_view (k\w+) = "([^"]*)";/g)]
    .map(([, constant, name]) => [constant, name]));
  const table = /kMessages\[\] = \{([\s\S]*?)\n\};/.exec(source);
  assert.ok(table, 'the header has its kMessages table');
  const rows = [...table[1].matchAll(new RegExp(`\\{\\s*(k\\w+),\\s*Sender::(Page|Host),\\s*${LITERALS},\\s*${LITERALS}\\}`, 'g'))];
  const messages = {};
  for (const [, constant, sender, members] of rows) {
    assert.ok(names[constant], `${constant} names a type`);
    assert.equal(messages[names[constant]], undefined, `${names[constant]} has one row`);
    messages[names[constant]] = { sender: sender === 'Page' ? PAGE : HOST, members: joinLiterals(members) };
  }
  // Every row was read: as many as the table has openings of a row.
  assert.equal(rows.length, (table[1].match(/\{\s*k\w+,/g) ?? []).length, 'every row of kMessages is read');
  return messages;
}

const pageMessages = Object.fromEntries(Object.entries(MESSAGES).map(([type, { sender, members }]) => [type, { sender, members }]));

test('the page lists the messages the host lists, with the same senders and members', {
  skip: existsSync(join(ROOT, 'app', 'bridge')) ? false : 'the host side of the bridge (app/bridge/) is not in this tree',
}, () => {
  assert.deepEqual(pageMessages, hostMessages(readFileSync(HOST_LIST, 'utf8')));
});

test('the host list is read row by row, literals joined, constants resolved', () => {
  const source = `
inline constexpr std::string_view kOne = "one";
inline constexpr std::string_view kTwo = "two";
inline constexpr MessageRow kMessages[] = {
    {kOne, Sender::Page, "a: text, " "b: bool", "when, with a comma"},
    {kTwo, Sender::Host, "",
     "split " "when"},
};`;
  assert.deepEqual(hostMessages(source), {
    one: { sender: PAGE, members: 'a: text, b: bool' },
    two: { sender: HOST, members: '' },
  });
});

test('every message names its sender, its members in a shape that reads, and when it is sent', () => {
  for (const [type, row] of Object.entries(MESSAGES)) {
    assert.ok([PAGE, HOST].includes(row.sender), type);
    assert.ok(row.when.length > 0, type);
    assert.doesNotThrow(() => readMembers(row.members), type);
  }
  // Only what the page sends stands for its state.
  const restated = Object.keys(MESSAGES).filter((type) => MESSAGES[type].restated);
  assert.deepEqual(restated, ['modeSwitch', 'projectState']);
});

test('members texts read into shapes', () => {
  const cases = [
    ['', []],
    ['text: text', [{ name: 'text', kind: 'text' }]],
    ['a: bool, n: number', [{ name: 'a', kind: 'bool' }, { name: 'n', kind: 'number' }]],
    ['buttons: [{text: text, enabled: bool}], checked: number', [
      { name: 'buttons', kind: 'list', of: [{ name: 'text', kind: 'text' }, { name: 'enabled', kind: 'bool' }] },
      { name: 'checked', kind: 'number' },
    ]],
  ];
  for (const [text, shape] of cases) assert.deepEqual(readMembers(text), shape, text);
  for (const bad of ['a', 'a: string', ': text', 'a: [text]']) assert.throws(() => readMembers(bad), bad);
});

test('a message is checked against its shape', () => {
  const shape = (type) => readMembers(MESSAGES[type].members);
  const frame = { type: 'mirrorFrame', connLost: '', PIDValue: '0x00F25841', registerValue: '00000000,' };
  const choice = {
    caption: 'Zel-Link', group: 'Adapters', message: '', buttons: [{ text: 'ID: 0000abcd', enabled: true }],
    checked: 0, ok: 'OK', cancel: 'Cancel', cancelShown: true,
  };
  const cases = [
    ['a whole frame', 'mirrorFrame', frame, null],
    ['members beyond the shape', 'mirrorFrame', { ...frame, extra: 1 }, null],
    ['a member missing', 'mirrorFrame', { connLost: '', PIDValue: '' }, 'registerValue is not text'],
    ['a number for a text', 'mirrorFrame', { ...frame, PIDValue: 5 }, 'PIDValue is not text'],
    ['null for a text', 'mirrorFrame', { ...frame, connLost: null }, 'connLost is not text'],
    ['a text for a bool', 'fileSaved', { kind: 'project', name: 'a.zlp', written: 'true' }, 'written is not bool'],
    ['no members at all', 'save', {}, null],
    ['an array', 'save', [], 'not an object'],
    ['null', 'save', null, 'not an object'],
    ['the whole adapter choice', 'adapterChoice', choice, null],
    ['no buttons', 'adapterChoice', { ...choice, buttons: undefined }, 'buttons is not a list'],
    ['a button without enabled', 'adapterChoice', { ...choice, buttons: [{ text: 'x' }] }, 'buttons[0]: enabled is not bool'],
    ['a button that is no object', 'adapterChoice', { ...choice, buttons: ['x'] }, 'buttons[0]: not an object'],
    ['a checked that is no number', 'adapterChoice', { ...choice, checked: '0' }, 'checked is not a number'],
    ['an endless number', 'adapterPointed', { index: Infinity }, 'index is not a number'],
    ['NaN', 'adapterPointed', { index: NaN }, 'index is not a number'],
  ];
  for (const [name, type, message, problem] of cases) assert.equal(membersProblem(shape(type), message), problem, name);
});

test('the page\'s list of recent projects keeps as many as the GTK window\'s Open Recent', {
  skip: existsSync(join(ROOT, 'app', 'project')) ? false : 'the host (app/) is not in this tree',
}, async () => {
  const { RECENT_PROJECTS } = await import('../../page/src/model/limits.js');
  const host = /kRecentProjects = (\d+);/.exec(readFileSync(join(ROOT, 'app', 'project', 'file_places.h'), 'utf8'));
  assert.ok(host, 'the host names its number');
  assert.equal(RECENT_PROJECTS, Number(host[1]));
});
