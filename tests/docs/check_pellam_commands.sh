#!/bin/bash
# The /c: commands the installed manual page pellam(1) lists are those of
# docs/programs.md's option table, and are the commands Pellam sends (the
# names LoaderTexts.RequestsAndHexDump checks against the requests).
#   bash check_pellam_commands.sh SOURCE_DIR
set -u
root="$(cd "${1:?usage: check_pellam_commands.sh SOURCE_DIR}" && pwd)"
sends="limit1 limit2 pause planprog prog resume start stop"
# The names between the entry's first ": " and its first ";", sorted, their
# ":n" cut off.
names() { tr -d '`' | sed 's/;.*//; s/^[^:]*: *//' | tr ',' '\n' | sed 's/^ *//; s/[. ]*$//; s/:n$//' | grep . | sort | tr '\n' ' ' | sed 's/ $//'; }
man="$(awk '/^\.BI \/c:/ { on = 1; next } on && /^\./ { exit } on' "$root/packaging/pellam.1" | tr '\n' ' ' | names)"
guide="$(grep -m1 '^| `/c:NAME' "$root/docs/programs.md" | cut -d'|' -f3 | names)"
status=0
[ "$man" = "$sends" ] || { echo "packaging/pellam.1 lists the /c: commands \"$man\", Pellam sends \"$sends\""; status=1; }
[ "$guide" = "$sends" ] || { echo "docs/programs.md lists the /c: commands \"$guide\", Pellam sends \"$sends\""; status=1; }
exit $status
