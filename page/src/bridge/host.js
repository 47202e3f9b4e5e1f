// The one module that reaches the host, whichever carrier joins the page to it:
//  - 'webkit': the program's GTK window. The page posts to the script message handler
//    "zelBridge"; the host calls window.zelBridgeReceive(text).
//  - 'websocket': the browser window, a page the program's own server served (its browser.html
//    says so with <meta name="zel-bridge" content="websocket">): bridge/socketCarrier.js.
//  - null: a plain browser. Nobody listens and the page works alone.
// Every message is JSON text, {"type": NAME, ...members}, of a type bridge/protocol.js lists.
// window.zelBridgeReceive is the receiving end with any carrier (tests use it as a fake host).
import { MESSAGES, PAGE, HOST } from './protocol.js';
import { readMembers, membersProblem } from './members.js';
import { openSocketCarrier } from './socketCarrier.js';

const shapes = new Map();
const handlers = new Map();
// Type → the messages that came before the type had a handler, in order.
const waiting = new Map();
const endedHandlers = [];
let hasEnded = false;

function shapeOf(type) {
  if (!shapes.has(type)) shapes.set(type, readMembers(MESSAGES[type].members));
  return shapes.get(type);
}

function ignored(why) {
  console.warn('zel-segview: a message from the host was ignored: ' + why);
}

function isObject(value) {
  return value !== null && typeof value === 'object' && !Array.isArray(value);
}

// The message `text` holds, or null (with a warning) when it holds none the host sends.
function readHostMessage(text) {
  if (typeof text !== 'string') return ignored('it is not text'), null;
  let message;
  try {
    message = JSON.parse(text);
  } catch {
    return ignored('it is not JSON'), null;
  }
  if (!isObject(message) || typeof message.type !== 'string') return ignored('it has no type'), null;
  const row = Object.prototype.hasOwnProperty.call(MESSAGES, message.type) ? MESSAGES[message.type] : null;
  if (!row || row.sender !== HOST) return ignored(`the host sends no message "${message.type}"`), null;
  const problem = membersProblem(shapeOf(message.type), message);
  if (problem) return ignored(`${message.type}: ${problem}`), null;
  return message;
}

function hostEnded() {
  hasEnded = true;
  for (const handler of endedHandlers) handler();
}

function receiveFromHost(text) {
  const message = readHostMessage(text);
  if (message === null || carrier?.heldBack?.(message)) return;
  const handler = handlers.get(message.type);
  if (handler) handler(message);
  else waiting.set(message.type, [...(waiting.get(message.type) ?? []), message]);
}

function servedByTheProgramsServer() {
  return document.querySelector('meta[name="zel-bridge"][content="websocket"]') !== null;
}

function chooseCarrier() {
  const handler = window.webkit?.messageHandlers?.zelBridge;
  if (handler) return { kind: 'webkit', send: (type, text) => handler.postMessage(text) };
  if (servedByTheProgramsServer()) return openSocketCarrier({ receive: receiveFromHost, ended: hostEnded });
  return null;
}

Object.defineProperty(window, 'zelBridgeReceive', { value: receiveFromHost, enumerable: false });
const carrier = chooseCarrier();

export function hostCarrier() {
  return carrier ? carrier.kind : null;
}

// Sends the page's message `type` with `members`. A type the page does not send, or members not
// of its shape, are a fault of the page: they throw. Without a carrier the message goes nowhere.
export function sendToHost(type, members = {}) {
  const row = Object.prototype.hasOwnProperty.call(MESSAGES, type) ? MESSAGES[type] : null;
  if (!row || row.sender !== PAGE) throw new Error(`the page sends no message "${type}"`);
  const problem = membersProblem(shapeOf(type), members);
  if (problem) throw new Error(`${type}: ${problem}`);
  if (carrier) carrier.send(type, JSON.stringify({ type, ...members }), row);
}

// `handler(message)` takes every message of the host's `type`, the ones that came before it
// first (at once). One handler per type.
export function onHostMessage(type, handler) {
  if (!Object.prototype.hasOwnProperty.call(MESSAGES, type) || MESSAGES[type].sender !== HOST) {
    throw new Error(`the host sends no message "${type}"`);
  }
  if (handlers.has(type)) throw new Error(`"${type}" has a handler already`);
  handlers.set(type, handler);
  const early = waiting.get(type) ?? [];
  waiting.delete(type);
  for (const message of early) handler(message);
}

// `handler()` runs once the browser window's connection has ended for good (the program has
// gone), at once when it already has.
export function onHostEnded(handler) {
  endedHandlers.push(handler);
  if (hasEnded) handler();
}

// The GTK window's host sends what it holds for the page (the project named on its command line)
// once the page speaks: said now, while the page's script runs, the project is there as soon as
// the page has started, not a round trip (and the page's first drawing) after it.
if (hostCarrier() === 'webkit') sendToHost('pageListening');
