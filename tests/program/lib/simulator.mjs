// zel-adapter-sim for whole-program tests: a process of its own on a private virtual bus, with a
// control socket the test talks to (one command a line, answers ending in "ok" or "error: ...").

import { createConnection } from 'node:net';
import { existsSync } from 'node:fs';
import { join } from 'node:path';
import { startGroup, endGroup } from '../../lib/processes.mjs';
import { BUILD_DIR, waitFor } from './webdriver.mjs';

export const SIMULATOR = join(BUILD_DIR, 'zel-adapter-sim');

export class Simulator {
  // Starts the simulator on the bus folder `bus` with one adapter per SETUP of `adapters`, its
  // control socket at `control`; resolves once it answers there.
  static async start({ bus, control, adapters, env = {} }) {
    const args = ['--bus', bus, '--control', control, ...adapters.flatMap((setup) => ['--adapter', setup])];
    const child = startGroup(SIMULATOR, args, { env: { ...process.env, ...env }, stdio: ['ignore', 'ignore', 'pipe'] });
    let log = '';
    child.stderr.setEncoding('utf8');
    child.stderr.on('data', (chunk) => { log += chunk; });
    const simulator = new Simulator(child, control);
    try {
      await waitFor(() => existsSync(control) && simulator.control('list'), { what: 'the simulator\'s control socket' });
    } catch (error) {
      await simulator.close();
      throw new Error(`${error.message}\n${log}`);
    }
    return simulator;
  }

  constructor(child, controlPath) {
    this.child = child;
    this.controlPath = controlPath;
  }

  // Sends one command; resolves with its answer's lines without the closing "ok", rejects with
  // an "error: ..." answer.
  control(line) {
    return new Promise((resolve, reject) => {
      const socket = createConnection(this.controlPath);
      let answer = '';
      socket.setEncoding('utf8');
      socket.setTimeout(5000, () => socket.destroy(new Error(`no answer to "${line}"`)));
      socket.on('error', reject);
      socket.on('data', (chunk) => {
        answer += chunk;
        const lines = answer.split('\n');
        const last = lines.at(-2);
        if (last === 'ok') {
          socket.end();
          resolve(lines.slice(0, -2));
        } else if (last?.startsWith('error: ')) {
          socket.end();
          reject(new Error(`${line}: ${last}`));
        }
      });
      socket.write(`${line}\n`);
    });
  }

  close() {
    return endGroup(this.child);
  }
}
