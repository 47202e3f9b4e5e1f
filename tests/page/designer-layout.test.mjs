// The designer page at start: its layout, texts, titles, colours and the state it starts in.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { launchBrowser, startPageServer } from './lib/browser.mjs';
import { openDesigner } from './lib/designer.mjs';

let browser;
let server;
let page;
let errors;

before(async () => {
  server = await startPageServer();
  browser = await launchBrowser();
  ({ page, errors } = await openDesigner(browser, server));
});

after(async () => {
  await browser?.close();
  await server?.close();
});

test('texts and titles of the header, toolbars, boxes and panels', async () => {
  const texts = await page.evaluate(() => {
    const text = (id) => document.getElementById(id).textContent.replace(/\s+/g, ' ').trim();
    const title = (id) => document.getElementById(id).title;
    // Hidden elements have no rendered text: line breaks are read from the markup.
    const lines = (id) => [...document.getElementById(id).childNodes]
      .map((n) => (n.nodeName === 'BR' ? '\n' : n.textContent)).join('');
    return {
      projectName: text('projectName'),
      version: text('versionCode'),
      modeLine: document.querySelector('.modeLine').textContent.replace(/\s+/g, ' ').trim(),
      titles: ['imgCreateProject', 'imgSaveProject', 'imgLoadProject', 'imgGenerateHeaderFile',
        'imgLoadPinconfig', 'imgAddSVG', 'imgDeleteSVG', 'imgCopy', 'imgPaste', 'imgDeleteIcon',
        'imgConversionTable'].map(title),
      applyTitle: title('createCanvas'),
      boxTitles: [...document.querySelectorAll('.boxTitle')].map((e) => e.textContent),
      grid: document.querySelector('label[for=showGrid]').textContent,
      connLostMSG: lines('connLostMSG'),
      PIDnotMatchMSG: lines('PIDnotMatchMSG'),
      connected: text('connectedPIDLabel'),
      fps: text('fps'),
      note: text('table_note'),
      info: document.getElementById('info').innerText.replace(/\s+/g, ' ').trim(),
      accepts: ['loadProject', 'loadPinconfig', 'loadSVG'].map((id) => document.getElementById(id).accept),
      colours: ['foreColor', 'backColor'].map((id) => document.getElementById(id).value),
    };
  });
  assert.deepEqual(texts, {
    projectName: 'Project Name',
    version: 'v1.05.0000',
    modeLine: 'Create Mode Emulator Mode',
    titles: ['Create new project', 'Save project', 'Load project', 'Generate header file',
      'Load PinConfig .cfg file', 'Load SVG file', 'Delete loaded SVG file', 'Copy', 'Paste',
      'Delete seletecd icon on canvas', 'Conversion Table'],
    applyTitle: '',
    boxTitles: ['Canvas', 'Icon'],
    grid: 'Show grid',
    connLostMSG: 'Connection Lost.\nPlease Check your device.',
    PIDnotMatchMSG: 'PIDs are not match.\nPlease Check.',
    connected: 'Connected PID:',
    fps: 'Frames Per Second of Canvas:',
    note: '(From the perspective of the chip.)',
    info: 'Icon ID: Path ID: [MCU]Com: [MCU]Seg: [LCD]Com: [LCD]Seg: Address: bit: ' +
      '[Coordinate] Top-Left: Top-Right: Bottom-Left: Bottom-Right:',
    accepts: ['.zlp', '.cfg', '.svg'],
    colours: ['#000000', '#f0f0f0'],
  });
});

test('what is shown and hidden at start', async () => {
  const visible = async (selector) => page.isVisible(selector);
  for (const id of ['toolbarProject', 'canvasSetting', 'SVGSetting', 'toolbarCanvas', 'canvasDiv', 'info',
    'tableDiv', 'table_note', 'seriesList', 'PIDList', 'PID', 'showGrid', 'imgZelvora', 'imgUndo', 'imgRedo']) {
    assert.equal(await visible(`#${id}`), true, id);
  }
  for (const id of ['connLostMSG', 'fps', 'connectedPIDLabel', 'PIDnotMatchMSG', 'popup-info', 'imgSetting',
    'loadProject', 'loadPinconfig', 'loadSVG', 'info_zoneName_text',
    'info_symbolName_text', 'foreColor', 'backColor', 'logs', 'testBtn']) {
    assert.equal(await visible(`#${id}`), false, id);
  }
});

test('sizes and colours of the layout', async () => {
  const look = await page.evaluate(() => {
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    const box = (selector) => {
      const r = document.querySelector(selector).getBoundingClientRect();
      return [Math.round(r.width), Math.round(r.height)];
    };
    const pictures = [...document.querySelectorAll('#imgset img')];
    return {
      settingsWidth: box('.settings')[0],
      toolbarPicture: box('#imgCopy'),
      projectPicture: box('#imgSaveProject'),
      pen: box('#imgModifyProjName'),
      apply: box('#createCanvas'),
      logoHeight: box('#imgZelvora')[1],
      toolbarBackground: style('#toolbarCanvas').backgroundColor,
      boxTitle: [style('.boxTitle').color, style('.boxTitle').backgroundColor, box('.boxTitle')],
      frame: [style('#SVGSetting').borderTopWidth, style('#SVGSetting').borderTopColor],
      libraryPicture: [box('#imgset img'), style('#imgset img').borderTopColor, style('#imgset img').borderTopWidth],
      library: [style('#imgset').maxWidth, style('#imgset').maxHeight, style('#imgset').overflowY],
      sizeInputs: [box('#canvasWidth')[0], document.getElementById('canvasWidth').min, document.getElementById('canvasHeight').min],
      tableDivWidth: style('#tableDiv').width,
      pictures: pictures.length,
    };
  });
  assert.equal(look.settingsWidth, 280);
  assert.deepEqual(look.toolbarPicture, [30, 30]);
  assert.deepEqual(look.projectPicture, [30, 30]);
  assert.deepEqual(look.pen, [30, 30]);
  assert.deepEqual(look.apply, [40, 40]);
  assert.equal(look.logoHeight, 20);
  assert.equal(look.toolbarBackground, 'rgb(192, 192, 192)');
  assert.deepEqual(look.boxTitle, ['rgb(255, 255, 255)', 'rgb(0, 0, 0)', [90, 25]]);
  assert.deepEqual(look.frame, ['1px', 'rgb(0, 0, 0)']);
  assert.deepEqual(look.libraryPicture, [[60, 60], 'rgb(234, 234, 234)', '3px']);
  assert.deepEqual(look.library, ['260px', '300px', 'auto']);
  assert.deepEqual(look.sizeInputs, [100, '1', '1']);
  assert.equal(look.pictures, 21);
});

test('the canvas starts at 1000 x 500, empty, without grid, a rubber band selecting icons', async () => {
  const canvas = await page.evaluate(() => {
    const { canvas } = window.zelPage;
    return {
      size: [canvas.getWidth(), canvas.getHeight()],
      inputs: [document.getElementById('canvasWidth').value, document.getElementById('canvasHeight').value],
      objects: canvas.getObjects().length,
      selection: canvas.selection,
      grid: document.getElementById('showGrid').checked,
      border: getComputedStyle(document.querySelector('#canvasDiv .canvas-container')).borderTopStyle,
    };
  });
  assert.deepEqual(canvas, { size: [1000, 500], inputs: ['1000', '500'], objects: 0, selection: true, grid: false, border: 'solid' });
});

test('the library offers the 21 built-in kinds in kind order', async () => {
  const titles = await page.$$eval('#imgset img', (pictures) => pictures.map((p) => p.title));
  assert.deepEqual(titles, ['IconSeven', 'IconFourteen', 'IconZelvora', 'IconWifi', 'IconSound',
    'IconBattery', 'IconZelmicro', 'IconPlus', 'IconMinus', 'IconSquare', 'IconCircle', 'IconV', 'IconA',
    'IconW', 'IconSx', 'IconArrow', 'IconPercent', 'IconPpm', 'IconTempC', 'IconTempF', 'IconVersion']);
  const loaded = await page.$$eval('#imgset img', (pictures) => pictures.every((p) => p.complete && p.naturalWidth > 0));
  assert.equal(loaded, true);
});

test('the chip lists start on the first series and its first part', async () => {
  const chips = await page.evaluate(() => ({
    series: [...document.getElementById('seriesList').options].map((o) => [o.value, o.textContent]),
    selected: document.getElementById('seriesList').value,
    parts: document.getElementById('PIDList').options.length,
    part: document.getElementById('PIDList').value,
    PID: document.getElementById('PID').textContent,
    disabledClass: document.getElementById('seriesList').classList.contains('disabled'),
  }));
  assert.deepEqual(chips.series, [['PROJ_ORCA', 'PROJ_ORCA'], ['PROJ_WREN', 'PROJ_WREN'], ['PROJ_HERON', 'PROJ_HERON']]);
  assert.equal(chips.selected, 'PROJ_ORCA');
  assert.equal(chips.parts, 18);
  assert.equal(chips.PID, chips.part);
  assert.equal(chips.disabledClass, true);
});

test('the segment table: headers, numbers, colours and data cells', async () => {
  const table = await page.evaluate(() => {
    const rows = [...document.getElementById('table').rows];
    const cell = (r, c) => rows[r].cells[c];
    const look = (td) => {
      const s = getComputedStyle(td);
      return [td.textContent, td.dataset.com, td.dataset.seg, td.getAttribute('data-clickable'),
        td.getAttribute('draggable'), s.backgroundColor, s.color];
    };
    const data = cell(3, 5);
    const s = getComputedStyle(data);
    return {
      shape: [rows.length, ...new Set(rows.map((r) => r.cells.length))],
      corner: look(cell(0, 0)),
      seg0: look(cell(0, 1)),
      seg47: look(cell(0, 48)),
      com7: look(cell(8, 0)),
      data: look(data),
      dataBox: [data.getBoundingClientRect().width >= 80, data.getBoundingClientRect().height >= 30,
        s.borderTopWidth, s.borderTopColor, s.textAlign, s.cursor],
      dataCells: [...document.querySelectorAll('#table td[draggable=true]')].length,
      tbody: document.getElementById('table').children.length === 1 && document.getElementById('table').firstElementChild.tagName,
    };
  });
  assert.deepEqual(table.shape, [9, 49]);
  assert.deepEqual(table.corner, ['', '-1', '-1', 'false', null, 'rgb(157, 157, 157)', 'rgb(38, 50, 56)']);
  assert.deepEqual(table.seg0, ['Seg 0', '-1', '0', 'false', null, 'rgb(0, 174, 174)', 'rgb(255, 255, 255)']);
  assert.deepEqual(table.seg47, ['Seg 47', '-1', '47', 'false', null, 'rgb(0, 174, 174)', 'rgb(255, 255, 255)']);
  assert.deepEqual(table.com7, ['Com 7', '7', '-1', 'false', null, 'rgb(0, 102, 204)', 'rgb(255, 255, 255)']);
  assert.deepEqual(table.data, ['', '2', '4', null, 'true', 'rgb(255, 255, 255)', 'rgb(38, 50, 56)']);
  assert.deepEqual(table.dataBox, [true, true, '1px', 'rgb(0, 0, 0)', 'center', 'pointer']);
  assert.equal(table.dataCells, 8 * 48);
  assert.equal(table.tbody, 'TBODY');
});

test('the conversion table: 57 rows of empty inputs behind its pop-up', async () => {
  const conversion = await page.evaluate(() => {
    const rows = [...document.getElementById('conversionTable').rows];
    return {
      count: rows.length,
      first: [...rows[0].cells].map((c) => c.textContent),
      com0: [rows[1].cells[0].textContent, rows[1].cells[1].textContent, rows[1].querySelector('input').id],
      com7: rows[8].querySelector('input').id,
      seg0: [rows[9].cells[0].textContent, rows[9].querySelector('input').id, rows[9].querySelector('input').type],
      seg47: rows[56].querySelector('input').id,
      empty: rows.slice(1).every((r) => r.querySelector('input').value === ''),
      save: document.getElementById('saveConversionBtn').textContent,
      search: document.querySelectorAll('#popup-info input[type=search]').length,
      paging: document.querySelectorAll('#popup-info .dataTables_paginate').length,
    };
  });
  assert.deepEqual(conversion, {
    count: 57,
    first: ['From MCU', 'From LCD'],
    com0: ['Com 0', 'Com ', 'conversion-com-0'],
    com7: 'conversion-com-7',
    seg0: ['Seg 0', 'conversion-seg-0', 'number'],
    seg47: 'conversion-seg-47',
    empty: true,
    save: 'Save',
    search: 0,
    paging: 0,
  });
});

test('the context menu is suppressed and the page started without errors', async () => {
  const prevented = await page.evaluate(() => {
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    return !document.getElementById('table').dispatchEvent(event);
  });
  assert.equal(prevented, true);
  assert.deepEqual(errors, []);
});
