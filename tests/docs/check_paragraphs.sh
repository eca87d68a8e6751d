#!/bin/bash
# Every paragraph of the README and of the pages of docs/ ends as a
# sentence or a list entry does (".", ":", "!", "?", a closing bracket,
# quote or code mark), so that a page cut off in the middle of a sentence is
# found. Headings, tables, pictures and code (fenced or indented) are left
# out.
#   bash check_paragraphs.sh SOURCE_DIR
set -u
root="$(cd "${1:?usage: check_paragraphs.sh SOURCE_DIR}" && pwd)"
status=0
for page in "$root"/README.md "$root"/docs/*.md; do
  awk -v page="${page#"$root"/}" '
    function check() {
      if (para != "" && para !~ /[.:;!?)"*`]$/) {
        printf "%s:%d: a paragraph breaks off: ...%s\n", page, start, substr(para, length(para) - 60)
        bad = 1
      }
      para = ""
      code = 0
    }
    /^```/ { check(); fence = !fence; next }
    fence { next }
    /^[ \t]*$/ { check(); next }
    /^(#|\||!\[)/ { check(); next }
    para == "" && /^(    |\t)/ { code = 1 }
    code { next }
    { line = $0; sub(/[ \t]+$/, "", line); if (para == "") start = NR; para = line }
    END { check(); exit bad }
  ' "$page" || status=1
done
exit $status
