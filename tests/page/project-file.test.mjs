// The project file without a browser: writing its members in order, reading it back into
// checked data, refusing what must not be loaded, and reading the segment-table markup inertly.
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { createZLP, readProjectFile, ProjectFileError } from '../../page/src/model/projectFile.js';
import { parseTableMarkup, fitsGrid, tableDataCells, TableMarkupError } from '../../page/src/model/tableMarkup.js';
import { seriesForLoad } from '../../page/src/model/loadSeries.js';
import { projectText, segmentTableMarkup, iconRecord, svgRecord, HOSTILE_NAMES } from './lib/projects.mjs';

const GRID = { com: 8, seg: 48 };

test('createZLP writes the members in their order, nested ones as JSON text', () => {
  const part = { pid: 'P1', regValue: '0x00000001', projName: 'PROJ_ORCA' };
  const text = createZLP([{ type: 'EmptyIcon' }], '<tbody></tbody>', [{ pathList: ['M0 0'], dataURL: 'data:,', name: 'n' }],
    'MCU:X(Y)', 'Meter', 1000, 500, part, [null, '3']);
  const file = JSON.parse(text);
  assert.deepEqual(Object.keys(file), ['imageListJSON', 'tableJSON', 'uploadImageListJSON', 'PIDPairJSON',
    'inputOfConversionTableJSON', 'pinConfigText', 'projectName', 'canvasWidth', 'canvasHeight']);
  assert.equal(file.imageListJSON, '[{"type":"EmptyIcon"}]');
  assert.equal(file.tableJSON, '<tbody></tbody>');
  assert.equal(file.PIDPairJSON, '{"pid":"P1","regValue":"0x00000001","projName":"PROJ_ORCA"}');
  assert.equal(file.inputOfConversionTableJSON, '[null,"3"]');
  assert.equal(file.canvasWidth, '1000');
  assert.equal(file.canvasHeight, '500');
  assert.equal(text, JSON.stringify(file), 'no white space between tokens');
  // Without a part or a pin configuration those members are absent.
  const bare = JSON.parse(createZLP([], '', [], null, 'P', '1', '1', null, []));
  assert.deepEqual(Object.keys(bare), ['imageListJSON', 'tableJSON', 'uploadImageListJSON',
    'inputOfConversionTableJSON', 'projectName', 'canvasWidth', 'canvasHeight']);
});

test('a project file reads back into plain data; every member is optional', () => {
  const loaded = readProjectFile(projectText({
    icons: [null, { type: 'IconSeven', top: 12.5, left: 7.25, zone: 'T', width: 40, height: 80 }],
    pinConfigText: 'MCU:X(Y)', width: 300, height: 200,
  }));
  assert.deepEqual(loaded.icons.map((icon) => [icon.dataUrl === null, icon.top, icon.left, icon.zone, icon.width]),
    [[true, undefined, undefined, '', undefined], [false, 12.5, 7.25, 'T', 40]]);
  assert.deepEqual(loaded.canvasSize, { width: 300, height: 200 });
  assert.equal(loaded.pinConfigText, 'MCU:X(Y)');
  assert.equal(loaded.part.projName, 'PROJ_ORCA');
  assert.ok(fitsGrid(loaded.table, GRID));
  assert.deepEqual(readProjectFile('{}'), {
    uploads: null, icons: null, table: null, part: null, conversion: null, pinConfigText: null, projectName: null,
    canvasSize: null, partLabel: null,
  });
  // One side of the canvas alone does not count.
  assert.equal(readProjectFile('{"canvasWidth":"5"}').canvasSize, null);
});

test('files that must not be loaded are refused with a message', () => {
  const svg = { pathList: ['M0 0H1V1Z'], dataURL: 'data:image/svg+xml;base64,PHN2Zy8+', name: 'logo' };
  const cases = [
    ['not JSON', '{"imageListJSON":', /not valid JSON/],
    ['JSON but no object', '[1,2]', /holds no project/],
    ['a nested member that is no JSON', '{"imageListJSON":"[{"}', /icon list is damaged/],
    ['icons that are no list', '{"imageListJSON":"{}"}', /icon list is damaged/],
    ['a picture of no kind', projectText({ icons: [{ type: 'IconSeven' }, { dataUrl: 'data:image/png;base64,AAAA' }] }),
      /icon Dig_2 uses a picture/],
    ['an SVG picture without its SVG', projectText({ icons: [{ dataUrl: svg.dataURL }] }), /icon Dig_1 uses a picture/],
    ['an SVG that is no data URL', projectText({ uploads: [{ ...svg, dataURL: 'https://example.invalid/a.svg' }] }),
      /SVG files is damaged/],
    ['SVG path data that is no text', projectText({ uploads: [{ ...svg, pathList: [3] }] }), /SVG files is damaged/],
    ['a part without a series', '{"PIDPairJSON":"{\\"pid\\":\\"X\\"}"}', /part selection is damaged/],
    ['conversion entries of objects', '{"inputOfConversionTableJSON":"[{}]"}', /conversion table is damaged/],
    ['a pin configuration that is no text', '{"pinConfigText":5}', /pin configuration is damaged/],
    ['a project name that is no text', '{"projectName":["x"]}', /project name is damaged/],
    ['a canvas size that is no number', '{"canvasWidth":"wide","canvasHeight":"5"}', /canvas size is damaged/],
    ['a canvas size of zero', '{"canvasWidth":0,"canvasHeight":"5"}', /canvas size is damaged/],
    ['an empty canvas size', '{"canvasWidth":"","canvasHeight":"5"}', /canvas size is damaged/],
    ['a canvas wider than the limit', '{"canvasWidth":"8193","canvasHeight":"5"}', /canvas size is damaged/],
    ['a table that is no table', projectText({ table: '<img src=x onerror="alert(1)">' }), /segment table/],
    ['a part label that is no text', '{"PIDLabel":1}', /part label is damaged/],
  ];
  for (const [what, text, message] of cases) {
    assert.throws(() => readProjectFile(text), (error) => error instanceof ProjectFileError && message.test(error.message), what);
  }
});

test('icons may use the SVG files saved with them; numbers for the canvas size load', () => {
  const svg = { pathList: ['M0 0H1V1Z'], dataURL: 'data:image/svg+xml;base64,PHN2Zy8+', name: 'logo' };
  const loaded = readProjectFile(projectText({ uploads: [svg], icons: [{ dataUrl: svg.dataURL }], width: 640, height: 480 }));
  assert.equal(loaded.icons[0].dataUrl, svg.dataURL);
  assert.deepEqual(loaded.uploads, [svg]);
  assert.deepEqual(loaded.canvasSize, { width: 640, height: 480 });
});

test('table markup: anything a segment table does not hold is refused', () => {
  const wrap = (cell) => `<tbody><tr>${cell}</tr></tbody>`;
  const cases = [
    ['a script element', '<tbody><script>alert(1)</script></tbody>'],
    ['a script inside a cell', wrap('<td data-com="0" data-seg="0"><script>alert(1)</script></td>')],
    ['an event handler on a cell', wrap('<td data-com="0" data-seg="0" onclick="alert(1)"></td>')],
    ['an event handler on a row', '<tbody><tr onmouseover="alert(1)"></tr></tbody>'],
    ['an image with an error handler', wrap('<td data-com="0" data-seg="0"><img src=x onerror=alert(1)></td>')],
    ['a foreign element', '<tbody><tr><th data-com="0" data-seg="0"></th></tr></tbody>'],
    ['an svg element', '<svg onload="alert(1)"></svg>'],
    ['a comment', '<tbody><!-- x --></tbody>'],
    ['a second table body', '<tbody></tbody><tbody></tbody>'],
    ['text beside the rows', '<tbody>text<tr></tr></tbody>'],
    ['a cell without numbers', wrap('<td data-com="0"></td>')],
    ['a cell number that is no number', wrap('<td data-com="0" data-seg="1e1"></td>')],
    ['a flag that is no flag', wrap('<td data-com="0" data-seg="0" draggable="yes"></td>')],
    ['an attribute twice', wrap('<td data-com="0" data-com="1" data-seg="0"></td>')],
    ['an unclosed cell', '<tbody><tr><td data-com="0" data-seg="0"></tr></tbody>'],
    ['no markup at all', ''],
  ];
  for (const [what, markup] of cases) {
    assert.throws(() => parseTableMarkup(markup), TableMarkupError, what);
  }
});

test('table markup: texts and colours come back as written, entities decoded', () => {
  const markup = segmentTableMarkup({
    assigned: { '0,0': 'Dig_1_A\nDig_2_B', '7,47': '<b>&amp;' },
    labels: { 'Seg 3': 'Seg 3\n(P<A>&1)', 'Com 0': 'Com 0\n(PB\u00A02)' },
  });
  const table = parseTableMarkup(markup);
  assert.ok(fitsGrid(table, GRID));
  assert.equal(table.rows[0][4].text, 'Seg 3\n(P<A>&1)');
  assert.equal(table.rows[1][0].text, 'Com 0\n(PB\u00A02)');
  assert.equal(table.rows[8][48].text, '<b>&amp;');
  assert.deepEqual([table.rows[0][0].background, table.rows[0][1].background, table.rows[0][1].color],
    ['rgb(157, 157, 157)', 'rgb(0, 174, 174)', 'white']);
  assert.deepEqual(tableDataCells(table).filter((cell) => cell.text !== ''),
    [{ com: 0, seg: 0, text: 'Dig_1_A\nDig_2_B' }, { com: 7, seg: 47, text: '<b>&amp;' }]);
  // Other engines write tags in capitals, quote differently and spell out the background.
  const other = parseTableMarkup(`<TBODY>\n <TR><TD data-com=-1 data-seg='-1' data-clickable=false
    style="BACKGROUND-COLOR: #9d9d9d; background-image: url(x)" class="">&#67;&#x6f;m</TD></TR></TBODY>`);
  assert.deepEqual(other.rows[0][0], {
    com: -1, seg: -1, clickable: 'false', draggable: null, background: '#9d9d9d', color: null, text: 'Com',
  });
  // A colour that is no colour is dropped, never passed on.
  assert.equal(parseTableMarkup('<tbody><tr><td data-com="0" data-seg="0" style="color: expression(alert(1))"></td></tr></tbody>')
    .rows[0][0].color, null);
});

test('a table fits a grid only with its header row and column and every cell at its place', () => {
  const fits = (markup, grid = GRID) => fitsGrid(parseTableMarkup(markup), grid);
  assert.ok(fits(segmentTableMarkup()));
  assert.ok(fits(segmentTableMarkup({ com: 4, seg: 32 }), { com: 4, seg: 32 }));
  assert.ok(!fits(segmentTableMarkup({ com: 4, seg: 32 })), 'fewer lines');
  assert.ok(!fits(segmentTableMarkup().replace('data-com="3" data-seg="5"', 'data-com="3" data-seg="6"')), 'a cell out of place');
  assert.ok(!fits(segmentTableMarkup().replace('data-com="3" data-seg="5" draggable="true"',
    'data-com="3" data-seg="5" data-clickable="false"')), 'a data cell marked as header');
  assert.ok(!fits(segmentTableMarkup().replace('<td data-com="0" data-seg="-1" data-clickable="false"',
    '<td data-com="0" data-seg="-1"')), 'a header cell not marked');
});

test('the series a loaded project belongs to', () => {
  const offered = ['PROJ_ORCA', 'PROJ_WREN', 'PROJ_HERON'];
  const cases = [
    ['no part: the first series', null, { series: 'PROJ_ORCA', unsupported: null }],
    ['an offered series', { projName: 'PROJ_HERON' }, { series: 'PROJ_HERON', unsupported: null }],
    ['a series not offered keeps the current one', { projName: 'PROJ_KITE' }, { series: 'PROJ_WREN', unsupported: 'PROJ_KITE' }],
  ];
  for (const [what, part, expected] of cases) assert.deepEqual(seriesForLoad(part, offered, 'PROJ_WREN'), expected, what);
});

test('a placeholder record keeps its index', () => {
  const loaded = readProjectFile(projectText({ icons: [null, { type: 'IconWifi' }] }));
  assert.equal(loaded.icons[0].dataUrl, null);
  assert.equal(iconRecord(0).dataUrl, undefined);
});

test('names that are no C identifiers are refused wherever a file gives them', () => {
  for (const [what, name] of HOSTILE_NAMES) {
    const svg = svgRecord(name);
    const cases = [
      ['a group name', projectText({ icons: [{ type: 'IconSeven', zone: name }] }), /the group name .* of icon Dig_1 is no C name/],
      ['a group name on a symbol icon', projectText({ icons: [null, { type: 'IconWifi', zone: name }] }), /of icon Dig_2 is no C name/],
      ['an SVG name', projectText({ uploads: [svg] }), /the SVG file name .* is no C name/],
    ];
    for (const [entrance, text, message] of cases) {
      assert.throws(() => readProjectFile(text), (error) => error instanceof ProjectFileError && message.test(error.message),
        `${entrance}: ${what}`);
    }
  }
  // A placeholder's group name is no name: it is never used.
  const placeholder = JSON.parse(projectText({ icons: [null] }));
  placeholder.imageListJSON = JSON.stringify([{ type: 'EmptyIcon', zone: 'a b' }]);
  assert.equal(readProjectFile(JSON.stringify(placeholder)).icons[0].zone, '');
});

test('every position and size a load uses is one the canvas can draw', () => {
  const icon = (place) => projectText({ icons: [{ type: 'IconWifi', ...place }] });
  const refused = [
    ['a width of 1e308', { width: 1e308, height: 40 }],
    ['a height past the limit', { width: 40, height: 8193 }],
    ['a left far outside', { left: -8193 }],
    ['a top that is no number', { top: 'near' }],
    ['a top of an object', { top: {} }],
  ];
  for (const [what, place] of refused) {
    assert.throws(() => readProjectFile(icon(place)), /icon Dig_1 has a position or size the canvas cannot draw/, what);
  }
  const loaded = readProjectFile(icon({ top: '12.5', left: -8192, width: 8192, height: 0 }));
  assert.deepEqual(loaded.icons[0], { dataUrl: loaded.icons[0].dataUrl, top: 12.5, left: -8192, width: 8192, height: 0, zone: '' });
  // A size written with a fraction by earlier versions is rounded; a placeholder's place is not read.
  assert.deepEqual(readProjectFile('{"canvasWidth":"1000.4","canvasHeight":8192}').canvasSize, { width: 1000, height: 8192 });
  const placeholder = JSON.parse(projectText());
  placeholder.imageListJSON = JSON.stringify([{ type: 'EmptyIcon', top: 1e308 }]);
  assert.equal(readProjectFile(JSON.stringify(placeholder)).icons[0].dataUrl, null);
});

test('files past the page\'s limits are refused', () => {
  const many = (n, icon) => Array(n).fill(icon);
  const svg = (paths) => svgRecord('logo', Array(paths).fill('M0 0H1V1Z'));
  const cases = [
    ['501 icons', projectText({ icons: many(501, null) }), /more icons than the 500 the page allows/],
    ['5001 paths', projectText({ icons: many(125, { type: 'IconSx' }).concat([{ type: 'IconSquare' }]) }),
      /more paths than the 5000 the page allows/],
    ['257 paths in one SVG file', projectText({ uploads: [svg(257)] }), /more paths in one SVG file than the 256 the page allows/],
    ['100001 pin-configuration lines', projectText({ pinConfigText: 'x\n'.repeat(100000) }),
      /more pin-configuration lines than the 100000 the page allows/],
    ['a text longer than a file may be', ' '.repeat(16 * 1024 * 1024 + 1) + '{}', /too large: 16\.0 MB, where a project file may have 16\.0 MB/],
  ];
  for (const [what, text, message] of cases) {
    assert.throws(() => readProjectFile(text), (error) => error instanceof ProjectFileError && message.test(error.message), what);
  }
  // At the limits, files load.
  assert.equal(readProjectFile(projectText({ icons: many(500, null) })).icons.length, 500);
  assert.equal(readProjectFile(projectText({ icons: many(125, { type: 'IconSx' }) })).icons.length, 125);
  assert.equal(readProjectFile(projectText({ uploads: [svg(256)] })).uploads[0].pathList.length, 256);
  assert.equal(readProjectFile(projectText({ pinConfigText: 'x\n'.repeat(99999) })).pinConfigText.length, 199998);
});
