// Offering generated text to the user as a file to save: UTF-8 without a byte-order mark. The
// route depends on where the page runs:
//  - in the program's GTK window (its "res" scheme): a download the program catches; it asks
//    where to save and tells the page whether the file was written (saveEnded);
//  - in the browser window, where the browser has a save picker (showSaveFilePicker): the page
//    asks where, once per offer unless it is given the file to write again, and writes it;
//  - anywhere else: a download through FileSaver.js.
// The outcome says when the file counts as saved: SAVED, CANCELLED (nothing happened), or
// WITH_THE_PROGRAM (the program's saveEnded will say). A write that fails rejects.
import { saveAs } from 'file-saver';
import { hostCarrier } from '../bridge/host.js';

export const TEXT_FILE_TYPE = 'text/plain;charset=utf-8';
export const SAVED = 'saved';
export const CANCELLED = 'cancelled';
export const WITH_THE_PROGRAM = 'withTheProgram';

// The program serves the page from its own "res" scheme, whose documents have an origin that
// blob URLs cannot be downloaded from. A data URL carries the same bytes and needs no exception
// to the engine's file-access rules.
function servedByTheProgram() {
  return window.location.protocol === 'res:';
}

function pickerAvailable() {
  return hostCarrier() === 'websocket' && typeof window.showSaveFilePicker === 'function';
}

function base64OfUtf8(text) {
  const bytes = new TextEncoder().encode(text);
  let binary = '';
  const chunk = 0x8000;
  for (let at = 0; at < bytes.length; at += chunk) {
    binary += String.fromCharCode.apply(null, bytes.subarray(at, at + chunk));
  }
  return window.btoa(binary);
}

function downloadDataUrl(text, fileName) {
  const link = document.createElement('a');
  link.download = fileName;
  link.href = 'data:' + TEXT_FILE_TYPE + ';base64,' + base64OfUtf8(text);
  link.rel = 'noopener';
  link.click();
}

// The whole file is replaced only once the stream closes; a failed write leaves it as it was.
async function writeFile(file, text) {
  const stream = await file.createWritable();
  try {
    await stream.write(text);
  } catch (error) {
    await stream.abort().catch(() => {});
    throw error;
  }
  await stream.close();
}

// `kind` ({ description, extension }) is what the picker offers to save as. `file`: a file the
// picker gave before, written again without asking. Resolves to { outcome, file } (`file`: the
// one written, for the next offer). The picker is asked before anything else happens, while the
// user's click or key still allows it.
export async function offerTextFile(text, fileName, { kind, file = null } = {}) {
  if (servedByTheProgram()) {
    downloadDataUrl(text, fileName);
    return { outcome: WITH_THE_PROGRAM, file: null };
  }
  if (pickerAvailable()) {
    let target = file;
    if (target === null) {
      try {
        target = await window.showSaveFilePicker({
          suggestedName: fileName,
          types: kind ? [{ description: kind.description, accept: { 'text/plain': [kind.extension] } }] : undefined,
        });
      } catch (error) {
        if (error && error.name === 'AbortError') return { outcome: CANCELLED, file: null };
        throw error;
      }
    }
    await writeFile(target, text);
    return { outcome: SAVED, file: target };
  }
  saveAs(new Blob([text], { type: TEXT_FILE_TYPE }), fileName, { autoBom: false });
  // The page cannot see a browser's download end: once offered, the file counts as saved.
  return { outcome: SAVED, file: null };
}
