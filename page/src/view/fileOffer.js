// Offering generated text to the user as a file to save: UTF-8 without a byte-order mark.
// In a browser this is a download through FileSaver.js; inside zel-segview the download reaches
// the program, which asks where to save it.
import { saveAs } from 'file-saver';

export const TEXT_FILE_TYPE = 'text/plain;charset=utf-8';

// The program serves the page from its own "res" scheme, whose documents have an origin that
// blob URLs cannot be downloaded from. A data URL carries the same bytes and needs no exception
// to the engine's file-access rules.
function servedByTheProgram() {
  return window.location.protocol === 'res:';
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

export function offerTextFile(text, fileName) {
  if (servedByTheProgram()) downloadDataUrl(text, fileName);
  else saveAs(new Blob([text], { type: TEXT_FILE_TYPE }), fileName, { autoBom: false });
}
