# The steps of an example run, sourced by scripts/run-example.sh (the
# build's programs) and tests/scripts/installed_run.sh (an installation, run
# by an ordinary user). The caller sets:
#   bin      the program folder whose kx-sim runs
#   example  the run's own folder: the display number, the log, the screenshot
#   root     the workspace root (labels: its 001/LABELS)
#   sim      the simulated machine's folder
# and may set `as_user`, an array: the command that runs a program as the
# operator (empty: as whoever runs the script).

labels="$root/001/LABELS"
pids=()
as_user=()

# Ends every program the run started.
end_programs() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}

# The operator's own folders below HOME: the documents (the workspace),
# settings, caches, data and the runtime folder.
use_home() {
  export HOME="$1" XDG_CONFIG_HOME="$1/.config" XDG_CACHE_HOME="$1/.cache"
  export XDG_DATA_HOME="$1/.local/share" XDG_RUNTIME_DIR="$1/.runtime"
  mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
}

# The simulated machine on 127.0.0.1, a free port (in `port`).
start_simulator() {
  "${as_user[@]}" mkdir -p "$sim/store"
  "${as_user[@]}" "$bin/kx-sim" --listen 127.0.0.1:0 --port-file "$sim/port" --store "$sim/store" \
    --transcript "$sim/transcript.txt" >/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$sim/port" ] && break; sleep 0.1; done
  [ -s "$sim/port" ] || { echo "The simulated machine (kx-sim) did not start" >&2; return 1; }
  port="$(cat "$sim/port")"
}

# The machine list with the simulated machine and the example overlay's
# binding (the first run keeps both).
write_example_machine() {
  mkdir -p "$labels/Example"
  printf ';example machine\r\n\r\nMachine = example-sim\r\nComment = Simulated KX machine on loopback\r\nGroup = kx_1\r\nIP Settings = 127.0.0.1:%s TCP 0\r\n' \
    "$port" > "$labels/machines.ini"
  printf ';example binding\r\n\r\nProduct = Example\r\n\r\nMachine = example-sim\r\n' > "$labels/Example/bind.ini"
}

# A private X server on a free display number (DISPLAY set).
start_private_display() {
  command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)" >&2; return 1; }
  Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$example/display" 2>/dev/null &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$example/display" ] && break; sleep 0.1; done
  [ -s "$example/display" ] || { echo "The private X server (Xvfb) did not start" >&2; return 1; }
  export DISPLAY=":$(cat "$example/display")" QT_QPA_PLATFORM=xcb
}

# The external-control client: one request and its reply line.
ask() {
  local line
  printf '%s\r' "$1" >&5
  IFS= read -r -t 10 -u 5 line || return 1
  line="${line%$'\r'}"
  printf '%s\n' "${line#\~01@}"
}
# Waits for the finished notice of a render or a load (a load that plays
# after it: "ZEB-LOAD-PLAY").
finished() {
  local line
  while IFS= read -r -t 300 -u 5 line; do
    line="${line%$'\r'}"
    [[ "$line" == *"$1 0,FINISHED" || "$line" == *"$1-PLAY 0,FINISHED" ]] && return 0
  done
  return 1
}
# The TCP ports something listens on, on any address of this machine.
listening_ports() {
  local file state address
  for file in /proc/net/tcp /proc/net/tcp6; do
    [ -r "$file" ] || continue
    while read -r _ address _ state _; do
      [ "$state" = "0A" ] && echo $((16#${address##*:}))
    done < <(tail -n +2 "$file")
  done
}
# A port below the kernel's range for outgoing connections that nothing
# listens on.
free_port() {
  local used port
  used=" $(listening_ports | tr '\n' ' ') "
  for _ in $(seq 200); do
    port=$((20000 + RANDOM % 12000))
    [[ "$used" == *" $port "* ]] || { echo "$port"; return 0; }
  done
  return 1
}
# Start-up settings with the external control on, on `port`, as ZEB-Setup
# writes them itself: all 29 lines under its header line (a file of another
# shape it keeps aside as not its own, and tells the operator so in a box).
write_startup_settings() {
  printf '%s\r\n' ';Tolsey ZEB Setup startup configuration file  - written by the example run' \
    'Tongue=EN' 'MainX=0' 'MainY=0' 'NotUsed=0' 'Screen=1920 1080 30' 'LastFolderTemplates=' \
    'LastFileTypeToAdd=1' 'PlayAfterLoad=1' 'SchedulingEnabled=0' 'LastPlaylist=' 'ControlEnabled=1' \
    "ControlPort=$1" 'ControlSN=1' 'LastUSBDrive=' 'LastExportFolder =' 'LastImportFile=' \
    'ImportAutoEnabled=0' 'ImportAutoScheduleType=1' 'ImportAutoPeriod=01:00:00' 'ImportAutoDailyAt=12:00:00' \
    'ImportAutoType=1' 'ImportAutoFile=' 'ImportAutoHttp=' 'ImportAutoFtpServer=' 'ImportAutoFtpLogin=' \
    'ImportAutoFtpPassword=' 'ImportAutoFtpPathFile=' 'ControlAllowed=127.0.0.0/8 ::1' > "$root/KX-Labels_startup.ini"
}
# The names of a folder's files matching a pattern, comma-separated.
files_in() {
  local f names=()
  for f in "$1"/$2; do [ -e "$f" ] && names+=("$(basename "$f")"); done
  local IFS=,
  printf '%s' "${names[*]}" | sed 's/,/, /g'
}
# As a controller on 127.0.0.1: opens the example overlay in the ZEB-Setup
# of `setup_pid` (external control on `control_port`), renders it and loads
# it into the machine, printing the replies; fails when a step did.
run_controlled() {
  local connected=""
  # Up to a minute: a build with sanitizers starts slowly on a busy machine.
  for _ in $(seq 300); do
    if (exec 6<>"/dev/tcp/127.0.0.1/$control_port") 2>/dev/null; then connected=1; break; fi
    kill -0 "$setup_pid" 2>/dev/null || { echo "ZEB-Setup ended at its start (see $example/zeb-setup.log)" >&2; return 1; }
    sleep 0.2
  done
  [ -n "$connected" ] || { echo "ZEB-Setup's external control does not answer on port $control_port" >&2; return 1; }
  exec 5<>"/dev/tcp/127.0.0.1/$control_port"
  local reply
  reply="$(ask 'MODEL?')" && [[ "$reply" == "MODEL \"Tolsey ZEB Setup Application\"" ]] ||
    { echo "Port $control_port is not ZEB-Setup's: $reply" >&2; return 1; }
  echo "Controller: $(ask 'ZEB-OVERLAY "Example"')"
  echo "Controller: $(ask 'ZEB-RENDER')"
  finished ZEB-RENDER || { echo "The render did not finish" >&2; return 1; }
  reply="$(ask 'ZEB-RENDERED?')" || return 1
  echo "Controller: $reply"
  [[ "$reply" =~ ^ZEB-RENDERED\ [^0][^,]*,0$ ]] || { echo "The render failed" >&2; return 1; }
  echo "Controller: $(ask 'ZEB-LOAD')"
  finished ZEB-LOAD || { echo "The load did not finish" >&2; return 1; }
  reply="$(ask 'ZEB-LOADED?')" || return 1
  echo "Controller: $reply"
  [[ "$reply" =~ ^ZEB-LOADED\ [^0][^,]*,0$ ]] || { echo "The load failed" >&2; return 1; }
  exec 5>&-
}

# Prints "LABEL PATH" when the path exists; PATTERN (optional) names the
# files of the folder PATH that are listed after it, when there are any.
where() {
  local label="$1" path="$2" pattern="${3:-}" names
  [ -e "$path" ] || return 0
  if [ -n "$pattern" ]; then
    names="$(files_in "$path" "$pattern")"
    [ -n "$names" ] || return 0
    printf '%-26s%s (%s)\n' "$label:" "$path" "$names"
  else
    printf '%-26s%s\n' "$label:" "$path"
  fi
}

# Where the run left what it made: only what exists.
where_things_are() {
  where "Screenshot of its window" "$example/zeb-setup.png"
  where "Example overlay" "$labels/Example"
  local frames=("$labels/Example"/*.png)
  if [ -e "${frames[0]}" ]; then
    printf '%-26s%s (%d frames)\n' "Rendered frames:" "$labels/Example/*.png" "${#frames[@]}"
  fi
  where "Bank files" "$labels/Example/temp" 'temp.*'
  where "The machine's banks" "$sim/store" '*.bin'
  where "What ZEB-Setup printed" "$example/zeb-setup.log"
  return 0
}
