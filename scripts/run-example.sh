#!/usr/bin/env bash
# Starts ZEB-Setup on an example workspace of its own below BUILD/example
# (your own workspace in ~/Documents is left alone): the first run fills it
# with the example template, overlay and playlist; a simulated KX machine
# (kx-sim on loopback) is its one machine and is bound to the example
# overlay. With a display the window opens there; without one ZEB-Setup runs
# on a private Xvfb with its external control on, the script renders and
# loads the example overlay through it, and a screenshot of the window is
# written.
set -euo pipefail
build="$(cd "$1" && pwd)"
bin="$build/bin"
example="$build/example"
home="$example/home"
root="$home/Documents/Tolsey ZEB Setup"
labels="$root/001/LABELS"
sim="$example/kx-sim"

rm -rf "$example"
mkdir -p "$labels/Example" "$sim/store"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# The simulated machine.
"$bin/kx-sim" --listen 127.0.0.1:0 --port-file "$sim/port" --store "$sim/store" \
  --transcript "$sim/transcript.txt" >/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$sim/port" ] && break; sleep 0.1; done
port="$(cat "$sim/port")"

# Its machine list and the example overlay's binding (the first run keeps both).
printf ';example machine\r\n\r\nMachine = example-sim\r\nComment = Simulated KX machine on loopback\r\nGroup = kx_1\r\nIP Settings = 127.0.0.1:%s TCP 0\r\n' \
  "$port" > "$labels/machines.ini"
printf ';example binding\r\n\r\nProduct = Example\r\n\r\nMachine = example-sim\r\n' > "$labels/Example/bind.ini"

export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/.runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

echo "Example workspace: $root"
echo "Simulated machine: kx-sim on 127.0.0.1:$port (what it receives: $sim/)"

# The external-control client: one request and its reply line.
control_port=5000
ask() {
  local line
  printf '%s\r' "$1" >&5
  IFS= read -r -t 10 -u 5 line || return 1
  line="${line%$'\r'}"
  printf '%s\n' "${line#\~01@}"
}
# Waits for the finished notice of a render or load.
finished() {
  local line
  while IFS= read -r -t 300 -u 5 line; do
    [[ "${line%$'\r'}" == *"$1 0,FINISHED" ]] && return 0
  done
  return 1
}
# The names of a folder's files matching a pattern, comma-separated.
files_in() {
  local f names=()
  for f in "$1"/$2; do [ -e "$f" ] && names+=("$(basename "$f")"); done
  local IFS=,
  printf '%s' "${names[*]}" | sed 's/,/, /g'
}
run_controlled() {
  local connected=""
  for _ in $(seq 100); do
    if (exec 6<>"/dev/tcp/127.0.0.1/$control_port") 2>/dev/null; then connected=1; break; fi
    sleep 0.2
  done
  [ -n "$connected" ] || { echo "ZEB-Setup's external control does not answer on port $control_port" >&2; return 1; }
  exec 5<>"/dev/tcp/127.0.0.1/$control_port"
  local reply
  reply="$(ask 'MODEL?')" && [[ "$reply" == "MODEL \"Tolsey ZEB Setup Application\"" ]] ||
    { echo "Port $control_port is not ZEB-Setup's: $reply" >&2; return 1; }
  echo "Controller: $(ask 'ZEB-OVERLAY "Example"')"
  echo "Controller: $(ask 'ZEB-RENDER')"
  finished ZEB-RENDER || return 1
  echo "Controller: $(ask 'ZEB-RENDERED?')"
  echo "Controller: $(ask 'ZEB-LOAD')"
  finished ZEB-LOAD || return 1
  echo "Controller: $(ask 'ZEB-LOADED?')"
  exec 5>&-
}

if [ -n "${DISPLAY:-}" ]; then
  echo "ZEB-Setup starts; close its window to end the example."
  "$bin/ZEB-Setup" || true
else
  # No display: a private X server on a free display number.
  command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)" >&2; exit 1; }
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$example/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$example/display" ] && break; sleep 0.1; done
  export DISPLAY=":$(cat "$example/display")" QT_QPA_PLATFORM=xcb
  # With its external control on: the script renders and loads the example
  # overlay as a controller would.
  # What the program and its children print goes to a log of its own.
  "$bin/ZEB-Setup" /c:1 >"$example/zeb-setup.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 300); do [ -f "$labels/Example/programme.ini" ] && break; sleep 0.1; done
  if run_controlled; then
    echo "Rendered frames:          $labels/Example/*.png"
    echo "Bank files:               $labels/Example/temp/ ($(files_in "$labels/Example/temp" 'temp.*'))"
    echo "The machine's banks:      $sim/store/ ($(files_in "$sim/store" '*.bin'))"
  else
    echo "The example overlay was not rendered and loaded (see above)." >&2
  fi
  "$bin/screenshot" "$example/zeb-setup.png" 2000
  echo
  echo "ZEB-Setup ran on a private X server ($DISPLAY)."
  echo "Screenshot of its window: $example/zeb-setup.png"
  echo "Example overlay:          $labels/Example/"
  echo "What ZEB-Setup printed:   $example/zeb-setup.log"
fi
