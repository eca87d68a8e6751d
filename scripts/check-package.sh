#!/usr/bin/env bash
# check-package.sh [--hardened] CHANGES: checks the packages that
# make-package.sh listed in the .changes file CHANGES. Shows the package's
# information (dpkg-deb --info); its dependencies hold the packages the
# system calls (pngquant, 7zip, fontconfig, the fonts) and those of the
# libraries the programs link, as dpkg-shlibdeps found them; a -dbgsym
# package holds the debug information; lintian (with --pedantic and its
# informational tags) finds no error, no warning and no pedantic tag that
# debian/ does not override with its reason. With --hardened (a build of the
# package's own, with dpkg-buildflags) lintian also names no program without
# fortified functions or immediate binding. Prints the package's path last;
# exits non-zero when a check failed.
set -euo pipefail
hardened=0
if [ "${1:-}" = --hardened ]; then
  hardened=1
  shift
fi
changes="$(realpath "$1")"
dir="$(dirname "$changes")"

fail() {
  echo "check-package: $*" >&2
  exit 1
}

# The .changes file names the packages it holds.
files="$(sed -n '/^Files:/,/^[^ ]/p' "$changes" | awk 'NF == 5 {print $5}')"
deb="$(grep -E '^tolsey-zeb-setup_.*\.deb$' <<<"$files" | head -n 1 || true)"
dbgsym="$(grep -E '^tolsey-zeb-setup-dbgsym_.*\.d?deb$' <<<"$files" | head -n 1 || true)"
[ -n "$deb" ] && [ -e "$dir/$deb" ] || fail "$changes names no package tolsey-zeb-setup"
[ -n "$dbgsym" ] && [ -e "$dir/$dbgsym" ] || fail "$changes names no -dbgsym package"
grep -q '\.buildinfo$' <<<"$files" || fail "$changes names no .buildinfo file"
deb="$dir/$deb"

dpkg-deb --info "$deb"
depends="$(dpkg-deb --field "$deb" Depends)"
# The declared ones, then those of the C library, Qt and Magick++ that only
# dpkg-shlibdeps can have added.
for wanted in pngquant 7zip fontconfig fonts-liberation2 fonts-dejavu-core 'libc6 ' 'libqt[0-9]+core' 'libmagick\+\+'; do
  grep -Eq "(^|, )$wanted" <<<"$depends" || fail "the dependencies lack $wanted: $depends"
done
dpkg-deb --contents "$dir/$dbgsym" | grep '/usr/lib/debug/.build-id/' >/dev/null || fail "$dbgsym holds no debug information"

command -v lintian >/dev/null || fail "lintian is missing (Debian package lintian)"
report="$(mktemp)"
trap 'rm -f "$report"' EXIT
rc=0
lintian -I --pedantic --show-overrides --fail-on error,warning,pedantic "$changes" >"$report" 2> >(grep -v 'running with root privileges' >&2) || rc=$?
cat "$report"
[ "$rc" -eq 0 ] || fail "lintian found errors, warnings or pedantic tags without a reason in $changes"
if [ "$hardened" -eq 1 ] && grep -E '^[EWIP]: .* hardening-no-' "$report"; then
  fail "programs of $deb are not hardened"
fi
echo "$deb"
