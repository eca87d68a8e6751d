#!/usr/bin/env bash
# make-package.sh BUILD [DIR]: makes the Debian package of the build BUILD
# with CPack into DIR (default BUILD), shows its information (dpkg-deb
# --info) and checks it: its dependencies hold the packages the system calls
# (pngquant, 7zip, fontconfig, the fonts) and those of the libraries the
# programs link, as dpkg-shlibdeps found them; lintian finds no error (its
# warnings are shown). Prints the package's path last; exits non-zero when a
# check failed. `setup.sh package` runs it on build/, the test package_check
# on the test build.
set -euo pipefail
build="$(cd "$1" && pwd)"
out="${2:-$build}"
mkdir -p "$out"
out="$(cd "$out" && pwd)"

fail() {
  echo "make-package: $*" >&2
  exit 1
}

rm -f "$out"/*.deb
(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log" >&2; fail "cpack failed"; }
rm -rf "$out/_CPack_Packages"  # the staged tree
deb="$(find "$out" -maxdepth 1 -name '*.deb' -print -quit)"
[ -n "$deb" ] || fail "cpack made no package (see $out/cpack.log)"

dpkg-deb --info "$deb"
depends="$(dpkg-deb --field "$deb" Depends)"
# The declared ones, then those of the C library, Qt and Magick++ that only
# dpkg-shlibdeps can have added.
for wanted in pngquant 7zip fontconfig fonts-liberation2 fonts-dejavu-core 'libc6 ' 'libqt[0-9]+core' 'libmagick\+\+'; do
  grep -Eq "(^|, )$wanted" <<<"$depends" || fail "the dependencies lack $wanted: $depends"
done

# lintian's exit code is non-zero on an error.
command -v lintian >/dev/null || fail "lintian is missing (Debian package lintian)"
lintian "$deb" 2> >(grep -v 'running with root privileges' >&2) || fail "lintian found errors in $deb"
echo "$deb"
