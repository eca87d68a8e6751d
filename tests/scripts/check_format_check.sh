#!/usr/bin/env bash
# scripts/format.sh tells a file out of layout: in a folder of its own with
# the tree's .clang-format, a file as clang-format lays it out passes the
# check, one that is not fails it and is named; the rewrite makes it pass.
#
#   bash check_format_check.sh SOURCE_DIR
set -euo pipefail
root="$(cd "${1:?usage: check_format_check.sh SOURCE_DIR}" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/kx-format-check.XXXXXX")"
trap 'rm -rf "$work"' EXIT
cp "$root/.clang-format" "$work/"
printf 'int twice(int value) { return 2 * value; }\n' > "$work/laid_out.cpp"
printf 'int  twice( int value )\n{\n  return 2*value;\n}\n' > "$work/out_of_layout.cpp"
format=(bash "$root/scripts/format.sh")

"${format[@]}" --check "$work/laid_out.cpp" >/dev/null || { echo "a file in layout fails the check"; exit 1; }
if report="$("${format[@]}" --check "$work/laid_out.cpp" "$work/out_of_layout.cpp")"; then
  echo "a file out of layout passes the check"
  exit 1
fi
grep -q "out_of_layout.cpp: 4 lines" <<<"$report" || { echo "the check does not name the file with its lines:"; echo "$report"; exit 1; }
! grep -q "laid_out.cpp" <<<"$report" || { echo "the check names a file in layout:"; echo "$report"; exit 1; }
"${format[@]}" "$work/out_of_layout.cpp"
"${format[@]}" --check "$work/out_of_layout.cpp" >/dev/null || { echo "the rewritten file fails the check"; exit 1; }
[ "$(cat "$work/out_of_layout.cpp")" = "int twice(int value) { return 2 * value; }" ] ||
  { echo "the rewrite lays the file out otherwise:"; cat "$work/out_of_layout.cpp"; exit 1; }
echo "format check: a file out of layout is found and rewritten"
