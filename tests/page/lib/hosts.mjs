// Fake hosts for the page's bridge, in Chromium:
//  - the GTK window's host: a script message handler window.webkit.messageHandlers.zelBridge,
//    put in place before the page loads, that records every text the page posts;
//  - the browser window's program: its WebSocket /bridge, taken over by playwright
//    (page.routeWebSocket), one record per connection the page opens.
// The host's messages reach the page through window.zelBridgeReceive (sendFromHost) in any window,
// or through the socket in the browser window (program.send).
import { until } from './designer.mjs';

// `prepare` for openPage: the GTK window's message handler.
export async function fakeWebKitHost(page) {
  await page.addInitScript(() => {
    window.zelTestPosted = [];
    window.webkit = { messageHandlers: { zelBridge: { postMessage: (text) => window.zelTestPosted.push(text) } } };
  });
}

// The messages the page has posted to the GTK window's host, parsed.
export async function postedMessages(page) {
  return page.evaluate(() => window.zelTestPosted.map((text) => JSON.parse(text)));
}

// One message of the host, the way the GTK host sends it.
export async function sendFromHost(page, message) {
  await page.evaluate((text) => window.zelBridgeReceive(text), JSON.stringify(message));
}

// The browser window's program. `onConnection(connection, index)` runs as the page opens each
// connection: the socket opens once it has returned (a promise holds the opening back). A
// connection is { heard: [messages from the page], firstHeard (a promise), send(message),
// close(), closedByPage }.
export function fakeProgram({ onConnection } = {}) {
  const connections = [];
  const program = {
    connections,
    async prepare(page) {
      await page.routeWebSocket('**/bridge', async (route) => {
        let heardFirst;
        const connection = {
          heard: [],
          firstHeard: new Promise((resolve) => { heardFirst = resolve; }),
          closedByPage: false,
          send: (message) => route.send(typeof message === 'string' ? message : JSON.stringify(message)),
          close: () => route.close(),
        };
        connections.push(connection);
        route.onMessage((text) => {
          connection.heard.push(JSON.parse(text));
          heardFirst();
        });
        route.onClose(() => { connection.closedByPage = true; });
        if (onConnection) await onConnection(connection, connections.length - 1);
      });
    },
    get latest() {
      return connections[connections.length - 1];
    },
    send(message) {
      program.latest.send(message);
    },
    // The messages of `type` the latest connection heard.
    heard(type) {
      return program.latest ? program.latest.heard.filter((message) => message.type === type) : [];
    },
    // Waits until the latest connection has heard a message for which `match(message)` holds.
    async hears(what, match) {
      await until(() => program.latest && program.latest.heard.some(match), what);
      return program.latest.heard.filter(match);
    },
  };
  return program;
}
