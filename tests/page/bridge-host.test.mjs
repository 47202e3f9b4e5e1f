// bridge/host.js, the page's one way to the host, in Node with the GTK window's carrier faked (a
// script message handler that records what it is posted) and without any carrier: what it sends,
// what it refuses, and how the host's messages reach their handlers.
import { test } from 'node:test';
import assert from 'node:assert/strict';

const posted = [];
globalThis.window = { webkit: { messageHandlers: { zelBridge: { postMessage: (text) => posted.push(text) } } } };
globalThis.document = { querySelector: () => null };
const { sendToHost, onHostMessage, hostCarrier } = await import('../../page/src/bridge/host.js');
const receive = (message) => window.zelBridgeReceive(typeof message === 'string' ? message : JSON.stringify(message));
const FRAME = { type: 'mirrorFrame', connLost: '', PIDValue: '', registerValue: '' };

// Runs `body` with console.warn recorded; returns the warnings.
function warningsOf(t, body) {
  const warn = t.mock.method(console, 'warn', () => {});
  body();
  const texts = warn.mock.calls.map((call) => call.arguments.join(' '));
  warn.mock.restore();
  return texts;
}

test('the page posts its messages to the handler zelBridge as JSON text, type first', () => {
  assert.equal(hostCarrier(), 'webkit');
  posted.length = 0;
  sendToHost('modeSwitch', { emulatorMode: true, pidValueEmpty: false });
  sendToHost('adapterAnswer', { index: -1, cancelled: true });
  assert.deepEqual(posted, [
    '{"type":"modeSwitch","emulatorMode":true,"pidValueEmpty":false}',
    '{"type":"adapterAnswer","index":-1,"cancelled":true}',
  ]);
});

test('a message the page does not send, or of another shape, is a fault of the page', () => {
  posted.length = 0;
  const cases = [
    ['a host message', 'mirrorFrame', { connLost: '', PIDValue: '', registerValue: '' }, /no message "mirrorFrame"/],
    ['an unknown type', 'hello', {}, /no message "hello"/],
    ['a name of Object.prototype', 'toString', {}, /no message "toString"/],
    ['a member missing', 'projectState', { name: 'x', unsaved: false }, /saving is not bool/],
    ['a member of another kind', 'adapterPointed', { index: '2' }, /index is not a number/],
  ];
  for (const [name, type, members, error] of cases) assert.throws(() => sendToHost(type, members), error, name);
  assert.deepEqual(posted, []);
});

test('the host\'s messages wait for their handler, then come in order; later ones come at once', () => {
  assert.equal(Object.keys(window).includes('zelBridgeReceive'), false, 'the receiving end is not enumerable');
  receive({ ...FRAME, registerValue: '1' });
  receive({ type: 'windowTitle', text: 'title' });
  receive({ ...FRAME, registerValue: '2' });
  const heard = [];
  onHostMessage('mirrorFrame', (message) => heard.push(message.registerValue));
  assert.deepEqual(heard, ['1', '2']);
  receive({ ...FRAME, registerValue: '3' });
  assert.deepEqual(heard, ['1', '2', '3']);
  const titles = [];
  onHostMessage('windowTitle', (message) => titles.push(message));
  assert.deepEqual(titles, [{ type: 'windowTitle', text: 'title' }]);
});

test('handlers are for the host\'s types, one each', () => {
  onHostMessage('fileSaved', () => {});
  assert.throws(() => onHostMessage('fileSaved', () => {}), /has a handler already/);
  assert.throws(() => onHostMessage('modeSwitch', () => {}), /no message "modeSwitch"/);
  assert.throws(() => onHostMessage('nothing', () => {}), /no message "nothing"/);
});

test('what is not a message of the host is ignored with a warning', (t) => {
  const heard = [];
  onHostMessage('programInfo', (message) => heard.push(message));
  const info = { type: 'programInfo', caption: 'c', version: 'v', notice: 'n', link: 'l', licences: 'Licences', licencesLink: 'file:///licences.html', ok: 'OK' };
  const cases = [
    ['text that is not JSON', '{"type": "programInfo"', /not JSON/],
    ['no text at all', 42, /not text/],
    ['JSON that is no object', '["programInfo"]', /no type/],
    ['an object without a type', '{"caption": "c"}', /no type/],
    ['a type that is no text', '{"type": 7}', /no type/],
    ['an unknown type', '{"type": "hello"}', /no message "hello"/],
    ['a name of Object.prototype', '{"type": "constructor"}', /no message "constructor"/],
    ['a message the page sends', '{"type": "modeSwitch", "emulatorMode": true, "pidValueEmpty": true}', /no message "modeSwitch"/],
    ['a member missing', JSON.stringify({ ...info, link: undefined }), /programInfo: link is not text/],
    ['a member of another kind', JSON.stringify({ ...info, ok: true }), /programInfo: ok is not text/],
  ];
  for (const [name, text, warning] of cases) {
    const warnings = warningsOf(t, () => window.zelBridgeReceive(text));
    assert.equal(warnings.length, 1, name);
    assert.match(warnings[0], warning, name);
  }
  assert.deepEqual(heard, []);
  assert.deepEqual(warningsOf(t, () => receive(info)), []);
  assert.deepEqual(heard, [info]);
});

test('without a carrier the page sends nowhere, and still refuses what it does not send', async () => {
  globalThis.window = {};
  const plain = await import('../../page/src/bridge/host.js?without-carrier');
  assert.equal(plain.hostCarrier(), null);
  assert.doesNotThrow(() => plain.sendToHost('saveAnswer', { offered: true }));
  assert.throws(() => plain.sendToHost('save', {}), /no message "save"/);
  const heard = [];
  plain.onHostMessage('save', (message) => heard.push(message.type));
  window.zelBridgeReceive('{"type": "save"}');
  assert.deepEqual(heard, ['save']);
});
