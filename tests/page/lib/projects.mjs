// Project files for tests, written the way the page writes them (the toolkit's own descriptions
// left out: readers ignore them).
import { PICTURES } from '../../../page/src/images/pictures.js';
import { createZLP } from '../../../page/src/model/projectFile.js';
import { SegmentTable } from '../../../page/src/model/segmentTable.js';
import { serializeTableMarkup } from '../../../page/src/model/tableMarkup.js';

// The segment table's markup as the page writes it. `assigned` maps "com,seg" to a data cell's
// text, `labels` maps a header's plain text ("Seg 3") to its labelled text.
export function segmentTableMarkup({ com = 8, seg = 48, assigned = {}, labels = {} } = {}) {
  const table = SegmentTable.empty({ com, seg });
  table.rows = table.rows.map((row) => row.map((text) => labels[text] ?? text));
  for (const [place, text] of Object.entries(assigned)) {
    const [c, s] = place.split(',').map(Number);
    table.setCellText(c, s, text);
  }
  return serializeTableMarkup(table);
}

// Names the header cannot take, each with what makes it so: a line feed that would add a
// preprocessor line, a blank, a quote, a bracket, markup, a leading digit, U+FFFD.
export const HOSTILE_NAMES = [
  ['a line feed', 'x\n#include "/etc/passwd"'],
  ['a blank', 'TIME 2'],
  ['a quote', 'a"b'],
  ['a bracket', 'a[1]'],
  ['markup', '<img src=x onerror="window.__ran=1">'],
  ['a leading digit', '7seg'],
  ['U+FFFD', 'a\uFFFDb'],
];

// An SVG record as the page keeps it, named `name`.
export function svgRecord(name = 'logo', pathList = ['M0 0H9V9Z']) {
  const svg = `<svg xmlns="http://www.w3.org/2000/svg">${pathList.map((d) => `<path d="${d}"/>`).join('')}</svg>`;
  return { pathList, dataURL: 'data:image/svg+xml;base64,' + Buffer.from(svg).toString('base64'), name };
}

// An icon record of a built-in kind (by type name), an SVG (by its data URL) or a placeholder.
export function iconRecord(index, { type, dataUrl, top = 10, left = 10, zone = '', width, height } = {}) {
  const record = { type: type ?? 'EmptyIcon', uuid: `Dig_${index + 1}`, imageListIndex: index, zone };
  if (!type && !dataUrl) return record;
  Object.assign(record, { top, left });
  if (width !== undefined) Object.assign(record, { width, height });
  record.dataUrl = dataUrl ?? PICTURES[type];
  return record;
}

export function projectText({
  icons = [], table = segmentTableMarkup(), uploads = [], pinConfigText = null, projectName = 'Test',
  width = '1000', height = '500', part = { pid: 'ZM32L051LD2AE', regValue: '0x00F25841', projName: 'PROJ_ORCA' },
  conversion = Array(56).fill(null),
} = {}) {
  const records = icons.map((icon, index) => (icon ? iconRecord(index, icon) : iconRecord(index)));
  return createZLP(records, table, uploads, pinConfigText, projectName, width, height, part, conversion);
}

// The worked example of the header tests as a project file.
export function workedExampleProject(part) {
  return projectText({
    part,
    icons: [
      { type: 'IconSeven', zone: 'TIME' }, { type: 'IconSeven', left: 80, zone: 'TIME' },
      { type: 'IconBattery', left: 200 }, { type: 'IconFourteen', left: 300, zone: 'TXT' },
    ],
    table: segmentTableMarkup({
      assigned: { '0,0': 'Dig_1_A', '1,0': 'Dig_1_B', '7,47': 'Dig_2_G', '2,5': 'Dig_4_N', '3,10': 'Dig_3_A' },
    }),
  });
}
