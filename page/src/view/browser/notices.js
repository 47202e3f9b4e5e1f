// Notices over the whole page for a browser window that no longer reaches the program: the page
// stays on the screen, but nothing under the notice can be used any more. One notice at most.
import { openLayer } from './pageLayer.js';
import { element } from './pageDialog.js';

export function showNotice(id, text) {
  if (document.querySelector('.pageNotice')) return;
  const notice = element('div', 'pageNotice');
  notice.id = id;
  notice.setAttribute('role', 'alert');
  notice.appendChild(element('p', null, text));
  openLayer(notice);
}
