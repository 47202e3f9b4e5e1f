// Reading the live glass through `zelctl lcd --json`, which prints one line
// {"chip": "0x...", "words": [...]} per reading (with --watch, one each time the glass changes,
// until it is ended). zelctl is started with an argument array, never through a shell, and ended
// by whoever started it (end()), whatever happened.
import { spawn } from 'node:child_process';
import { existsSync, realpathSync } from 'node:fs';
import { basename, dirname, join } from 'node:path';
import { createInterface } from 'node:readline';
import { readingOfLine } from './readings.mjs';

// Names the zelctl to use (tests put a stand-in in place with it).
export const ZELCTL_VARIABLE = 'ZEL_ZELCTL';
const ZELCTL = 'zelctl';
// How long zelctl has to end after SIGTERM before it is killed.
const END_GRACE_MS = 2000;

// The adapter could not be read; the message says why.
export class AdapterError extends Error {}

// The zelctl of this zel-lcd: $ZEL_ZELCTL when set; else the one beside the script (installed,
// and in the build folder, zel-lcd and zelctl lie side by side); else, for the script in the
// source tree (page/cli/zel-lcd.mjs), the build folder's: $ZEL_BUILD_DIR/zelctl or build/zelctl.
export function findZelctl(scriptPath, env = process.env) {
  if (env[ZELCTL_VARIABLE]) return env[ZELCTL_VARIABLE];
  const script = realpathSync(scriptPath);
  const candidates = [join(dirname(script), ZELCTL)];
  const cli = dirname(script);
  if (basename(cli) === 'cli' && basename(dirname(cli)) === 'page') {
    const root = dirname(dirname(cli));
    candidates.push(join(env.ZEL_BUILD_DIR || join(root, 'build'), ZELCTL));
  }
  const found = candidates.find((candidate) => existsSync(candidate));
  if (found === undefined) throw new AdapterError(`zelctl not found (looked for ${candidates.join(' and ')})`);
  return found;
}

// zelctl's arguments for the options: once, or every change with `watch`.
export function zelctlArguments(options, watch) {
  const args = ['lcd', '--json'];
  if (watch) args.push('--watch');
  if (options.adapter !== null) args.push('--adapter', options.adapter);
  if (options.id !== null) args.push('--id', options.id);
  return args;
}

function lastLines(text) {
  return text.trim().split('\n').slice(-3).join(' / ');
}

// Starts zelctl; `children` is the set of the running processes the command ends when it ends.
// Returns { next(timeoutMs), end() }:
//   next  the next reading ({ chip, registerText }), or null when none came within `timeoutMs`
//         (Infinity: no limit); rejects with AdapterError when zelctl ended or could not start,
//         and with ReadingError when it printed something that is no reading
//   end   ends zelctl (SIGTERM, SIGKILL after a grace period) and resolves once it has
export function startZelctl(path, args, children) {
  const child = spawn(path, args, { stdio: ['ignore', 'pipe', 'pipe'] });
  children.add(child);
  const lines = [];
  let failure = null;
  let waiter = null;
  let errors = '';
  const exited = new Promise((resolve) => child.once('close', resolve));

  const wake = () => {
    if (waiter === null || (lines.length === 0 && failure === null)) return;
    const { resolve, reject } = waiter;
    waiter = null;
    if (lines.length > 0) {
      try {
        resolve(readingOfLine(lines.shift()));
      } catch (error) {
        reject(error);
      }
    } else {
      reject(failure);
    }
  };
  child.stderr.on('data', (chunk) => { errors = (errors + chunk).slice(-4000); });
  createInterface({ input: child.stdout }).on('line', (line) => {
    if (line.trim() === '') return;
    lines.push(line);
    wake();
  });
  child.on('error', (error) => {
    failure ??= new AdapterError(`${path}: ${error.code === 'ENOENT' ? 'no such program' : error.message}`);
    wake();
  });
  child.on('close', (status, signal) => {
    children.delete(child);
    const how = signal ? `was ended by ${signal}` : `ended with status ${status}`;
    failure ??= new AdapterError(`zelctl ${args.join(' ')} ${how} without a reading` +
      (errors.trim() ? `: ${lastLines(errors)}` : ''));
    wake();
  });

  function next(timeoutMs) {
    return new Promise((resolve, reject) => {
      const timer = Number.isFinite(timeoutMs) ? setTimeout(() => {
        waiter = null;
        resolve(null);
      }, Math.max(0, timeoutMs)) : null;
      const stop = () => clearTimeout(timer);
      waiter = { resolve: (value) => { stop(); resolve(value); }, reject: (error) => { stop(); reject(error); } };
      wake();
    });
  }

  async function end() {
    if (child.exitCode === null && child.signalCode === null && child.pid !== undefined) {
      child.kill('SIGTERM');
      const killer = setTimeout(() => child.kill('SIGKILL'), END_GRACE_MS);
      await exited;
      clearTimeout(killer);
    }
    child.stdout.destroy();
    child.stderr.destroy();
  }

  return { next, end };
}
