// The command line of zel-lcd, taken apart and checked: anything wrong is a UsageError (exit 2).

export const USAGE = `usage: zel-lcd PROJECT.zlp [--words TEXT | --adapter N | --id HEX] [--json | --watch]
               [--expect TEXT [--zone NAME]] [--expect-on SYMBOL]... [--expect-off SYMBOL]...
               [--timeout SECONDS] [--svg FILE] [--png FILE]
`;

// How long a live reading, or an expectation, may take when --timeout does not say.
export const DEFAULT_TIMEOUT_SECONDS = 10;

export class UsageError extends Error {}

// Options that take a value: option → the member it fills.
const VALUE_OPTIONS = new Map([
  ['--words', 'words'], ['--adapter', 'adapter'], ['--id', 'id'], ['--expect', 'expect'],
  ['--zone', 'zone'], ['--timeout', 'timeout'], ['--svg', 'svg'], ['--png', 'png'],
]);
// Options that may stand more than once, each adding { name, on } to the symbols expected.
const SYMBOL_OPTIONS = new Map([['--expect-on', true], ['--expect-off', false]]);
const FLAGS = new Map([['--json', 'json'], ['--watch', 'watch']]);

// The values zelctl takes for the adapter: its global index, or its ID in hexadecimal.
const ADAPTER_INDEX = /^\d{1,9}$/;
const ADAPTER_ID = /^(0[xX])?[0-9A-Fa-f]{1,8}$/;

function timeoutSeconds(text) {
  const seconds = Number(text);
  if (text.trim() === '' || !Number.isFinite(seconds) || seconds <= 0 || seconds > 86400) {
    throw new UsageError('--timeout takes a number of seconds greater than 0 (at most a day)');
  }
  return seconds;
}

function check(options) {
  if (options.project === null) throw new UsageError('no project file');
  if (options.adapter !== null && options.id !== null) throw new UsageError('--adapter and --id exclude each other');
  if (options.adapter !== null && !ADAPTER_INDEX.test(options.adapter)) {
    throw new UsageError('--adapter takes the adapter\'s number as zelctl list shows it');
  }
  if (options.id !== null && !ADAPTER_ID.test(options.id)) throw new UsageError('--id takes the adapter ID in hexadecimal');
  if (options.words !== null && (options.adapter !== null || options.id !== null)) {
    throw new UsageError('--words reads the given words; --adapter and --id read a live glass');
  }
  if (options.words !== null && options.watch) throw new UsageError('--watch follows a live glass, not --words');
  if (options.watch && hasExpectations(options)) throw new UsageError('--watch and the --expect options exclude each other');
  if (options.zone !== null && options.expect === null) throw new UsageError('--zone names the zone --expect reads');
}

// The options of `args` (the arguments after the program name):
//   { project, words, adapter, id, json, watch, expect, zone, expectSymbols[{ name, on }],
//     timeout (seconds), svg, png, help }
// Values not given are null (lists empty, flags false). Throws UsageError.
export function parseArguments(args) {
  const options = {
    project: null, words: null, adapter: null, id: null, json: false, watch: false, expect: null, zone: null,
    expectSymbols: [], timeout: DEFAULT_TIMEOUT_SECONDS, svg: null, png: null, help: false,
  };
  for (let i = 0; i < args.length; i++) {
    const argument = args[i];
    if (argument === '-h' || argument === '--help') {
      options.help = true;
    } else if (FLAGS.has(argument)) {
      options[FLAGS.get(argument)] = true;
    } else if (VALUE_OPTIONS.has(argument) || SYMBOL_OPTIONS.has(argument)) {
      if (i + 1 >= args.length) throw new UsageError(argument + ' needs a value');
      const value = args[++i];
      if (SYMBOL_OPTIONS.has(argument)) {
        options.expectSymbols.push({ name: value, on: SYMBOL_OPTIONS.get(argument) });
      } else if (argument === '--timeout') {
        options.timeout = timeoutSeconds(value);
      } else {
        const member = VALUE_OPTIONS.get(argument);
        if (options[member] !== null) throw new UsageError(argument + ' stands twice');
        options[member] = value;
      }
    } else if (argument.startsWith('-') && argument !== '-') {
      throw new UsageError('unknown option ' + argument);
    } else if (options.project === null) {
      options.project = argument;
    } else {
      throw new UsageError('one project file only');
    }
  }
  if (!options.help) check(options);
  return options;
}

// True when the options read a live glass through zelctl.
export function isLive(options) {
  return options.words === null;
}

// True when the options wait for the glass to show something.
export function hasExpectations(options) {
  return options.expect !== null || options.expectSymbols.length > 0;
}
