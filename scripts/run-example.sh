#!/usr/bin/env bash
# Makes the example overlay below BUILD/example and runs KX-Pictor on it.
set -euo pipefail
build="$(cd "$1" && pwd)"
bin="$build/bin"
example="$build/example"
rm -rf "$example"
overlay="$("$bin/make-example-overlay" "$example")"
echo "Example overlay: $overlay"
cd "$overlay"
rc=0
"$bin/KX-Pictor" /c pictor.bin || rc=$?
echo
echo "KX-Pictor ended with exit code $rc. Its state file and frames are in $overlay:"
ls -1 "$overlay"
