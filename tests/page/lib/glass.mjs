// Glasses for the tests of reading the glass: projects built in memory or from a project file,
// and the register text that lights exactly the paths a test names, made from the project's own
// segment table through the display-memory layout.
import { readFileSync } from 'node:fs';
import { join, dirname } from 'node:path';
import { fileURLToPath } from 'node:url';
import { createProject, chipsOfSeries } from '../../../page/src/model/project.js';
import { projectFromFileText } from '../../../page/src/model/savedProject.js';
import { segmentBit } from '../../../page/src/model/memoryMap.js';
import { registerText } from '../../../page/src/model/emulator/registerWords.js';
import { createIcon } from '../../../page/src/struct/Icon.js';
import { findKindByType } from '../../../page/src/struct/icons/index.js';

export const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..', '..');
export const DEMO_PROJECT = join(ROOT, 'examples', 'demo_clock.zlp');
const WORDS = 12;

export function demoProject() {
  return projectFromFileText(readFileSync(DEMO_PROJECT, 'utf8'));
}

// A project of built-in icons, each { type, top, left, zone, width, height }, wired by `wiring`:
// path id → [com, seg].
export function glassProject(icons, wiring = {}) {
  const project = createProject(chipsOfSeries('PROJ_ORCA'), { width: 1000, height: 500 });
  project.imageList = icons.map(({ type, top = 0, left = 0, zone = '', width, height }, index) => {
    const icon = createIcon(findKindByType(type), index);
    Object.assign(icon, { top, left, zone });
    if (width !== undefined) Object.assign(icon, { width, height });
    return icon;
  });
  for (const [id, [com, seg]] of Object.entries(wiring)) project.table.assign(id, com, seg);
  return project;
}

// Every path of the icons `iconIds` wired to a cell of its own, in order: COM 0-7 of SEG 0, then
// of SEG 1, and so on.
export function wireInOrder(project, iconIds) {
  let cell = 0;
  for (const icon of project.imageList.filter((i) => iconIds.includes(i.uuid))) {
    for (const path of icon.pathList) {
      project.table.assign(path.uuid, cell % 8, Math.floor(cell / 8));
      cell++;
    }
  }
  return project;
}

// The register text (twelve words) that lights the cells of the paths `pathIds` and nothing else.
export function wordsLighting(project, pathIds) {
  const values = Array(WORDS).fill(0);
  for (const id of pathIds) {
    const cell = project.table.searchCellbyUUID(id);
    if (cell === null) continue;
    const { word, bit } = segmentBit(cell.com, cell.seg);
    values[word] = (values[word] | (1 << bit)) >>> 0;
  }
  return registerText(values);
}

// The path ids of the digit `iconId` that the pattern `value` lights (bit n: path n).
export function digitPathIds(project, iconId, value) {
  const icon = project.imageList.find((i) => i.uuid === iconId);
  return icon.pathList.filter((_, n) => (value >>> n) & 1).map((path) => path.uuid);
}

// The ids of the paths whose symbol is one of `symbols`.
export function symbolPathIds(project, symbols) {
  return project.imageList.flatMap((icon) => icon.pathList).filter((path) => symbols.includes(path.symbol)).map((path) => path.uuid);
}

// Seven-segment patterns of the digits (bit 0: A ... bit 6: G).
export const SEVEN = { ' ': 0, 0: 0x3F, 1: 0x06, 2: 0x5B, 3: 0x4F, 4: 0x66, 5: 0x6D, 6: 0x7D, 7: 0x07, 8: 0x7F, 9: 0x6F };

// The demo glass showing the clock `text` (four digits of SEVEN) and the symbols `on`.
export function demoWords(project, text, on = []) {
  const digits = [...text].flatMap((character, k) => digitPathIds(project, `Dig_${k + 1}`, SEVEN[character]));
  return wordsLighting(project, [...digits, ...symbolPathIds(project, on)]);
}
