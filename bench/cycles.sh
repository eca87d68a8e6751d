#!/usr/bin/env bash
# Render-and-load cycles through the external control: ZEB-Setup on a
# private Xvfb, one simulated KX machine on loopback and the example overlay,
# rendered and loaded CYCLES times one after the other as a controller would
# (ZEB-RENDER, its finished notice, ZEB-LOAD, its finished notice). Every
# EVERY cycles it records ZEB-Setup's resident memory, threads and open
# descriptors; at the start, after the first cycle and at the end it also
# keeps the names of its threads and what its descriptors are, so growth can
# be put down to what grew.
#
#   bash bench/cycles.sh [BUILD] [CYCLES] [EVERY] [IDLE]
#
# BUILD defaults to build-rel (a RelWithDebInfo build without sanitizers),
# CYCLES to 100, EVERY to 10 and IDLE to 40: after the last cycle ZEB-Setup
# is left alone for IDLE seconds and sampled again. Everything lies in
# BUILD/cycles/; the report is BUILD/cycles/report.txt. Not a test: it takes
# about three seconds a cycle.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build-rel}" && pwd)"
cycles="${2:-100}"
every="${3:-10}"
idle="${4:-40}"
bin="$build/bin"
example="$build/cycles"
root="$example/home/Documents/Tolsey ZEB Setup"
sim="$example/kx-sim"
report="$example/report.txt"
source "$here/scripts/example-lib.sh"

for program in ZEB-Setup kx-sim; do
  [ -x "$bin/$program" ] || { echo "missing $bin/$program (build the tree first)" >&2; exit 1; }
done

rm -rf "$example"
mkdir -p "$labels" "$sim"
trap end_programs EXIT

start_simulator
write_example_machine
use_home "$example/home"
start_private_display
cp -R "$bin/_DATA/." "$root/"
control_port="$(free_port)" || { echo "No free TCP port for the external control" >&2; exit 1; }
write_startup_settings "$control_port"
"$bin/ZEB-Setup" /c:1 >"$example/zeb-setup.log" 2>&1 &
setup_pid=$!
pids+=("$setup_pid")

for _ in $(seq 300); do
  if (exec 6<>"/dev/tcp/127.0.0.1/$control_port") 2>/dev/null; then break; fi
  kill -0 "$setup_pid" 2>/dev/null || { echo "ZEB-Setup ended at its start" >&2; exit 1; }
  sleep 0.2
done
exec 5<>"/dev/tcp/127.0.0.1/$control_port"
[[ "$(ask 'MODEL?')" == "MODEL \"Tolsey ZEB Setup Application\"" ]] || { echo "not ZEB-Setup's port" >&2; exit 1; }
ask 'ZEB-OVERLAY "Example"' >/dev/null

proc="/proc/$setup_pid"
sample() {  # cycle
  local rss threads fds
  rss="$(awk '/^VmRSS/ {print $2}' "$proc/status")"
  threads="$(awk '/^Threads/ {print $2}' "$proc/status")"
  fds="$(find "$proc/fd" -mindepth 1 -maxdepth 1 | wc -l)"
  printf '%5s  rss_kib=%s threads=%s fds=%s\n' "$1" "$rss" "$threads" "$fds" | tee -a "$example/samples.txt"
}
inventory() {  # label
  {
    echo "== $1: threads (name: count)"
    cat "$proc"/task/*/comm 2>/dev/null | sort | uniq -c | sed 's/^ */  /'
    echo "== $1: descriptors (target: count; sockets and pipes by kind)"
    for fd in "$proc"/fd/*; do readlink "$fd" 2>/dev/null || true; done |
      sed 's/socket:\[[0-9]*\]/socket/; s/pipe:\[[0-9]*\]/pipe/; s/anon_inode:\[\?\([a-z]*\)\]\?/anon_inode:\1/' |
      sort | uniq -c | sed 's/^ */  /'
    echo "== $1: resident memory by mapping (KiB)"
    awk '/^[0-9a-f]+-[0-9a-f]+ / { name = $6 == "" ? "anonymous" : ($6 ~ /^\// ? "files" : $6) }
         /^Size:/ { kind = name == "anonymous" && $2 == 8192 ? "anonymous of 8 MiB (thread stacks)" : name }
         /^Rss:/ { rss[kind] += $2; n[kind]++ }
         END { for (k in rss) printf "  %-36s %7d KiB in %d mappings\n", k, rss[k], n[k] }' "$proc/smaps" | sort
  } >>"$example/inventory.txt"
}

cycle() {
  [[ "$(ask 'ZEB-RENDER')" == *STARTED* ]] || return 1
  finished ZEB-RENDER || return 1
  [[ "$(ask 'ZEB-LOAD')" == *STARTED* ]] || return 1
  finished ZEB-LOAD || return 1
  [[ "$(ask 'ZEB-LOADED?')" =~ ^ZEB-LOADED\ [^0][^,]*,0$ ]]
}

sample 0
inventory "before the first cycle"
failed=0
started="$(date +%s)"
for n in $(seq "$cycles"); do
  cycle || { failed=$((failed + 1)); echo "cycle $n failed" | tee -a "$example/samples.txt"; }
  [ "$n" -eq 1 ] && inventory "after cycle 1"
  if [ $((n % every)) -eq 0 ] || [ "$n" -eq "$cycles" ]; then sample "$n"; fi
done
inventory "after cycle $cycles"
sleep "$idle"
sample "idle"
inventory "$idle s after cycle $cycles"
exec 5>&-

{
  echo "render-and-load cycles: $cycles in $(($(date +%s) - started)) s, $failed failed"
  echo
  cat "$example/samples.txt"
  echo
  cat "$example/inventory.txt"
} >"$report"
echo "report: $report"
