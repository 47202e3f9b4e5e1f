// Takes the README's picture: the real zel-segview under Xvfb, driven over WebDriver to place a
// few icons, then the main window captured with ImageMagick's import.
// Run through scripts/screenshot.
import { execFileSync } from 'node:child_process';
import { Session, waitFor, findWindow, sleep } from '../../tests/program/lib/webdriver.mjs';

const out = process.argv[2];
const session = await Session.start();
try {
  await waitFor(() => session.execute('return window.zelPage !== undefined && document.querySelectorAll("#imgset img").length > 0;'),
    { what: 'the designer' });
  // Drags library pictures onto the canvas the way a mouse would: press, drag start, drop.
  const placed = await session.execute(`
    const place = (title, x, y) => {
      const picture = document.querySelector('#imgset img[title="' + title + '"]');
      const grab = picture.getBoundingClientRect();
      picture.dispatchEvent(new MouseEvent('mousedown', { bubbles: true, clientX: grab.left + 3, clientY: grab.top + 3 }));
      const data = new DataTransfer();
      picture.dispatchEvent(new DragEvent('dragstart', { bubbles: true, dataTransfer: data }));
      const target = document.querySelector('.upper-canvas');
      const box = target.getBoundingClientRect();
      target.dispatchEvent(new DragEvent('drop', { bubbles: true, cancelable: true, dataTransfer: data,
        clientX: box.left + x, clientY: box.top + y }));
    };
    document.getElementById('projectName').textContent = 'Thermostat';
    place('IconSeven', 40, 60); place('IconSeven', 120, 60); place('IconSeven', 200, 60);
    place('IconSquare', 190, 150);
    place('IconTempC', 290, 70); place('IconBattery', 430, 50); place('IconWifi', 440, 150);
    place('IconZelvora', 40, 250);
    window.zelPage.canvas.renderAll();
    return window.zelPage.project.imageList.length;
  `);
  if (placed !== 8) throw new Error(`placed ${placed} icons instead of 8`);
  await sleep(1000);
  const window = findWindow('ZelTool - SegView');
  execFileSync('import', ['-window', window.id, out]);
} finally {
  await session.close();
}
