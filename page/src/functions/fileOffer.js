// Offering generated text to the user as a file to save: UTF-8 without a byte-order mark.
// In the browser this is a download; inside zel-segview the program asks where to save it.
import { saveAs } from 'file-saver';

export const TEXT_FILE_TYPE = 'text/plain;charset=utf-8';

export function offerTextFile(text, fileName) {
  saveAs(new Blob([text], { type: TEXT_FILE_TYPE }), fileName, { autoBom: false });
}
