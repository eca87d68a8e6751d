#!/usr/bin/env bash
# The long unattended run: ZEB-Setup with "/a" on a private Xvfb, three
# simulated KX machines on 127.0.0.2 to 127.0.0.4 and a playlist whose two
# loop events (30 seconds apart, each every minute) render and load two
# overlays into all three machines. The third machine is made silent for a
# few minutes in the middle. At the end it reports each run's outcome from
# the event log, the loads each machine received, the retries, and
# ZEB-Setup's memory (RSS) and open descriptors at the start and the end.
#
#   bash bench/long-run.sh [BUILD] [MINUTES] [SILENT_FROM SILENT_MINUTES]
#
# BUILD defaults to build-rel (a RelWithDebInfo build without sanitizers),
# MINUTES to 30; the silence starts at minute MINUTES*2/5 and lasts
# MINUTES/6 minutes unless given. Everything lies in BUILD/long-run/; the
# report is BUILD/long-run/report.txt. Not a test: it takes its full time.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$here/build-rel}" && pwd)"
minutes="${2:-30}"
silent_from="${3:-$((minutes * 2 / 5))}"
silent_for="${4:-$(((minutes + 5) / 6))}"
bin="$build/bin"
run="$build/long-run"
home="$run/home"
root="$home/Documents/Tolsey ZEB Setup"
labels="$root/001/LABELS"
playlist="$root/001/PLAYLISTS/LongRun"
report="$run/report.txt"
mute="$run/machine3.mute"

for program in ZEB-Setup kx-sim screenshot; do
  [ -x "$bin/$program" ] || { echo "missing $bin/$program (build the tree first)" >&2; exit 1; }
done
command -v Xvfb >/dev/null || { echo "Xvfb is missing (Debian package xvfb)" >&2; exit 1; }

rm -rf "$run"
mkdir -p "$run/sim" "$home/.runtime"
chmod 700 "$home/.runtime"

pids=()
zeb=""
cleanup() {
  if [ -n "$zeb" ]; then kill "$zeb" 2>/dev/null || true; fi
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

export HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache"
export XDG_RUNTIME_DIR="$home/.runtime" QT_QPA_PLATFORM=xcb

# --- The display and the machines ------------------------------------------
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 3>"$run/display" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do [ -s "$run/display" ] && break; sleep 0.1; done
export DISPLAY=":$(cat "$run/display")"

"$bin/kx-sim" --listen 127.0.0.2:0 --port-file "$run/sim/port" --transcript "$run/sim/transcript.txt" \
  --listen 127.0.0.3 --listen 127.0.0.4 --mute-file "$mute" >"$run/sim/out.txt" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -s "$run/sim/port" ] && break; sleep 0.1; done
port="$(cat "$run/sim/port")"

# --- The workspace -----------------------------------------------------------
# A machine-list run writes the start-up settings when its machine wizard
# is closed; the installation's data gives the example template and
# overlay, which becomes two overlays.
"$bin/ZEB-Setup" /m:stub >"$run/stub.txt" 2>&1 &
stub=$!
"$bin/screenshot" --close "Machine Wizard" 60000 || { kill "$stub"; exit 1; }
wait "$stub"
cp -r "$bin/_DATA/." "$root/"
rm -rf "$root/001/PLAYLISTS"/*
mkdir -p "$playlist"
overlays=(Example Example2)
[ -d "$labels/Example2" ] || cp -r "$labels/Example" "$labels/Example2"

crlf() { printf '%s\r\n' "$@"; }
{
  crlf ";long-run machines" ""
  for n in 1 2 3; do
    crlf "Machine = sim$n" "Comment = Simulated machine $n" "Group = kx_$n" "IP Settings = 127.0.0.$((n + 1)):$port TCP 0"
  done
} >"$labels/machines.ini"
for o in "${overlays[@]}"; do
  crlf ";long-run binding" "" "Product = $o" "" "Machine = sim1" "Machine = sim2" "Machine = sim3" >"$labels/$o/bind.ini"
done

# Two loop events, the second 30 seconds after the first, each every minute
# until the run's end. The first starts at the next whole minute plus one.
start="$(date -d "$(date +%H:%M) today + 2 minutes" +%s)"
until_at=$((start + minutes * 60))
event() {  # name, first start (epoch seconds)
  {
    printf '\xEF\xBB\xBF'
    crlf ";long-run event" "" "description = $1 of the long run" "enabled = 1" "from_enabled = 1" \
      "from_date = $(date -d "@$2" +%Y/%m/%d)" "from_date_enabled = 1" "from_time = $(date -d "@$2" +%H:%M:%S)" \
      "till_date = $(date -d "@$until_at" +%Y/%m/%d)" "till_date_enabled = 1" "till_mode = 2" \
      "till_time = $(date -d "@$until_at" +%H:%M:%S)"
    for d in 1 2 3 4 5 6 7; do crlf "do_weekday = $d,1"; done
    crlf "gaps = 1"
    for o in "${overlays[@]}"; do crlf "overlay = $o"; done
  } >"$playlist/$1.KXeve"
}
event Loop-A "$start"
event Loop-B "$((start + 30))"
sed -i 's/^LastPlaylist=.*/LastPlaylist=LongRun\r/' "$root/KX-Labels_startup.ini"

# --- The run -------------------------------------------------------------------
sample() {  # label
  local rss fds
  rss="$(awk '/^VmRSS/ {print $2}' "/proc/$zeb/status" 2>/dev/null || echo 0)"
  fds="$(find "/proc/$zeb/fd" -mindepth 1 -maxdepth 1 2>/dev/null | wc -l)"
  echo "$1 $(date +%H:%M:%S) rss_kib=$rss fds=$fds load=$(cut -d' ' -f1-3 /proc/loadavg)" | tee -a "$run/samples.txt"
}
loads() {  # per machine: completed uploads so far
  for a in 127.0.0.2 127.0.0.3 127.0.0.4; do
    printf '%s=%s ' "$a" "$(grep -c "^$a.*DATA .* complete" "$run/sim/transcript.txt" 2>/dev/null || true)"
  done
}

"$bin/ZEB-Setup" /a >"$run/zeb-setup.txt" 2>&1 &
zeb=$!
echo "ZEB-Setup /a (pid $zeb) on $DISPLAY; first event at $(date -d "@$start" +%H:%M:%S), runs until $(date -d "@$until_at" +%H:%M:%S)"
sleep 30
sample start
"$bin/screenshot" "$run/start.png" 1000 >/dev/null 2>&1 || true

silence_on=$((start + silent_from * 60))
silence_off=$((silence_on + silent_for * 60))
end_at=$((until_at + 90))  # the last runs and a retry finish
while [ "$(date +%s)" -lt "$end_at" ]; do
  kill -0 "$zeb" 2>/dev/null || { echo "ZEB-Setup ended early" | tee -a "$run/samples.txt"; break; }
  now="$(date +%s)"
  if [ "$now" -ge "$silence_on" ] && [ "$now" -lt "$silence_off" ] && [ ! -e "$mute" ]; then
    touch "$mute" && echo "silent $(date +%H:%M:%S): 127.0.0.4" | tee -a "$run/samples.txt"
  elif [ "$now" -ge "$silence_off" ] && [ -e "$mute" ]; then
    rm -f "$mute" && echo "answers $(date +%H:%M:%S): 127.0.0.4" | tee -a "$run/samples.txt"
  fi
  echo "$(date +%H:%M:%S) $(loads)" >>"$run/loads.txt"
  sleep 10
done
"$bin/screenshot" "$run/end.png" 1000 >/dev/null 2>&1 || true
kill -0 "$zeb" 2>/dev/null && sample end

# --- The report -----------------------------------------------------------------
log="$root/KX-Labels_events.log"
count() { tr -d '\r' <"$log" 2>/dev/null | grep -c "$1" || true; }
loads_at() { grep "^$1" "$run/loads.txt" | head -n 1 | cut -d' ' -f2-; }
{
  echo "long run: $minutes minutes, machine 127.0.0.4 silent from minute $silent_from for $silent_for minutes"
  echo
  if [ -s "$log" ]; then
    echo "event log (KX-Labels_events.log):"
    sed 's/\r$//; s/^/  /' "$log"
    echo
    echo "runs started: $(count ' Auto: ') scheduled, $(count ' Manual: ') by hand, $(count ' Retry$') retries"
    echo "runs ended: $(count ' done, no errors$') without errors, $(count ' done, errors: ') with errors," \
      "$(count ' nothing to do$') with nothing to do; missed starts: $(count "Operation can't be")"
    echo "failed loads by machine: $(tr -d '\r' <"$log" | grep -o 'Loading error[^,]*, device: [^,]*' | sed 's/.*device: //' | sort | uniq -c | tr -s ' ' | tr '\n' ';')"
    echo "runs after the machine answered again, until its first load without errors: $(tr -d '\r' <"$log" |
      awk -v t="$(date -d "@$silence_off" +%H:%M:%S)" '$2 >= t && / done, / { n++; if (/no errors/) { print n; exit } }')"
  else
    echo "event log: no KX-Labels_events.log was written (no event ran); see start.png and end.png"
  fi
  echo
  echo "completed uploads per machine (kx-sim transcript):"
  echo "  when 127.0.0.4 fell silent: $(loads_at "$(date -d "@$silence_on" +%H:%M)")"
  echo "  when it answered again:     $(loads_at "$(date -d "@$silence_off" +%H:%M)")"
  echo "  at the end:                 $(loads)"
  echo
  cat "$run/samples.txt"
  rss0="$(sed -n 's/^start .* rss_kib=\([0-9]*\) fds=\([0-9]*\).*/\1/p' "$run/samples.txt")"
  fd0="$(sed -n 's/^start .* rss_kib=\([0-9]*\) fds=\([0-9]*\).*/\2/p' "$run/samples.txt")"
  rss1="$(sed -n 's/^end .* rss_kib=\([0-9]*\) fds=\([0-9]*\).*/\1/p' "$run/samples.txt")"
  fd1="$(sed -n 's/^end .* rss_kib=\([0-9]*\) fds=\([0-9]*\).*/\2/p' "$run/samples.txt")"
  if [ -n "$rss0" ] && [ -n "$rss1" ]; then
    awk -v a="$rss0" -v b="$rss1" -v c="$fd0" -v d="$fd1" \
      'BEGIN { printf "growth: rss %+.1f%%, descriptors %+.1f%% (target: under 10%%)\n", (b - a) * 100 / a, (d - c) * 100 / c }'
  fi
} | tee "$report"
