#!/usr/bin/env bash
# Starts ZEB-Setup on an example workspace of its own below BUILD/example
# (your own workspace in ~/Documents is left alone) with the example
# template, overlay and playlist; a simulated KX machine (kx-sim on loopback,
# a free port) is its one machine and is bound to the example overlay. With a
# display the window opens there and its first run copies the example in.
# Without one the script copies the example in as the first run would,
# starts ZEB-Setup on a private Xvfb with its external control on a free
# port, renders and loads the example overlay through it and writes a
# screenshot of the window; it exits non-zero when the overlay was not
# rendered and loaded.
set -euo pipefail
build="$(cd "$1" && pwd)"
bin="$build/bin"
example="$build/example"
root="$example/home/Documents/Tolsey ZEB Setup"
sim="$example/kx-sim"
script="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/run-example.sh"
source "$(dirname "$script")/example-lib.sh"

rm -rf "$example"
mkdir -p "$labels" "$sim"
trap end_programs EXIT

start_simulator
write_example_machine
use_home "$example/home"

echo "Example workspace: $root"
echo "Simulated machine: kx-sim on 127.0.0.1:$port (what it receives: $sim/)"

if [ -n "${DISPLAY:-}" ]; then
  echo "ZEB-Setup starts; close its window to end the example."
  "$bin/ZEB-Setup" || true
  echo
  where_things_are
else
  start_private_display
  # The example as the first run copies it in, and the start-up settings
  # with the external control on a free port: the script renders and loads
  # the example overlay as a controller would.
  cp -R "$bin/_DATA/." "$root/"
  control_port="$(free_port)" || { echo "No free TCP port for ZEB-Setup's external control" >&2; exit 1; }
  write_startup_settings "$control_port"
  echo "External control:  ZEB-Setup on port $control_port"
  # What the program and its children print goes to a log of its own.
  "$bin/ZEB-Setup" /c:1 >"$example/zeb-setup.log" 2>&1 &
  setup_pid=$!
  pids+=("$setup_pid")
  ok=""
  if run_controlled; then ok=1; fi
  "$bin/screenshot" "$example/zeb-setup.png" 2000 || true
  echo
  echo "ZEB-Setup ran on a private X server ($DISPLAY)."
  where_things_are
  echo "To see its window: run \"bash $script $build\" in a terminal of a desktop session (DISPLAY set); the window opens there."
  if [ -z "$ok" ]; then
    echo "The example overlay was not rendered and loaded (see above and $example/zeb-setup.log)." >&2
    exit 1
  fi
fi
