// The notices the package carries: the project's own terms (LICENSE) and, for every library of
// packaging/bundled-libraries.json, its version, its copyright lines and its licence text, read
// from the copy that is built in. Written two ways from the same notices: Debian's machine-readable
// copyright file and the HTML licences page the About box links to.
import { existsSync, readFileSync, readdirSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const ROOT = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
export const LIST = join(ROOT, 'packaging', 'bundled-libraries.json');

const FORMAT = 'https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/';
const PROJECT_NAME = 'ZelTool - SegView';
// The project grants no licence yet: its terms are named by what LICENSE says, not by a licence.
const PROJECT_LICENSE = 'LicenseRef-all-rights-reserved';
const LICENCE_FILE = /^(licen[cs]e|copying)(\.(md|txt))?$/i;

// A notice that cannot be made: what is missing, and where it was looked for.
export class NoticeError extends Error {
  constructor(message) {
    super(message);
    this.name = 'NoticeError';
  }
}

function readText(path, what) {
  if (!existsSync(path)) throw new NoticeError(`${what}: ${path} is missing`);
  return readFileSync(path, 'utf8').replace(/\r\n/g, '\n').trimEnd() + '\n';
}

// The lines of `text` that state a copyright, as written.
function copyrightLines(text) {
  return text.split('\n').map((line) => line.trim()).filter((line) => /^Copyright\b/.test(line));
}

function npmLibrary(entry, modules) {
  const folder = join(modules, entry.npm);
  const manifest = JSON.parse(readText(join(folder, 'package.json'), `npm package ${entry.npm}`));
  const licenceFile = readdirSync(folder).filter((name) => LICENCE_FILE.test(name)).sort()[0];
  if (!licenceFile) throw new NoticeError(`npm package ${entry.npm}: no licence file in ${folder}`);
  const text = readText(join(folder, licenceFile), `npm package ${entry.npm}`);
  const copyright = copyrightLines(text);
  if (copyright.length === 0) throw new NoticeError(`npm package ${entry.npm}: ${licenceFile} names no copyright holder`);
  if (typeof manifest.license !== 'string') throw new NoticeError(`npm package ${entry.npm}: its package.json names no licence`);
  return {
    title: entry.npm, version: manifest.version, origin: `npm package ${entry.npm}`, in: entry.in,
    files: `page/node_modules/${entry.npm}/*`, copyright, license: manifest.license, text,
  };
}

// The first folder of `includes` that has `header`.
function includeFolder(header, includes, what) {
  const folder = includes.find((candidate) => existsSync(join(candidate, header)));
  if (!folder) throw new NoticeError(`${what}: ${header} is not in ${includes.join(', ')}`);
  return folder;
}

function findHeader(header, includes, what) {
  return join(includeFolder(header, includes, what), header);
}

function headerLibrary(entry, includes) {
  const what = `${entry.name} (Debian package ${entry.debian})`;
  const versionHeader = findHeader(entry.version.header, includes, what);
  const found = readFileSync(versionHeader, 'utf8').match(new RegExp(entry.version.pattern));
  if (!found) throw new NoticeError(`${what}: no version in ${versionHeader}`);
  const version = found.slice(1).map(Number).join('.');
  const copyright = entry.copyright.map((header) => {
    const path = findHeader(header, includes, what);
    const line = readFileSync(path, 'utf8').split('\n').map((text) => text.replace(/^\s*(\/\/|\*)?\s*/, ''))
      .find((text) => /^(copyright\b|SPDX-FileCopyrightText:)/i.test(text));
    if (!line) throw new NoticeError(`${what}: ${path} names no copyright holder`);
    return line.replace(/^SPDX-FileCopyrightText:\s*/i, 'Copyright ');
  });
  // The library's own folder of headers, where the compiler found it.
  const top = entry.copyright[0].split('/')[0];
  return {
    title: entry.name, version, origin: `Debian package ${entry.debian}`, in: entry.in,
    files: join(includeFolder(entry.copyright[0], includes, what), top, '*'),
    copyright, license: entry.license, text: readText(join(ROOT, 'packaging', entry.text), what), comment: entry.comment,
  };
}

// The notices, from `list` (the parsed bundled-libraries.json); npm packages from `modules`,
// C++ headers from the folders `includes`.
export function readNotices({ list = JSON.parse(readFileSync(LIST, 'utf8')), modules = join(ROOT, 'page', 'node_modules'),
  includes = ['/usr/include'], licence = join(ROOT, 'LICENSE') } = {}) {
  const projectText = readText(licence, 'the project\'s terms');
  return {
    project: { copyright: copyrightLines(projectText), license: PROJECT_LICENSE, text: projectText },
    libraries: list.libraries.map((entry) => (entry.npm ? npmLibrary(entry, modules) : headerLibrary(entry, includes))),
  };
}

// A field's continuation lines as Debian's control files write them: one space in, "." for an
// empty line.
function continued(text) {
  return text.trimEnd().split('\n').map((line) => (line.trim() === '' ? ' .' : ' ' + line.trimEnd())).join('\n');
}

function field(name, lines) {
  const [first, ...rest] = lines;
  return [`${name}: ${first}`, ...rest.map((line) => ' ' + line)].join('\n');
}

function builtInto(library) {
  return `${library.title} ${library.version} (${library.origin}), built into ${library.in.join(', ')}.`;
}

export function copyrightFile({ project, libraries }) {
  const paragraphs = [
    [`Format: ${FORMAT}`, `Upstream-Name: ${PROJECT_NAME}`,
      'Comment: The project\'s own files and, after them, every library built into the programs.'].join('\n'),
    [field('Files', ['*']), field('Copyright', project.copyright), `License: ${project.license}`].join('\n'),
    ...libraries.map((library) => [
      field('Files', [library.files]),
      field('Copyright', library.copyright),
      `License: ${library.license}\n${continued(library.text)}`,
      `Comment: ${builtInto(library)}${library.comment ? `\n${continued(library.comment)}` : ''}`,
    ].join('\n')),
    `License: ${project.license}\n${continued(project.text)}`,
  ];
  return paragraphs.join('\n\n') + '\n';
}

function escape(text) {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;').replace(/"/g, '&quot;');
}

export function noticesPage({ project, libraries }) {
  const sections = libraries.map((library) => {
    // A licence text that does not name the holder (a C++ library's) gets its copyright lines first.
    const missing = library.copyright.filter((line) => !library.text.includes(line));
    const notice = [...missing, ...(missing.length ? [''] : []), library.text.trimEnd()].join('\n');
    return `<h2>${escape(`${library.title} ${library.version}`)}</h2>
<p>${escape(`${library.origin}, built into ${library.in.join(', ')}. Licence: ${library.license}.`)}${
  library.comment ? ' ' + escape(library.comment) : ''}</p>
<pre>${escape(notice)}</pre>`;
  });
  return `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<title>${escape(PROJECT_NAME)}: licences</title>
<style>
body { font-family: sans-serif; max-width: 60em; margin: 2em auto; padding: 0 1em; line-height: 1.4; }
pre { background: #f4f4f4; padding: 0.5em; white-space: pre-wrap; }
</style>
</head>
<body>
<h1>Licences</h1>
<h2>${escape(PROJECT_NAME)}</h2>
<pre>${escape(project.text.trimEnd())}</pre>
${sections.join('\n')}
</body>
</html>
`;
}
