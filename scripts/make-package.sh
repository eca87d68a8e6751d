#!/usr/bin/env bash
# make-package.sh OUT [BUILT]: makes the Debian package the Debian way, with
# `dpkg-buildpackage -us -uc -b` from debian/, in a clean copy of the
# sources (OUT/source, made anew), so that the package, its -dbgsym package,
# the .buildinfo and the .changes file land in OUT and the source folder
# stays as it was. Without BUILT the package's own build runs (configured
# and built in the copy with dpkg-buildflags' hardening); with BUILT, an
# already built tree is packaged as it is (debian/rules: KX_BUILT_TREE).
# Prints the path of the .changes file on standard output (and nothing
# else there); exits non-zero when the build failed.
# scripts/check-package.sh checks what it made.
set -euo pipefail
src="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mkdir -p "$1"
out="$(cd "$1" && pwd)"
built="${2:+$(cd "$2" && pwd)}"
jobs="${KX_PACKAGE_JOBS:-$(nproc 2>/dev/null || echo 2)}"

fail() {
  echo "make-package: $*" >&2
  exit 1
}
command -v dpkg-buildpackage >/dev/null || fail "dpkg-buildpackage is missing (Debian package dpkg-dev)"
command -v dh >/dev/null || fail "dh is missing (Debian package debhelper)"

# The files of the sources: those git knows and those it does not ignore
# (so uncommitted changes count), else everything but build folders.
copy="$out/source"
rm -rf "$copy"
mkdir -p "$copy"
if git -C "$src" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  (cd "$src" && git ls-files -z --cached --others --exclude-standard | xargs -0 -r sh -c 'for f; do [ -e "$f" ] && printf "%s\0" "$f"; done' sh) |
    tar -C "$src" --null -T - -cf - | tar -C "$copy" -xf -
else
  tar -C "$src" --exclude=./.git --exclude='./build*' --exclude='./obj-*' -cf - . | tar -C "$copy" -xf -
fi

# What an earlier run made goes; the log keeps what this one printed.
name="$(dpkg-parsechangelog -l "$copy/debian/changelog" -S Source)"
rm -f "$out/${name}"_*.deb "$out/${name}"-dbgsym_*.deb "$out/${name}"_*.ddeb "$out/${name}"_*.buildinfo "$out/${name}"_*.changes
# What dpkg-buildpackage prints goes to standard error, whole (also when
# that is a file), and into OUT/dpkg-buildpackage.log.
log="$out/dpkg-buildpackage.log"
rc=0
(cd "$copy" && KX_BUILT_TREE="$built" dpkg-buildpackage -us -uc -b -j"$jobs") 2>&1 | tee "$log" >&2 || rc=$?
rm -rf "$copy"  # the copy and its build, a few gigabytes
[ "$rc" -eq 0 ] || fail "dpkg-buildpackage failed (its log: $log)"
changes="$(find "$out" -maxdepth 1 -name "${name}_*.changes" -print -quit)"
[ -n "$changes" ] || fail "dpkg-buildpackage made no .changes file (see $log)"
echo "$changes"
