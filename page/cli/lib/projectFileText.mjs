// Reading a project file from disk for the command lines, with the checks the page makes before
// it reads one: the extension, the size limit, UTF-8 with a byte-order mark dropped.
import { readFile, stat } from 'node:fs/promises';
import { PROJECT_EXTENSION } from '../../src/model/projectFile.js';
import { lastExtension } from '../../src/model/utils.js';
import { LIMITS, megabytes } from '../../src/model/limits.js';
import { msgProjectTooLarge } from '../../src/model/messages.js';

// The file could not be read, or the page would refuse it before reading it; the message says why.
export class ProjectReadError extends Error {}

export async function readProjectFileText(path) {
  if (lastExtension(path) !== PROJECT_EXTENSION) {
    throw new ProjectReadError(path + ': not a project file (the name must end in .zlp)');
  }
  try {
    // A file past the limit is refused before it is read, as the page refuses it.
    const { size } = await stat(path);
    if (size > LIMITS.projectFileBytes) {
      throw new ProjectReadError(path + ': ' + msgProjectTooLarge(megabytes(size), megabytes(LIMITS.projectFileBytes)));
    }
    // Decoded as the page's file reader decodes it: UTF-8, a byte-order mark dropped.
    return new TextDecoder('utf-8').decode(await readFile(path));
  } catch (error) {
    if (error instanceof ProjectReadError) throw error;
    throw new ProjectReadError(path + ': ' + error.message);
  }
}
