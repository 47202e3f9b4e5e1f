// Saving, loading and generating in the page: file choosers, downloads, and the page's project
// state as plain data for comparisons.
import { readFile } from 'node:fs/promises';
import { icons, assignments } from './designer.mjs';

// Clicks `selector` and returns the offered download as { name, bytes }.
export async function downloadOf(page, selector) {
  const [download] = await Promise.all([page.waitForEvent('download'), page.click(selector)]);
  return { name: download.suggestedFilename(), bytes: await readFile(await download.path()) };
}

// Offers a file to a chooser input as if the user had picked it.
export async function chooseFile(page, inputSelector, name, text) {
  await page.setInputFiles(inputSelector, { name, mimeType: 'application/octet-stream', buffer: Buffer.from(text) });
}

// "Load project" as the user does it: the button, the confirmation, the chooser.
export async function loadProjectFile(page, name, text) {
  const [chooser] = await Promise.all([page.waitForEvent('filechooser'), page.click('#imgLoadProject')]);
  await chooser.setFiles({ name, mimeType: 'application/octet-stream', buffer: Buffer.from(text) });
}

// Everything a project file restores, as the page shows it.
export async function projectState(page) {
  const page_ = await page.evaluate(() => {
    const { project } = window.zelPage;
    return {
      headers: [...document.querySelectorAll('#table td[data-clickable=false]')].map((c) => c.textContent),
      conversion: [...document.querySelectorAll('#conversionTable input')].map((i) => i.value),
      name: document.getElementById('projectName').textContent,
      canvasInputs: [document.getElementById('canvasWidth').value, document.getElementById('canvasHeight').value],
      canvasSize: [document.getElementById('canvas').width, document.getElementById('canvas').height],
      series: document.getElementById('seriesList').value,
      part: document.getElementById('PIDList').value,
      parts: document.getElementById('PIDList').options.length,
      PID: document.getElementById('PID').textContent,
      library: [...document.querySelectorAll('#imgset img')].map((img) => img.title),
      uploads: project.uploadImageList.map((svg) => [svg.name, svg.pathList.length]),
      pinConfigText: project.pinConfigText,
      dataCellsWithHandlers: [...document.querySelectorAll('#table td')].filter((c) => c.draggable).length,
    };
  });
  const placed = (await icons(page)).map(({ type, uuid, zone, paths, symbols, fills, top, left, width, height, group }) =>
    ({ type, uuid, zone, paths, symbols, fills, top, left, width, height, scale: group && [group.scaleX, group.scaleY] }));
  return { ...page_, icons: placed, cells: await assignments(page) };
}
