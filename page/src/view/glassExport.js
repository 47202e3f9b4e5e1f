// "Export picture": the design as an SVG or PNG file, the same drawing `zel-lcd --svg` makes (made
// from the project's path data, model/glass/glassPicture.js): in Emulator Mode the segments lit
// as the emulator view shows them, otherwise the designed glass, each segment black when it has a
// COM and SEG and grey when not. The PNG is that drawing painted on a canvas of the page's own.
// The file's name says which of the two is written: in the GTK window and with the browser's
// save picker the user chooses it there; a download asks first.
import { project } from './projectState.js';
import { isEmulatorMode } from './board.js';
import { lastDrawnText } from './emulator/registerDrawing.js';
import { createGlassReader } from '../model/glass/glassReader.js';
import { glassShapes, shapesSvg, litFills, designedFills } from '../model/glass/glassPicture.js';
import { pathOutline } from '../../cli/lib/pathOutline.mjs';
import { nameWithoutExtension } from '../model/utils.js';
import { msgFileNotWritten, msgFileSaved, MSG_PICTURE_FORMAT, MSG_PICTURE_CAPTION } from '../model/messages.js';
import { offerFile, SAVED, hostSavesFiles, pickerAvailable } from './fileOffer.js';
import { showConfirmation } from './confirmation.js';
import { openPageDialog, pushButton, element } from './browser/pageDialog.js';

// The shapes of the glass as the page shows it now.
export function pictureShapes() {
  const reader = createGlassReader(project, pathOutline);
  const fills = isEmulatorMode() ? litFills(reader.read(lastDrawnText() ?? '')) : designedFills(project);
  return glassShapes(reader, fills);
}

// The shapes painted on a canvas of their size: its PNG as base64.
export function pngOfShapes(shapes) {
  const canvas = document.createElement('canvas');
  canvas.width = shapes.width;
  canvas.height = shapes.height;
  const context = canvas.getContext('2d');
  context.fillStyle = shapes.background;
  context.fillRect(0, 0, shapes.width, shapes.height);
  for (const icon of shapes.icons) {
    context.setTransform(...icon.matrix);
    for (const path of icon.paths) {
      context.fillStyle = path.fill;
      context.fill(new Path2D(path.data));
    }
  }
  return canvas.toDataURL('image/png').replace(/^data:image\/png;base64,/, '');
}

// A download cannot choose by the file's name: the page asks for the format ('svg', 'png', or
// null when the user cancels).
function askFormat() {
  return new Promise((resolve) => {
    let close = null;
    const answer = (format) => {
      close();
      resolve(format);
    };
    const opened = openPageDialog({
      id: 'pictureFormat', caption: MSG_PICTURE_CAPTION, onDefault: () => answer('svg'), onCancel: () => answer(null),
    });
    close = opened.close;
    opened.body.appendChild(element('p', null, MSG_PICTURE_FORMAT));
    const svg = pushButton('pictureSvg', 'SVG', () => answer('svg'));
    opened.buttons.append(svg, pushButton('picturePng', 'PNG', () => answer('png')),
      pushButton('pictureCancel', 'Cancel', () => answer(null)));
    svg.focus();
  });
}

export async function exportPicture() {
  const shapes = pictureShapes();
  const svg = shapesSvg(shapes, project.projectName);
  const png = pngOfShapes(shapes);
  let name = project.projectName + '.svg';
  if (!hostSavesFiles() && !pickerAvailable()) {
    const format = await askFormat();
    if (format === null) return;
    name = nameWithoutExtension(name) + '.' + format;
  }
  try {
    const { outcome, name: written } = await offerFile({ kind: 'picture', name, text: svg, png });
    if (outcome === SAVED) showConfirmation(msgFileSaved(written));
  } catch (error) {
    window.alert(msgFileNotWritten(name, error));
  }
}
