#!/usr/bin/env bash
# The rules of .clang-tidy tell good names from bad ones: clang-tidy over
# naming_cases.cpp (beside this script) reports each line marked "breaks"
# and no other. Lists the lines reported wrongly and fails when there is one.
#
#   bash check_naming_rules.sh SOURCE_DIR
set -euo pipefail
root="$(cd "${1:?usage: check_naming_rules.sh SOURCE_DIR}" && pwd)"
cases="$root/tests/scripts/naming_cases.cpp"

report="$(clang-tidy --quiet "$cases" -- -std=c++17 -w 2>&1 || true)"
if grep -q ': error: ' <<<"$report"; then
  echo "clang cannot read $cases:"
  echo "$report"
  exit 1
fi
reported="$(grep -E "^$cases:[0-9]+:[0-9]+: warning: " <<<"$report" | cut -d: -f2 | sort -n | uniq || true)"
expected="$(grep -n '// breaks$' "$cases" | cut -d: -f1)"
wrong="$(diff <(echo "$expected") <(echo "$reported") | grep '^[<>]' || true)"
if [ -n "$wrong" ]; then
  while read -r side line; do
    if [ "$side" = "<" ]; then what="breaks a rule, not reported"; else what="reported, breaks no rule"; fi
    echo "naming_cases.cpp:$line: $what: $(sed -n "${line}p" "$cases")"
  done <<<"$wrong"
  exit 1
fi
echo "naming rules: the $(wc -l <<<"$expected") bad names of naming_cases.cpp reported, no good one"
