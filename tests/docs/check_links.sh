#!/usr/bin/env bash
# Checks that every relative link of README.md and docs/*.md names a file or
# folder that exists (the part after "#" is not checked). Links inside code
# (fenced blocks, inline code) and links to other sites are left out.
#
#   bash check_links.sh SOURCE_DIR
set -euo pipefail
root="$(cd "${1:?usage: check_links.sh SOURCE_DIR}" && pwd)"

pages=("$root/README.md" "$root"/docs/*.md)
for page in "${pages[@]}"; do
  [ -f "$page" ] || { echo "missing page: $page" >&2; exit 1; }
done

# One line per link: page, line number, target.
links="$(awk '
  FNR == 1 { fenced = 0 }
  /^[ \t]*```/ { fenced = !fenced; next }
  fenced { next }
  {
    line = $0
    gsub(/`[^`]*`/, "", line)
    while (match(line, /\]\([^)]*\)/)) {
      target = substr(line, RSTART + 2, RLENGTH - 3)
      line = substr(line, RSTART + RLENGTH)
      sub(/ .*/, "", target)  # an optional title
      if (target ~ /^(https?:|mailto:|#)/ || target == "") continue
      print FILENAME "\t" FNR "\t" target
    }
  }' "${pages[@]}")"

[ -n "$links" ] || { echo "no links found: the pages were not read" >&2; exit 1; }
broken=0
count=0
while IFS=$'\t' read -r page n target; do
  count=$((count + 1))
  path="${target%%#*}"
  if [ ! -e "$(dirname "$page")/$path" ]; then
    echo "${page#"$root"/}:$n: no such file: $target" >&2
    broken=1
  fi
done <<<"$links"
[ "$broken" -eq 0 ] || exit 1
echo "$count links, all found"
