#!/usr/bin/env bash
# One entry for a fresh Debian machine (as root):
#   bash scripts/setup.sh run    install what is missing, build, start the main program
#   bash scripts/setup.sh test   install what is missing, build with sanitizers, run all tests
#   bash scripts/setup.sh bench  install what is missing, build, run the benchmarks
#   bash scripts/setup.sh tsan   build with ThreadSanitizer, run the tests of the threaded code
#                                (the work pool, the PSD reader, KX-Pictor's frames)
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
mode="${1:-run}"
jobs="$(nproc 2>/dev/null || echo 2)"

# Every Debian package the project needs, for every program and test.
packages=(
  build-essential cmake pkg-config
  qtbase5-dev qtbase5-dev-tools
  libmagick++-6.q16-dev
  libboost-dev zlib1g-dev libfreeimage-dev
  libgtest-dev libgmock-dev googletest
  pngquant 7zip
  fontconfig libfontconfig-dev fonts-liberation2 fonts-dejavu-core
  xvfb xauth libxcb1-dev
)

install_packages() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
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
    ctest --output-on-failure -j "$jobs" --timeout 300
    ;;
  tsan)
    install_packages
    cmake -S "$here" -B "$here/build-tsan" -DCMAKE_BUILD_TYPE=Debug -DKX_TSAN=ON -DKX_WERROR=ON
    cmake --build "$here/build-tsan" -j "$jobs" --target platform_tests psd_tests pictor_tests KX-Pictor
    export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1"
    export QT_QPA_PLATFORM=offscreen
    cd "$here/build-tsan"
    ctest --output-on-failure -j "$jobs" --timeout 600 -R "WorkPool|Psd|FramePlans|KxPictor"
    ;;
  bench)
    install_packages
    build "$here/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKX_BUILD_TESTS=OFF
    "$here/build/bin/psd-load-bench" "$here/build/psd-load-bench.psd"
    "$here/build/bin/render-bench"
    "$here/build/bin/render-command-bench"
    "$here/build/bin/pellam-bench"
    "$here/build/bin/scan-bench"
    "$here/build/bin/package-bench"
    "$here/build/bin/control-bench"
    "$here/build/bin/load-bench"
    "$here/build/bin/tree-bench"
    "$here/build/bin/text-layout-bench"
    ;;
  *)
    echo "usage: bash scripts/setup.sh run|test|bench|tsan" >&2
    exit 2
    ;;
esac
