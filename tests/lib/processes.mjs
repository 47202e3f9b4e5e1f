// Programs a test starts run in a process group of their own, so that the test can end them and
// everything they started (a WebDriver's browser, the browser's web process) together, whatever
// happens: a polite SIGTERM to the whole group, SIGKILL after a short grace period, and the pipes
// to the test closed so that no grandchild can keep the test process alive.

import { spawn } from 'node:child_process';
import { readdirSync, readFileSync } from 'node:fs';

const running = new Set();

// Whatever ends the test process, no group it started outlives it.
process.on('exit', () => {
  for (const child of running) signalGroup(child, 'SIGKILL');
});

function signalGroup(child, signal) {
  try {
    process.kill(-child.pid, signal);
    return true;
  } catch {
    return false; // no process of the group is left
  }
}

function groupAlive(child) {
  return signalGroup(child, 0);
}

function sleep(ms) {
  return new Promise((resolve) => setTimeout(resolve, ms));
}

// spawn() in a new process group; the same arguments as spawn.
export function startGroup(command, args = [], options = {}) {
  const child = spawn(command, args, { ...options, detached: true });
  // The leader may end before its children: the group is forgotten only by endGroup.
  running.add(child);
  return child;
}

// Ends the group of `child`: SIGTERM, then SIGKILL once `graceMs` have passed with any process of
// the group still alive. Resolves when the whole group is gone and the pipes are closed.
export async function endGroup(child, { graceMs = 2000 } = {}) {
  if (!child || child.pid === undefined) return;
  signalGroup(child, 'SIGTERM');
  const deadline = Date.now() + graceMs;
  while (groupAlive(child) && Date.now() < deadline) await sleep(20);
  if (groupAlive(child)) {
    signalGroup(child, 'SIGKILL');
    const hardDeadline = Date.now() + 5000;
    while (groupAlive(child) && Date.now() < hardDeadline) await sleep(20);
  }
  for (const stream of [child.stdin, child.stdout, child.stderr]) stream?.destroy();
  if (child.exitCode === null && child.signalCode === null) {
    await new Promise((resolve) => {
      child.once('exit', resolve);
      setTimeout(resolve, 1000).unref();
    });
  }
  running.delete(child);
}

// True while any process of the group of `child` is alive (for tests of the clean-up itself).
export function groupIsAlive(child) {
  return groupAlive(child);
}

// The pids of the processes in the group of `child` (from /proc), the leader included.
export function groupMembers(child) {
  const members = [];
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    let stat;
    try {
      stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
    } catch {
      continue; // ended meanwhile
    }
    // pid (comm) state ppid pgrp ...: comm may hold spaces and parentheses, so split after it.
    const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
    if (Number(fields[2]) === child.pid) members.push({ pid: Number(entry), command: stat.slice(stat.indexOf('(') + 1, stat.lastIndexOf(')')) });
  }
  return members;
}

// True when `pid` has ended (gone, or a zombie its parent has not reaped yet).
export function processEnded(pid) {
  try {
    const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
    return stat.slice(stat.lastIndexOf(')') + 2).startsWith('Z');
  } catch {
    return true;
  }
}

// The exit code of `child` once it has ended by itself within `timeoutMs`, else undefined.
export async function exitCodeWithin(child, timeoutMs) {
  const deadline = Date.now() + timeoutMs;
  while (!processEnded(child.pid)) {
    if (Date.now() >= deadline) return undefined;
    await sleep(10);
  }
  if (child.exitCode === null && child.signalCode === null) await new Promise((resolve) => child.once('exit', resolve));
  return child.exitCode;
}
