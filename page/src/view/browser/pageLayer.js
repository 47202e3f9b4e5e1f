// Layers over the whole page (the page's own dialogs, in either window, and the browser window's
// notices): while one is up, it alone takes the mouse and the keyboard; everything else on the
// page is inert, the designer's keys included (keys.js asks isPageBlocked). The last layer opened
// is the one on top.
const layers = [];

function updateInert() {
  const top = layers[layers.length - 1] ?? null;
  for (const child of document.body.children) {
    child.inert = top !== null && child !== top;
  }
}

// Puts `element` over the page; returns the function that takes it away again.
export function openLayer(element) {
  element.classList.add('pageLayer');
  document.body.appendChild(element);
  layers.push(element);
  updateInert();
  return () => {
    const at = layers.indexOf(element);
    if (at < 0) return;
    layers.splice(at, 1);
    element.remove();
    updateInert();
  };
}

export function isPageBlocked() {
  return layers.length > 0;
}
