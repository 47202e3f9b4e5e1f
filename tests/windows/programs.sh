#!/usr/bin/env bash
# The Windows programs as a user runs them, under Wine: zel-adapter-sim.exe --demo, and zelctl.exe
# list, id, read, blink and lcd against it; a second zelctl.exe refused with the session's text
# while one holds the adapter; a holder ended by TerminateProcess (taskkill /F) leaves it free.
#   programs.sh BUILD_DIR     ($ZEL_WINE_PREFIX names the Wine prefix)
# Every process it starts is ended before it returns, also when a step fails.
set -uo pipefail
build=${1:?usage: programs.sh BUILD_DIR}
run="$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/wine-run"
work=$(mktemp -d)
failures=0
pids=()

finish() {
  "$run" taskkill.exe /F /IM zelctl.exe >/dev/null 2>&1
  "$run" taskkill.exe /F /IM zel-adapter-sim.exe >/dev/null 2>&1
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap finish EXIT

fail() { echo "FAILED: $*"; failures=$((failures + 1)); }
zelctl() { timeout 60 "$run" "$build/zelctl.exe" "$@" 2>&1 | tr -d '\r'; }

# The simulator, on the user's own bus of this prefix.
"$run" "$build/zel-adapter-sim.exe" --demo >"$work/sim.log" 2>&1 &
pids+=($!)
for _ in $(seq 1 120); do
  timeout 30 "$run" "$build/zel-adapter-sim.exe" --probe >/dev/null 2>&1 && break
  sleep 0.5
done

list=$(zelctl list)
[[ $list == *"winusb gen1 vid=0x0416 pid=0x5200"* ]] || fail "zelctl list: $list"
id=$(zelctl id)
[[ $id == 5a100001 ]] || fail "zelctl id: $id"
read=$(zelctl read 0x400BB020 8)
[[ $read =~ ^400bb020:(\ [0-9a-f]{2}){8}$ ]] || fail "zelctl read: $read"
zelctl blink >/dev/null || fail "zelctl blink"
lcd=$(zelctl lcd)
[[ $lcd == "0x00F25841 "* ]] || fail "zelctl lcd: $lcd"

# One holder: a watching zelctl.exe. A second one is refused with the session's text.
"$run" "$build/zelctl.exe" lcd --watch >"$work/watch.log" 2>&1 &
holder=$!
pids+=($holder)
for _ in $(seq 1 120); do
  grep -q '^0x' "$work/watch.log" 2>/dev/null && break
  sleep 0.5
done
grep -q '^0x' "$work/watch.log" || fail "the watching zelctl.exe showed no reading: $(cat "$work/watch.log")"
second=$(zelctl id)
[[ $second == *"An Zelvora ICE/ICP program is already running!"* ]] || fail "a second zelctl.exe: $second"

# The holder ends by TerminateProcess, as a crash would end it: the adapter is free again once
# the system has closed the dead holder's handles (the simulator sees its pipe break), which Wine
# does a moment after the process is gone.
"$run" taskkill.exe /F /IM zelctl.exe >/dev/null 2>&1
wait "$holder" 2>/dev/null
for _ in $(seq 1 20); do
  after=$(zelctl id)
  [[ $after == 5a100001 ]] && break
  sleep 0.5
done
[[ $after == 5a100001 ]] || fail "zelctl id after the holder was terminated: $after"

if [ $failures -ne 0 ]; then
  echo "--- simulator's output"; cat "$work/sim.log"
  exit 1
fi
echo "the programs under Wine: all checks passed"
