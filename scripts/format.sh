#!/usr/bin/env bash
# Lays out the C++ code as .clang-format says, with clang-format: every .h,
# .cpp and .cc file of the tree that git knows (the programs, the tests, the
# benchmarks and the tools), or the files given.
#
#   bash scripts/format.sh [FILE...]           rewrite the files in place
#   bash scripts/format.sh --check [FILE...]   change nothing: list the files
#                                              clang-format would change, with
#                                              the count of their lines it would
#                                              rewrite; fail when there is one
#
# CTest runs the check as Format.EveryFileIsLaidOut. KX_JOBS: the
# clang-format processes at once (default: the processors).
set -euo pipefail

check=0
if [ "${1:-}" = "--check" ]; then
  check=1
  shift
fi
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KX_JOBS:-$(nproc 2>/dev/null || echo 2)}"
command -v clang-format >/dev/null || { echo "format.sh: clang-format is not installed" >&2; exit 2; }

files=()
for f in "$@"; do files+=("$(realpath "$f")"); done
cd "$root"
if [ "${#files[@]}" -eq 0 ]; then
  if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files -- '*.h' '*.cpp' '*.cc')
  else
    mapfile -t files < <(find . -path './build*' -prune -o \( -name '*.h' -o -name '*.cpp' -o -name '*.cc' \) -print |
      sed 's|^\./||' | sort)
  fi
fi

if [ "$check" -eq 0 ]; then
  printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 16 clang-format -i --style=file
  exit 0
fi

# Each file that would change, with the count of its lines that would.
differing="$(printf '%s\0' "${files[@]}" | xargs -0 -P "$jobs" -n 16 sh -c '
  out="$(mktemp)"
  for f; do
    if ! clang-format --style=file "$f" > "$out"; then
      echo "$f: clang-format cannot read it"
    elif ! cmp -s "$f" "$out"; then
      echo "$f: $(diff "$f" "$out" | grep -c "^<") lines"
    fi
  done
  rm -f "$out"' sh | sed "s|^$root/||" | sort)"
if [ -n "$differing" ]; then
  echo "Files not laid out as .clang-format says (bash scripts/format.sh FILE... rewrites them):"
  echo "$differing"
  echo "$(wc -l <<<"$differing") of ${#files[@]} files"
  exit 1
fi
echo "format check: ${#files[@]} files as .clang-format says"
