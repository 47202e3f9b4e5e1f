#!/usr/bin/env node
// Reads an LCD glass as text and pictures: the digits of a project's zones as characters, its
// symbols on or off, from display-memory words given on the command line or read live from a
// board through `zelctl lcd --json`. For test rigs and CI jobs; see USAGE and the README.
//
// Exit status: 0 read (and every expectation met), 1 a refused project, a failed adapter, an
// expectation not met in time, a picture that could not be written; 2 wrong usage.
import { projectFromFileText } from '../src/model/savedProject.js';
import { ProjectFileError } from '../src/model/projectFile.js';
import { createGlassReader } from '../src/model/glass/glassReader.js';
import { readProjectFileText, ProjectReadError } from './lib/projectFileText.mjs';
import { pathOutline } from './lib/pathOutline.mjs';
import { USAGE, UsageError, parseArguments, isLive, hasExpectations } from './lcd/arguments.mjs';
import { wordsOption, ReadingError } from './lcd/readings.mjs';
import { glassReport, expectationsOf, unmetText } from './lcd/glassOutput.mjs';
import { writePictures, PictureError } from './lcd/pictures.mjs';
import { AdapterError, findZelctl, startZelctl, zelctlArguments } from './lcd/zelctl.mjs';

const PROGRAM = 'zel-lcd';
const SIGNALS = ['SIGINT', 'SIGTERM', 'SIGHUP'];

// Failures that end the command with status 1 and their message.
const FAILURES = [ProjectReadError, ProjectFileError, AdapterError, ReadingError, PictureError];

// Processes started and not yet ended; none outlives the command.
const children = new Set();
process.on('exit', () => {
  for (const child of children) child.kill('SIGKILL');
});

class Exit extends Error {
  constructor(status) {
    super('exit ' + status);
    this.status = status;
  }
}

function say(text) {
  process.stdout.write(text + '\n');
}

function complain(text) {
  process.stderr.write(PROGRAM + ': ' + text + '\n');
}

// The glass as the options want it printed and pictured.
async function show(glass, options, state, chip) {
  say(glassReport(state, options, chip));
  await writePictures(options, glass.reader, state, children);
}

// Prints and checks one state; the expectations are met or the command fails.
async function finish(glass, options, state, chip = null) {
  await show(glass, options, state, chip);
  const unmet = unmetText(glass.expectations, state);
  if (unmet !== null) {
    complain('the glass does not show ' + unmet);
    throw new Exit(1);
  }
}

async function readOnce(glass, options, zelctl) {
  const session = startZelctl(zelctl, zelctlArguments(options, false), children);
  let reading;
  try {
    reading = await session.next(options.timeout * 1000);
  } finally {
    await session.end();
  }
  if (reading === null) throw new AdapterError(`no reading from zelctl within ${options.timeout} s`);
  await finish(glass, options, glass.reader.read(reading.registerText), reading.chip);
}

// Readings until the expectations are met or the time is up; the last glass seen is printed
// and pictured either way.
async function waitForExpectations(glass, options, zelctl) {
  const session = startZelctl(zelctl, zelctlArguments(options, true), children);
  const deadline = Date.now() + options.timeout * 1000;
  let last = null;
  try {
    for (;;) {
      const reading = await session.next(deadline - Date.now());
      if (reading === null) break;
      last = { state: glass.reader.read(reading.registerText), chip: reading.chip };
      if (unmetText(glass.expectations, last.state) === null) break;
    }
  } catch (error) {
    if (last !== null && error instanceof AdapterError) error.message += '; last seen: ' + glassReport(last.state, { json: false });
    throw error;
  } finally {
    await session.end();
  }
  if (last === null) throw new AdapterError(`no reading from zelctl within ${options.timeout} s`);
  await show(glass, options, last.state, last.chip);
  const unmet = unmetText(glass.expectations, last.state);
  if (unmet !== null) {
    complain(`not seen within ${options.timeout} s: ${unmet}`);
    throw new Exit(1);
  }
}

// A line each time what the glass shows changes, until the command is interrupted (or the
// reader of its output goes away), which ends it normally.
async function watch(glass, options, zelctl) {
  const session = startZelctl(zelctl, zelctlArguments(options, true), children);
  let stopped = false;
  const stop = () => {
    stopped = true;
    session.end();
  };
  process.stdout.on('error', stop);
  for (const signal of SIGNALS) process.on(signal, stop);
  let shown = null;
  try {
    while (!stopped) {
      const reading = await session.next(Infinity);
      const state = glass.reader.read(reading.registerText);
      const report = glassReport(state, options, reading.chip);
      if (report === shown) continue;
      shown = report;
      await show(glass, options, state, reading.chip);
    }
  } catch (error) {
    // Ending zelctl ends its readings.
    if (!stopped) throw error;
  } finally {
    await session.end();
  }
}

async function readLive(glass, options, scriptPath) {
  const zelctl = findZelctl(scriptPath);
  if (options.watch) return watch(glass, options, zelctl);
  // Interrupted while it waits: zelctl is ended on the way out (see the exit handler).
  for (const signal of SIGNALS) process.on(signal, () => process.exit(1));
  if (hasExpectations(options)) return waitForExpectations(glass, options, zelctl);
  return readOnce(glass, options, zelctl);
}

async function main(args, scriptPath) {
  let options;
  let registerText = null;
  let glass;
  try {
    options = parseArguments(args);
    if (options.help) {
      process.stdout.write(USAGE);
      return;
    }
    if (!isLive(options)) registerText = wordsOption(options.words);
    const project = projectFromFileText(await readProjectFileText(options.project));
    const reader = createGlassReader(project, pathOutline);
    glass = { reader, expectations: expectationsOf(options, reader) };
    if (isLive(options)) await readLive(glass, options, scriptPath);
    else await finish(glass, options, reader.read(registerText));
  } catch (error) {
    if (error instanceof UsageError) {
      complain(error.message);
      process.stderr.write(USAGE);
      process.exitCode = 2;
    } else if (error instanceof Exit) {
      process.exitCode = error.status;
    } else if (FAILURES.some((kind) => error instanceof kind)) {
      complain(error.message);
      process.exitCode = 1;
    } else {
      throw error;
    }
  }
}

// The script's own path, for finding zelctl: the file Node was asked to run (the source, or the
// bundle that is installed).
main(process.argv.slice(2), process.argv[1]);
