// The page's entry point: bundled into the one script the host serves as resource 1009.
import 'core-js/stable';

function start() {
  // The browser's context menu has no place in the designer.
  document.addEventListener('contextmenu', (event) => event.preventDefault());
}

if (document.readyState === 'loading') {
  document.addEventListener('DOMContentLoaded', start);
} else {
  start();
}
