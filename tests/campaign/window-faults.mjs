// A fault campaign against the live view in the real program (not part of scripts/test: it runs
// for minutes and reports what it saw). Rounds of zel-segview in Emulator Mode on the demo board,
// at the simulator's own speed and at full-speed USB timing, while random faults, power cuts,
// unplugs, memory pictures and mode switches arrive; GLib's critical warnings are fatal in the
// program (G_DEBUG=fatal-criticals), so a critical that would otherwise only be logged ends it.
// After each round: whether the window still answered, what the program wrote on standard error,
// and any core file the kernel wrote (set ulimit -c and /proc/sys/kernel/core_pattern first).
//   xvfb-run -a dbus-run-session node tests/campaign/window-faults.mjs [--rounds N] [--seconds S]
import { readdirSync, existsSync } from 'node:fs';
import { waitFor, sleep } from '../program/lib/webdriver.mjs';
import { startSimulator, startEmulating, DEMO_ADAPTER } from '../program/lib/live.mjs';

const option = (name, fallback) => {
  const at = process.argv.indexOf(name);
  return at >= 0 ? Number(process.argv[at + 1]) : fallback;
};
const ROUNDS = option('--rounds', 8);
const SECONDS = option('--seconds', 45);
const CORES = process.env.ZEL_CORE_DIR ?? '/tmp/cores';
const ADAPTERS = [DEMO_ADAPTER, `${DEMO_ADAPTER},timing=fs`];

const pick = (list) => list[Math.floor(Math.random() * list.length)];
const randomHex = (bytes) => Array.from({ length: bytes }, () => Math.floor(Math.random() * 256).toString(16).padStart(2, '0')).join('');

// One step of trouble for the adapter or the window; returns what it did.
const STEPS = [
  () => `fault 0 ${pick(['none', 'none', 'noreply', 'stale 3', 'error 7', 'slow 300', 'slow 40', 'short 2', 'short 9'])}`,
  () => `power 0 ${pick(['off', 'on'])}`,
  () => pick(['unplug 0', 'plug 0']),
  () => `lcd 0 ${randomHex(48)}`,
  () => `demo 0 ${pick(['on', 'off'])}`,
  () => 'switch',
];
const cores = () => (existsSync(CORES) ? readdirSync(CORES) : []);

const findings = [];
const coresBefore = new Set(cores());
for (let round = 0; round < ROUNDS; round++) {
  const adapter = ADAPTERS[round % ADAPTERS.length];
  const simulator = await startSimulator([adapter]);
  let session;
  const seen = { steps: 0, slowTrips: 0, lost: null };
  try {
    session = await startEmulating({ ...simulator.env, G_DEBUG: 'fatal-criticals' });
    const end = Date.now() + SECONDS * 1000;
    while (Date.now() < end) {
      const step = pick(STEPS)();
      if (step === 'switch') await session.click('.switch .slider');
      else await simulator.control(step);
      seen.steps++;
      const start = Date.now();
      await waitFor(() => session.execute('return 1;'), { what: 'the window answering', timeoutMs: 20000 });
      if (Date.now() - start > 2000) seen.slowTrips++;
      await sleep(50 + Math.random() * 400);
    }
    // Everything mended: the window mirrors again.
    for (const line of ['fault 0 none', 'plug 0', 'power 0 on']) await simulator.control(line);
    await waitFor(async () => (await session.execute("return document.getElementById('connLost').textContent;")) === '',
      { what: 'the mirror back', timeoutMs: 30000 }).catch(async () => {
      await session.click('.switch .slider');
      await sleep(500);
      await session.click('.switch .slider');
    });
  } catch (error) {
    seen.lost = error.message;
  }
  const errors = session?.lines?.filter((line) => /critical|warning|error|assert/i.test(line) && !line.startsWith('zel-ui ')) ?? [];
  await session?.close().catch(() => {});
  await simulator.close();
  const fresh = cores().filter((name) => !coresBefore.has(name));
  fresh.forEach((name) => coresBefore.add(name));
  const report = { round, adapter, ...seen, cores: fresh, stderr: errors.slice(0, 5) };
  findings.push(report);
  console.log(JSON.stringify(report));
}
const bad = findings.filter((f) => f.lost || f.cores.length);
console.log(`rounds ${findings.length}, with a lost window or a core: ${bad.length}`);
process.exit(0);
