#!/usr/bin/env bash
# The naming check: clang-tidy's readability-identifier-naming with the rules
# of .clang-tidy, over the production code (common, platform, pictor, pellam,
# setup and tools: each .cpp file and the project's headers it includes, not
# tests/ or bench/), compiled as a build's compile_commands.json says (after
# the build: the generated headers must be there). Each name that breaks a
# rule is listed once, with its place; the check fails when there is one, or
# when clang cannot read a file.
#
#   bash scripts/naming.sh BUILD [FILE.cpp...]   check (the files given, or all)
#   bash scripts/naming.sh --fix BUILD           rename what breaks a rule
#
# --fix gives every listed declaration of the production code the name its
# rule asks for, with every use of it in the build's translation units (the
# programs, the tests and the benchmarks; clang-apply-replacements merges the
# edits of the files they share). It leaves alone the names inside macros
# (listed again by the next check), the names in texts and in the Markdown
# pages, and the tests' own names. Rebuild and run the suite after it: a new
# name may hide another (a member's, a function's of the namespace), which
# the build then shows. The tree must be a git work tree.
#
# KX_JOBS: the clang-tidy processes at once (default: the processors).
set -euo pipefail

fix=0
if [ "${1:-}" = "--fix" ]; then
  fix=1
  shift
fi
build="$(cd "${1:?usage: naming.sh [--fix] BUILD [FILE.cpp...]}" && pwd)"
shift
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
jobs="${KX_JOBS:-$(nproc 2>/dev/null || echo 2)}"
folders=(common platform pictor pellam setup tools)

[ -f "$build/compile_commands.json" ] || {
  echo "naming.sh: $build has no compile_commands.json (configure it with CMake first)" >&2
  exit 2
}
command -v clang-tidy >/dev/null || { echo "naming.sh: clang-tidy is not installed" >&2; exit 2; }
command -v python3 >/dev/null || { echo "naming.sh: python3 is not installed" >&2; exit 2; }

# The root as a regular expression; the production folders below it.
root_re="$(printf '%s' "$root" | sed 's/[][\.*^$+?(){}|]/\\&/g')"
production_re="^$root_re/($(IFS='|'; echo "${folders[*]}"))/"

# Compiler warnings are the build's business (here they would only be
# clang's opinion of GCC's flags). Magick++ includes <assert.h> inside its
# namespace MagickCore, which hides __assert_fail from Boost's asserts under
# clang: the header is read once first, at file scope.
extra_args=(-extra-arg=-w -extra-arg=-include -extra-arg=assert.h)

tracked_sources() {
  local patterns=() f
  for f in "${folders[@]}"; do patterns+=("$f/*.$1"); done
  if git -C "$root" rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    git -C "$root" ls-files -- "${patterns[@]}"
  else
    (cd "$root" && find "${folders[@]}" -name "*.$1" | sort)
  fi
}

if [ "$fix" -eq 1 ]; then
  command -v run-clang-tidy >/dev/null || { echo "naming.sh: run-clang-tidy is not installed" >&2; exit 2; }
  # Diagnostics (and so renames) only of the production code's declarations,
  # wherever a translation unit uses them.
  filter="$( { tracked_sources cpp; tracked_sources h; } |
    awk -v root="$root" 'BEGIN { printf "[" } { printf "%s{\"name\":\"%s/%s\"}", (NR > 1 ? "," : ""), root, $0 } END { printf "]" }')"
  db="$(mktemp -d "${TMPDIR:-/tmp}/kx-naming-db.XXXXXX")"
  trap 'rm -rf "$db"' EXIT
  python3 "$root/scripts/naming_check.py" --build "$build" --root "$root" --header-filter=. --write-database "$db"
  # The tree as it was, for the repair below.
  before="$(git -C "$root" stash create)"
  [ -n "$before" ] || before="$(git -C "$root" rev-parse HEAD)"
  run-clang-tidy -p "$db" -j "$jobs" -quiet -fix -header-filter="$production_re" -line-filter="$filter" \
    "${extra_args[@]}" "^$root_re/($(IFS='|'; echo "${folders[*]}")|tests|bench)/" \
    > /dev/null 2> >(grep -vE '^[0-9]+ warnings? generated\.$' >&2) ||
    { echo "naming.sh: clang-tidy could not read a file (the check names it); what it could rename is renamed" >&2; exit 1; }
  # clang-tidy 14 writes a variable's new name over the capture default
  # ([&], [=]) of a lambda that uses it: the defaults go back.
  python3 "$root/scripts/naming_check.py" --build "$build" --root "$root" --header-filter=. --repair-captures "$before"
  echo "naming.sh: renamed; rebuild, run the tests, then check again: bash scripts/naming.sh $build"
  exit 0
fi

files=()
for f in "$@"; do files+=("$(realpath "$f")"); done
if [ "${#files[@]}" -eq 0 ]; then
  mapfile -t files < <(tracked_sources cpp)
fi

out="$(mktemp -d "${TMPDIR:-/tmp}/kx-naming.XXXXXX")"
trap 'rm -rf "$out"' EXIT

# clang-tidy over the files, a few of one target at a time (naming_check.py).
# A header's names are reported by every file that includes it: once here.
(cd "$root" && python3 "$root/scripts/naming_check.py" --build "$build" --root "$root" \
  --header-filter="$production_re" --jobs "$jobs" "${files[@]}") > "$out/lines" ||
  { echo "naming.sh: the check did not run to its end" >&2; exit 2; }
{ grep -E '^[^ ].*: (warning|error): ' "$out/lines" || true; } | sed "s|^$root/||" | sort -u > "$out/all"
failed=0
if grep -q ': error: ' "$out/all"; then
  echo "clang could not read these files as they are compiled (their names went unchecked):"
  grep ': error: ' "$out/all"
  failed=1
fi
if grep -q ': warning: ' "$out/all"; then
  echo "Names that break a naming rule of .clang-tidy (docs/conventions.md):"
  grep ': warning: ' "$out/all" | sed 's/ \[readability-identifier-naming\]$//'
  echo "By kind:"
  grep ': warning: ' "$out/all" | sed -E "s/.*invalid case style for (.*) '.*/\1/" | sort | uniq -c | sort -rn
  failed=1
fi
[ "$failed" -eq 0 ] && echo "naming check: ${#files[@]} files, every name as its rule asks"
exit "$failed"
