// Project files for tests, written the way the page writes them (the toolkit's own descriptions
// left out: readers ignore them).
import { PICTURES } from '../../../page/src/images/pictures.js';
import { createZLP } from '../../../page/src/functions/projectFile.js';

const HEADER_STYLE = {
  corner: 'background: rgb(157, 157, 157);',
  seg: 'background: rgb(0, 174, 174); color: white;',
  com: 'background: rgb(0, 102, 204); color: white;',
};

function escapeText(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/\u00A0/g, '&nbsp;');
}

// The segment table's markup as the page serializes it. `assigned` maps "com,seg" to a data
// cell's text, `labels` maps a header's plain text ("Seg 3") to its labelled text.
export function segmentTableMarkup({ com = 8, seg = 48, assigned = {}, labels = {} } = {}) {
  let markup = '<tbody>';
  for (let row = 0; row <= com; row++) {
    markup += '<tr>';
    for (let column = 0; column <= seg; column++) {
      const numbers = `data-com="${row - 1}" data-seg="${column - 1}"`;
      if (row === 0 || column === 0) {
        const kind = row === 0 && column === 0 ? 'corner' : row === 0 ? 'seg' : 'com';
        const plain = kind === 'corner' ? '' : kind === 'seg' ? `Seg ${column - 1}` : `Com ${row - 1}`;
        const text = labels[plain] ?? plain;
        markup += `<td ${numbers} data-clickable="false" style="${HEADER_STYLE[kind]}">${escapeText(text)}</td>`;
      } else {
        markup += `<td ${numbers} draggable="true">${escapeText(assigned[`${row - 1},${column - 1}`] ?? '')}</td>`;
      }
    }
    markup += '</tr>';
  }
  return markup + '</tbody>';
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
