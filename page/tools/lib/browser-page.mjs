// browser.html, the page as the program's own web server serves it to the browser window: the
// server hands out the style sheet and the script at /1008 and /1009 (the program's window has
// them as "res:" resources), and the meta tells the page to reach the program through the
// server's WebSocket (page/src/bridge/host.js).
const SERVED_AT = { 'res:/CSS/#1008': '/1008', 'res:/JS/#1009': '/1009' };
const BRIDGE_META = '<meta name="zel-bridge" content="websocket">';

// browser.html of index.html's text; throws when index.html no longer has what it changes.
export function browserPage(indexHtml) {
  let page = indexHtml;
  for (const [resource, path] of Object.entries(SERVED_AT)) {
    if (!page.includes(resource)) throw new Error(`index.html no longer refers to ${resource}`);
    page = page.split(resource).join(path);
  }
  const head = /<head>[ \t]*\r?\n/.exec(page);
  if (!head) throw new Error('index.html has no <head> line');
  return page.slice(0, head.index + head[0].length) + '  ' + BRIDGE_META + '\n' + page.slice(head.index + head[0].length);
}
