// The browser window's carrier: a WebSocket to the program's own server, which served the page
// (its session cookie admits the socket; the page does nothing for that). What the page sends
// before the socket is open waits for it. A second page is refused ("elsewhere"); since a reload
// may meet its own old connection still closing, a refused page tries again a few times before
// it gives up. A socket that closes otherwise means the program has gone.
const BRIDGE_PATH = '/bridge';
const RETRIES = 2;
const RETRY_MS = 500;

function bridgeAddress() {
  return (window.location.protocol === 'https:' ? 'wss:' : 'ws:') + '//' + window.location.host + BRIDGE_PATH;
}

// `receive(text)` takes each message from the program; `ended()` is called once, when the
// connection has gone for good without a refusal. Returns the carrier.
export function openSocketCarrier({ receive, ended }) {
  let connection = null; // { socket, refused }
  let retries = 0;
  let gone = false;
  // The latest message of each restated type (protocol.js), heard first by every new connection.
  const restated = new Map();
  const waiting = [];

  function isOpen() {
    return connection !== null && connection.socket.readyState === WebSocket.OPEN;
  }

  function onOpen(opened) {
    if (opened !== connection) return;
    for (const text of restated.values()) opened.socket.send(text);
    for (const text of waiting.splice(0)) opened.socket.send(text);
  }

  function onClose(closed) {
    if (closed !== connection || gone) return;
    if (closed.refused && retries < RETRIES) {
      retries++;
      window.setTimeout(connect, RETRY_MS);
      return;
    }
    gone = true;
    waiting.length = 0;
    if (!closed.refused) ended();
  }

  function connect() {
    const opened = { socket: new WebSocket(bridgeAddress()), refused: false };
    connection = opened;
    opened.socket.addEventListener('open', () => onOpen(opened));
    opened.socket.addEventListener('message', (event) => {
      if (opened !== connection) return;
      if (typeof event.data === 'string') receive(event.data);
      else console.warn('zel-segview: a message from the program that is not text was ignored');
    });
    opened.socket.addEventListener('close', () => onClose(opened));
  }

  connect();
  return {
    kind: 'websocket',
    send(type, text, { restated: isRestated }) {
      if (gone) return;
      if (isRestated) restated.set(type, text);
      if (isOpen()) connection.socket.send(text);
      else if (!isRestated) waiting.push(text);
    },
    // "elsewhere" refuses this connection: it is closed and, while tries are left, the message is
    // held back (the next try may be let in); the last refusal is the page's to show.
    heldBack(message) {
      if (message.type !== 'elsewhere' || connection === null) return false;
      connection.refused = true;
      connection.socket.close();
      return retries < RETRIES;
    },
  };
}
