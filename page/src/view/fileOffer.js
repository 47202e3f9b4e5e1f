// Offering a file the page made (a project, a header, a picture) to the user to save: UTF-8
// text without a byte-order mark, or a picture's PNG bytes. The route depends on the window:
//  - the program's GTK window: the program saves it (saveFile), asking where unless it is the
//    project's own file, and says whether the file was written (fileSaved);
//  - the browser window, where the browser has a save picker (showSaveFilePicker): the page asks
//    where, unless it is given the file to write again, and writes it;
//  - anywhere else: a download through FileSaver.js.
// The outcome says whether the file was written: SAVED (with the name it has) or CANCELLED. A
// write that fails rejects; in the GTK window the program has said why already.
import { saveAs } from 'file-saver';
import { hostCarrier, sendToHost, onHostMessage } from '../bridge/host.js';
import { lastExtension } from '../model/utils.js';

export const TEXT_FILE_TYPE = 'text/plain;charset=utf-8';
export const SAVED = 'saved';
export const CANCELLED = 'cancelled';

// What each kind of file is, for the pickers: its description and the extensions it takes.
export const FILE_KINDS = Object.freeze({
  project: [{ description: 'ZelTool - SegView project', accept: { 'text/plain': ['.zlp'] } }],
  header: [{ description: 'C header file', accept: { 'text/plain': ['.h'] } }],
  picture: [
    { description: 'SVG picture', accept: { 'image/svg+xml': ['.svg'] } },
    { description: 'PNG picture', accept: { 'image/png': ['.png'] } },
  ],
});

// A picture is written as PNG when its file's name ends in .png, else as SVG.
export function isPngName(fileName) {
  return lastExtension(fileName) === 'png';
}

export function hostSavesFiles() {
  return hostCarrier() === 'webkit';
}

export function pickerAvailable() {
  return hostCarrier() === 'websocket' && typeof window.showSaveFilePicker === 'function';
}

// ---- the program saves ----
// Kind -> the settling function of the save of that kind under way.
const hostSaves = new Map();

export function connectFileSaving() {
  onHostMessage('fileSaved', ({ kind, name, written }) => {
    const settle = hostSaves.get(kind);
    hostSaves.delete(kind);
    if (settle) settle({ outcome: written ? SAVED : CANCELLED, file: null, name });
  });
}

function hostSave(kind, name, text, png, saveAs) {
  return new Promise((resolve) => {
    hostSaves.get(kind)?.({ outcome: CANCELLED, file: null, name });
    hostSaves.set(kind, resolve);
    sendToHost('saveFile', { kind, name, text, png, saveAs });
  });
}

// ---- the page saves ----
function pngBytes(base64) {
  return Uint8Array.from(window.atob(base64), (char) => char.charCodeAt(0));
}

// The whole file is replaced only once the stream closes; a failed write leaves it as it was.
async function writeFile(file, data) {
  const stream = await file.createWritable();
  try {
    await stream.write(data);
  } catch (error) {
    await stream.abort().catch(() => {});
    throw error;
  }
  await stream.close();
}

async function pickerSave(kind, name, text, png, file) {
  let target = file;
  if (target === null) {
    try {
      target = await window.showSaveFilePicker({ suggestedName: name, types: FILE_KINDS[kind] });
    } catch (error) {
      if (error && error.name === 'AbortError') return { outcome: CANCELLED, file: null, name };
      throw error;
    }
  }
  const asPng = kind === 'picture' && isPngName(target.name);
  await writeFile(target, asPng ? pngBytes(png) : text);
  return { outcome: SAVED, file: target, name: target.name };
}

function download(kind, name, text, png) {
  const asPng = kind === 'picture' && isPngName(name);
  saveAs(asPng ? new Blob([pngBytes(png)], { type: 'image/png' }) : new Blob([text], { type: TEXT_FILE_TYPE }), name,
    { autoBom: false });
  // The page cannot see a browser's download end: once offered, the file counts as saved.
  return { outcome: SAVED, file: null, name };
}

// Offers the file of `kind` (FILE_KINDS) under `name`: `text`, and for a picture `png` (base64),
// written instead when the file's name ends in .png (a download takes the format `name` says).
// `file`: a file the picker gave before, written again without asking; in the GTK window
// `saveAs` false writes the project's own file again. Resolves to { outcome, file, name }
// (`file`: the picker's file written, for the next offer; `name`: the file's name). The picker
// is asked before anything else happens, while the user's click or key still allows it.
export async function offerFile({ kind, name, text, png = '', saveAs = true, file = null }) {
  if (hostSavesFiles()) return hostSave(kind, name, text, png, saveAs);
  if (pickerAvailable()) return pickerSave(kind, name, text, png, saveAs ? null : file);
  return download(kind, name, text, png);
}
