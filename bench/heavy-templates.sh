#!/usr/bin/env bash
# Time and peak memory of KX-Pictor and psd-inspect on templates whose
# counts and rectangles ask for far more than their bytes hold (see
# make_heavy_templates.cpp). Each program runs under /usr/bin/time -v; a
# line per run gives the template, the program, its exit code, the wall
# time, the peak resident memory and the error line it ended with.
#
#   bash bench/heavy-templates.sh BUILD [NAME...]   (names: only those templates)
set -euo pipefail
build="$(cd "${1:?usage: heavy-templates.sh BUILD [NAME...]}" && pwd)"
bin="$build/bin"
shift
names=("$@")
[ "${#names[@]}" -gt 0 ] || names=(upside-down small-layers nested-groups big-zip within-bound)

work="$(mktemp -d "${TMPDIR:-/tmp}/kx-heavy.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen HOME="$work"
"$bin/make-heavy-templates" "$work" >/dev/null

# Prints "wall-seconds peak-MB" of a /usr/bin/time -v report.
figures() {
  awk -F': ' '/Elapsed \(wall clock\)/ { n = split($2, t, ":"); s = 0; for (i = 1; i <= n; i++) s = s * 60 + t[i] }
              /Maximum resident set size/ { kb = $2 }
              END { printf "%.2f s %.0f MB", s, kb / 1024 }' "$1"
}

printf '%-14s %-12s %4s %10s %9s  %s\n' template program exit time peak "last error line"
for name in "${names[@]}"; do
  templates="$work/templates-$name"
  overlay="$work/overlay-$name"
  mkdir -p "$templates" "$overlay"
  mv "$work/$name" "$templates/$name"
  printf '[DATA]\r\nTemplate = %s\r\n' "$name" >"$overlay/tv_descr.ini"
  "$bin/entangle" /a "/f:." "/t:$templates/" >"$overlay/pictor.bin"

  set +e
  (cd "$overlay" && /usr/bin/time -v -o "$work/time" "$bin/KX-Pictor" /c pictor.bin >"$work/out" 2>&1)
  rc=$?
  set -e
  line="$(grep -a -h 'ERROR' "$overlay"/pictor.*.state 2>/dev/null | tail -1 | cut -c21- | cut -c1-220 || true)"
  read -r t ts m ms <<<"$(figures "$work/time")"
  printf '%-14s %-12s %4s %8s s %6s MB  %s\n' "$name" KX-Pictor "$rc" "$t" "$m" "${line:-(rendered)}"

  set +e
  /usr/bin/time -v -o "$work/time" "$bin/psd-inspect" "$templates/$name/$name.psd" >"$work/out" 2>&1
  rc=$?
  set -e
  line="$(grep -a -o '"error": .*' "$work/out" | head -1 | cut -c1-110 || true)"
  read -r t ts m ms <<<"$(figures "$work/time")"
  printf '%-14s %-12s %4s %8s s %6s MB  %s\n' "$name" psd-inspect "$rc" "$t" "$m" "${line:-(listed)}"
done
