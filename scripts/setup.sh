#!/usr/bin/env bash
# One entry for a fresh Debian machine (as root):
#   bash scripts/setup.sh run      install what is missing, build, start the main program
#   bash scripts/setup.sh test     install what is missing, build with sanitizers, run all tests
#   bash scripts/setup.sh package  install what is missing, make the Debian package with
#                                  dpkg-buildpackage in build/deb/ and check it
#                                  (scripts/make-package.sh, scripts/check-package.sh)
#   bash scripts/setup.sh bench    install what is missing, build, run the benchmarks
#   bash scripts/setup.sh tsan     build with ThreadSanitizer, run the tests of the threaded code
#                                  (the work pool, the PSD reader, KX-Pictor's frames)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-run}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Every Debian package the project needs, for every program and test.
packages=(
  build-essential cmake pkg-config python3
  # The test build links with lld when it is there (cmake/KxLinker.cmake).
  lld
  qt6-base-dev qt6-base-dev-tools
  # Qt 6's xcb and offscreen platform plugins (Debian 12 ships them in the GUI library).
  libqt6gui6
  libmagick++-6.q16-dev
  libboost-dev zlib1g-dev libfreeimage-dev
  libharfbuzz-dev libfreetype-dev
  libgtest-dev libgmock-dev googletest
  pngquant 7zip
  fontconfig libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  xvfb xauth libxcb1-dev
  # A session bus of the tests' own (the desktop tests start one).
  dbus-daemon dbus-bin
  desktop-file-utils lintian appstream
  # The naming and layout checks (clang-tidy brings run-clang-tidy and
  # clang-apply-replacements for scripts/naming.sh --fix).
  clang-tidy clang-format
  # The Debian package: dpkg-buildpackage and debhelper (build-essential
  # brings dpkg-dev).
  debhelper
)

# Another install (or an unattended upgrade) may hold the package manager's
# locks: apt-get then fails at once with "Could not get lock". Waits for them
# up to five minutes, and says so, before giving up.
apt_get() {
  local err rc deadline=$((SECONDS + 300)) next_note=0
  err="$(mktemp)"
  while :; do
    rc=0
    LC_ALL=C apt-get "$@" 2>"$err" || rc=$?
    if [ "$rc" -eq 0 ] || [ "$SECONDS" -ge "$deadline" ] ||
       ! grep -q -e "Could not get lock" -e "Unable to lock" -e "Unable to acquire the dpkg frontend lock" "$err"; then
      cat "$err" >&2
      rm -f "$err"
      return "$rc"
    fi
    if [ "$SECONDS" -ge "$next_note" ]; then
      echo "Waiting for the package manager's lock ($(grep -m1 -o 'held by process.*' "$err" || echo 'another install runs'))..." >&2
      next_note=$((SECONDS + 60))
    fi
    sleep 5
  done
}

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# What the tests could leave in the user's home: its own entries (names), and
# everything below the folders where programs keep settings, caches, data and
# documents (names, sizes and times of the files). The tests run with
# temporary homes of their own, so the two listings before and after the
# suite match.
home_listing() {
  local d
  find "$HOME" -mindepth 1 -maxdepth 1 -printf '%P\n' 2>/dev/null
  for d in .cache .config .local Documents Desktop; do
    [ -d "$HOME/$d" ] || continue
    # The compiler cache is the compilers' own, written by any build of
    # the machine (another build may run while the tests do).
    find "$HOME/$d" -mindepth 1 -path "$HOME/.cache/ccache" -prune -o \( -type d -printf 'd %p\n' \) -o -printf '%y %p %s %T@\n' 2>/dev/null
  done
}

check_home_untouched() {
  local changed
  changed="$(diff <(printf '%s\n' "$1") <(home_listing | sort) | grep '^>' | cut -c3- | head -n 20 || true)"
  [ -z "$changed" ] && return 0
  echo "The tests wrote into your home folder ($HOME):" >&2
  sed 's/^/  /' <<<"$changed" >&2
  return 1
}

build() {
  local dir="$1"; shift
  cmake -S "$here" -B "$dir" "$@"
  cmake --build "$dir" -j "$jobs"
}

case "$mode" in
  run)
    install_packages
    build "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_BUILD_TESTS=OFF
    bash "$here/scripts/run-example.sh" "$here/build"
    ;;
  test)
    install_packages
    build "$here/build-test" -DCMAKE_BUILD_TYPE=Debug -DKX_SANITIZE=ON -DKX_WERROR=ON
    export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1"
    export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
    export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp:print_suppressions=0"
    export QT_QPA_PLATFORM=offscreen
    cd "$here/build-test"
    home_before="$(home_listing | sort)"
    ctest --output-on-failure -j "$jobs" --timeout 300
    check_home_untouched "$home_before"
    ;;
  tsan)
    install_packages
    cmake -S "$here" -B "$here/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DKX_TSAN=ON -DKX_WERROR=ON
    cmake --build "$here/build-tsan" -j "$jobs" --target platform_tests psd_tests pictor_tests KX-Pictor
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
    export QT_QPA_PLATFORM=offscreen
    cd "$here/build-tsan"
    ctest --output-on-failure -j "$jobs" --timeout 600 -R "WorkPool|Psd|FramePlans|PngEncoder|KxPictor"
    ;;
  package)
    install_packages
    # dpkg-buildpackage in a copy of the sources; its output goes to this
    # script's standard error as it comes, only the .changes file's path is
    # taken from standard output.
    changes="$(KX_PACKAGE_JOBS="$jobs" bash "$here/scripts/make-package.sh" "$here/build/deb")"
    bash "$here/scripts/check-package.sh" --hardened "$changes"
    echo "Install it with: apt install ${changes%.changes}.deb"
    ;;
  bench)
    install_packages
    build "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_BUILD_TESTS=OFF
    bash "$here/scripts/run-benchmarks.sh" "$here/build"
    ;;
  *)
    echo "usage: bash scripts/setup.sh run|test|package|bench|tsan" >&2
    exit 2
    ;;
esac
