#!/usr/bin/env bash
# Checks that every relative link of README.md and docs/*.md names a file or
# folder that exists (the part after "#" is not checked). Links inside fenced
# code blocks and links to other sites are left out.
#
#   bash check_links.sh SOURCE_DIR
set -euo pipefail
root="$(cd "${1:?usage: check_links.sh SOURCE_DIR}" && pwd)"

broken=0
links=0
for page in "$root/README.md" "$root"/docs/*.md; do
  [ -f "$page" ] || { echo "missing page: $page" >&2; broken=1; continue; }
  dir="$(dirname "$page")"
  fenced=0
  n=0
  while IFS= read -r line; do
    n=$((n + 1))
    if [[ "$line" =~ ^[[:space:]]*\`\`\` ]]; then fenced=$((1 - fenced)); continue; fi
    [ "$fenced" -eq 0 ] || continue
    # Inline code may show link-like text: leave it out.
    line="$(sed 's/`[^`]*`//g' <<<"$line")"
    while IFS= read -r target; do
      [ -n "$target" ] || continue
      target="${target#](}"
      target="${target%)}"
      target="${target%% *}"  # an optional title
      case "$target" in
        http://* | https://* | mailto:* | '#'*) continue ;;
      esac
      path="${target%%#*}"
      links=$((links + 1))
      if [ ! -e "$dir/$path" ]; then
        echo "${page#"$root"/}:$n: no such file: $target" >&2
        broken=1
      fi
    done < <(grep -o '](\([^)]*\))' <<<"$line" || true)
  done <"$page"
done

[ "$links" -gt 0 ] || { echo "no links found: the pages were not read" >&2; exit 1; }
[ "$broken" -eq 0 ] || exit 1
echo "$links links, all found"
