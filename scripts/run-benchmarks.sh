#!/usr/bin/env bash
# Runs the benchmark programs of BUILD/bin one after the other, each under
# its name and with a time limit of its own: a benchmark that does not end in
# time is stopped with what it started, reported, and the run goes on. No
# display is needed (Qt's offscreen platform, also for the programs a
# benchmark starts), and the benchmarks write below a temporary home that is
# removed at the end, never into the user's. Exits non-zero when a benchmark
# failed or was stopped.
#
#   bash scripts/run-benchmarks.sh BUILD [NAME...]   (names: only those benchmarks)
set -euo pipefail
build="$(cd "${1:?usage: run-benchmarks.sh BUILD [NAME...]}" && pwd)"
bin="$build/bin"
shift
only=("$@")

# Name and time limit in seconds (a few times what each takes on a quiet
# machine; control-bench times 2200 queries at the server's 100 ms step).
# The whole run takes about 10 minutes, 3 of them import-bench's (most of
# that writing its packages of up to 16,000 overlays).
benchmarks=(
  "psd-load-bench       60"
  "render-bench         180"
  "render-command-bench 120"
  "pellam-bench         60"
  "scan-bench           60"
  "package-bench        300"
  "import-bench         480"
  "control-bench        300"
  "load-bench           120"
  "tree-bench           60"
  "text-layout-bench    120"
)

home="$(mktemp -d "${TMPDIR:-/tmp}/kx-bench-home.XXXXXX")"
trap 'rm -rf "$home"' EXIT
export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export XDG_DATA_HOME="$home/.local/share" XDG_RUNTIME_DIR="$home/.runtime"
mkdir -p "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_DATA_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

for name in "${only[@]}"; do
  [[ " ${benchmarks[*]} " == *" $name "* ]] || { echo "No benchmark named $name" >&2; exit 2; }
done

summary=()
failed=0
for entry in "${benchmarks[@]}"; do
  read -r name limit <<<"$entry"
  if [ "${#only[@]}" -gt 0 ] && [[ " ${only[*]} " != *" $name "* ]]; then continue; fi
  args=()
  [ "$name" = psd-load-bench ] && args=("$build/psd-load-bench.psd")
  echo "== $name =="
  # The disk writes of the benchmark before (packages, frames, bank files)
  # are done before this one starts, so they do not fall into its time.
  sync
  out="$home/$name.out"
  start=$SECONDS
  # timeout stops the benchmark and, with it, the programs it started (one
  # process group); KILL follows ten seconds after TERM.
  set +o pipefail
  timeout --kill-after=10 "$limit" "$bin/$name" "${args[@]}" </dev/null 2>&1 | tee "$out"
  rc=${PIPESTATUS[0]}
  set -o pipefail
  took=$((SECONDS - start))
  ratio="$(grep -E '^ratio: ' "$out" | tail -n 1 || true)"
  if [ "$rc" -eq 124 ] || [ "$rc" -eq 137 ]; then
    echo "$name did not end within $limit s and was stopped"
    summary+=("$(printf '%-22s stopped after %s s (limit %s s)' "$name" "$took" "$limit")")
    failed=1
  elif [ "$rc" -ne 0 ] || [ -z "$ratio" ]; then
    echo "$name failed (exit code $rc)"
    summary+=("$(printf '%-22s failed (exit code %s) after %s s' "$name" "$rc" "$took")")
    failed=1
  else
    summary+=("$(printf '%-22s %s (%s s)' "$name" "$ratio" "$took")")
  fi
  echo
done

echo "== all benchmarks =="
printf '%s\n' "${summary[@]}"
exit "$failed"
