// Pictures of the glass: --svg FILE as made by the model, --png FILE converted from it by
// rsvg-convert (Debian package librsvg2-bin), which reads the SVG on its standard input.
import { spawn } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import { glassSvg } from '../../src/model/glass/glassPicture.js';

export const PNG_CONVERTER = 'rsvg-convert';

// A picture could not be written; the message says why.
export class PictureError extends Error {}

function convertToPng(svg, file, children) {
  return new Promise((resolve, reject) => {
    const converter = spawn(PNG_CONVERTER, ['--format', 'png', '--output', file], { stdio: ['pipe', 'ignore', 'pipe'] });
    children.add(converter);
    let errors = '';
    converter.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-2000); });
    converter.stdin.on('error', () => {}); // an early exit is reported by its status
    converter.on('error', (error) => {
      children.delete(converter);
      reject(new PictureError(error.code === 'ENOENT'
        ? `--png needs ${PNG_CONVERTER} (Debian package librsvg2-bin)` : `${PNG_CONVERTER}: ${error.message}`));
    });
    converter.on('close', (status) => {
      children.delete(converter);
      if (status === 0) resolve();
      else reject(new PictureError(`${PNG_CONVERTER} could not write ${file}: ${errors.trim() || 'status ' + status}`));
    });
    converter.stdin.end(svg);
  });
}

// Writes the pictures the options ask for of `state`. `children` is the set of the running
// processes the command ends when it ends. Throws PictureError.
export async function writePictures(options, reader, state, children) {
  if (options.svg === null && options.png === null) return;
  const svg = glassSvg(reader, state);
  if (options.svg !== null) {
    try {
      await writeFile(options.svg, svg);
    } catch (error) {
      throw new PictureError(`${options.svg}: ${error.message}`);
    }
  }
  if (options.png !== null) await convertToPng(svg, options.png, children);
}
