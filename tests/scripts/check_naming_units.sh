#!/usr/bin/env bash
# scripts/naming_check.py reads the files of one target together and apart
# again where they cannot share a unit: of three files, the second and third
# each holding a constant of the first's name in an unnamed namespace, every
# bad name is reported with its file, and no error; a file that does not
# compile is reported as an error of its own. The build's precompiled header
# (GCC's: clang cannot read it; here one that is not there) is left out.
# And --fix's repair of the lambdas' capture defaults.
#
#   bash check_naming_units.sh SOURCE_DIR
set -euo pipefail
root="$(cd "${1:?usage: check_naming_units.sh SOURCE_DIR}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kx-naming-units-check.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp "$root/.clang-tidy" "$work/"
mkdir -p "$work/common"
for n in 1 2 3; do
  printf 'namespace {\nconstexpr int kCrLf = %s;\n}\nint bad_Name%s() { return kCrLf; }\n' "$n" "$n" > "$work/common/part$n.cpp"
done
printf 'int broken() { return undeclaredValue; }\n' > "$work/common/broken.cpp"
{
  echo "["
  for f in part1 part2 part3 broken; do
    printf '{"directory":"%s","file":"%s/common/%s.cpp","command":"c++ -std=c++17 -Winvalid-pch -include %s/CMakeFiles/pch.dir/cmake_pch.hxx -o CMakeFiles/t.dir/%s.o -c %s/common/%s.cpp"}' \
      "$work" "$work" "$f" "$work" "$f" "$work" "$f"
    [ "$f" = broken ] || echo ","
  done
  echo "]"
} > "$work/compile_commands.json"

lines="$(python3 "$root/scripts/naming_check.py" --build "$work" --root "$work" --header-filter="^$work/common/" \
  --jobs 2 "$work"/common/part{1,2,3}.cpp "$work/common/broken.cpp")"
fail() { echo "$1:"; echo "$lines"; exit 1; }
for n in 1 2 3; do
  grep -q "^$work/common/part$n.cpp:4:5: warning: invalid case style for function 'bad_Name$n'" <<<"$lines" ||
    fail "part$n.cpp's bad name is not reported"
done
! grep ': error: ' <<<"$lines" | grep -qv '/broken.cpp:' || fail "an error outside broken.cpp"
grep -q "^$work/common/broken.cpp:.*: error: .*undeclaredValue" <<<"$lines" || fail "broken.cpp's error is not its own"
[ -z "$(ls -A "$work" | grep '^\.kx-naming-units' || true)" ] || fail "the units are left in the tree"
# --fix's repair: a capture default clang-tidy wrote a new name over goes
# back; a capture that named the variable keeps its new name.
python3 - "$root/scripts" <<'PY' || exit 1
import sys
sys.path.insert(0, sys.argv[1])
from naming_check import repaired_line
cases = [
    ('f([&](int a) { g(old_name); });', 'f([newName](int a) { g(newName); });', 'f([&](int a) { g(newName); });'),
    ('h([=] { return old_name; });', 'h([newName] { return newName; });', 'h([=] { return newName; });'),
    ('k([old_name] { return old_name; });', 'k([newName] { return newName; });', 'k([newName] { return newName; });'),
    ('a[&b] = c;', 'a[&b] = c;', 'a[&b] = c;'),
]
for old, new, want in cases:
    if repaired_line(old, new) != want:
        sys.exit('repair of %r: %r, not %r' % (new, repaired_line(old, new), want))
PY
echo "naming units: files read together and apart, each name and error with its file; capture defaults repaired"
