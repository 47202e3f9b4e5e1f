#!/usr/bin/env node
// Writes the LCD header of a saved project, exactly as "Generate header file" writes it after
// that project was loaded, so that a firmware build can regenerate it without the designer.
//
//   node page/cli/zel-header.mjs PROJECT.zlp              the header on standard output
//   node page/cli/zel-header.mjs PROJECT.zlp -o FILE      the header into FILE
//   node page/cli/zel-header.mjs PROJECT.zlp -d DIR       into DIR, under the series' header name
//
// Exit status: 0 written, 1 the project file was refused or could not be read or written,
// 2 wrong usage.
import { writeFile } from 'node:fs/promises';
import { join } from 'node:path';
import { headerFromProjectText } from '../src/header/projectHeader.js';
import { HeaderNameError } from '../src/header/createLCDZone.js';
import { ProjectFileError } from '../src/model/projectFile.js';
import { readProjectFileText, ProjectReadError } from './lib/projectFileText.mjs';

const USAGE = 'usage: zel-header PROJECT.zlp [-o FILE | -d DIR]\n';

function parseArguments(args) {
  const parsed = { project: null, output: null, directory: null };
  for (let i = 0; i < args.length; i++) {
    const argument = args[i];
    if ((argument === '-o' || argument === '-d') && i + 1 < args.length) {
      if (parsed.output !== null || parsed.directory !== null) return null;
      if (argument === '-o') parsed.output = args[++i];
      else parsed.directory = args[++i];
    } else if (argument.startsWith('-') && argument !== '-') {
      return null;
    } else if (parsed.project === null) {
      parsed.project = argument;
    } else {
      return null;
    }
  }
  return parsed.project === null ? null : parsed;
}

function fail(message, status = 1) {
  process.stderr.write('zel-header: ' + message + '\n');
  process.exitCode = status;
}

async function main(args) {
  if (args.includes('-h') || args.includes('--help')) {
    process.stdout.write(USAGE);
    return;
  }
  const options = parseArguments(args);
  if (options === null) {
    process.stderr.write(USAGE);
    process.exitCode = 2;
    return;
  }
  let text;
  try {
    text = await readProjectFileText(options.project);
  } catch (error) {
    if (!(error instanceof ProjectReadError)) throw error;
    fail(error.message);
    return;
  }
  let header;
  try {
    header = headerFromProjectText(text);
  } catch (error) {
    if (!(error instanceof ProjectFileError) && !(error instanceof HeaderNameError)) throw error;
    fail(options.project + ': ' + error.message);
    return;
  }
  const bytes = Buffer.from(header.text, 'utf8');
  if (options.output === null && options.directory === null) {
    process.stdout.write(bytes);
    return;
  }
  const target = options.output ?? join(options.directory, header.name);
  try {
    await writeFile(target, bytes);
  } catch (error) {
    fail(target + ': ' + error.message);
  }
}

main(process.argv.slice(2));
