#!/usr/bin/env bash
# installed_run.sh BUILD [PACKAGE.deb]: the installation as an operator meets
# it. Installs BUILD with `cmake --install` into a temporary prefix (or
# unpacks the Debian package with `dpkg-deb -x`, its /usr as the prefix,
# and sees that it has no maintainer scripts; BUILD still gives the
# screenshot tool) and, as an ordinary user (a user id of no account when run as root; else
# the caller, with the installation made read-only), starts the installed
# ZEB-Setup as its desktop entry does (the entry's Exec line, the launcher)
# on a private Xvfb: its first run prepares the workspace in the user's
# documents folder from the installed "_DATA" and the window is closed; the
# second start, with the external control on, renders the example overlay
# and loads it into a simulated machine. Nothing below the installation may
# change. Screenshots: BUILD/screenshots/installed-first-run.png and
# installed-loaded.png.
set -euo pipefail
build="$(cd "$1" && pwd)"
package="${2:+$(realpath "$2")}"
source_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"

work="$(mktemp -d "${TMPDIR:-/tmp}/kx-installed.XXXXXX")"
chmod 755 "$work"
cd "$work"
prefix="$work/prefix"
[ -z "$package" ] || prefix="$work/root/usr"
home="$work/home"
example="$work"
root="$home/Documents/Tolsey ZEB Setup"
sim="$work/kx-sim"
bin="$prefix/lib/tolsey-zeb-setup"
data="$prefix/share/tolsey-zeb-setup"
source "$source_dir/scripts/example-lib.sh"

fail() {
  echo "FAILED: $*" >&2
  [ -s "$example/zeb-setup.log" ] && { echo "--- what ZEB-Setup printed:" >&2; tail -n 40 "$example/zeb-setup.log" >&2; }
  exit 1
}
finish() {
  end_programs
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap finish EXIT
trap 'fail "line $LINENO: a command failed"' ERR

# The build's screenshot tool, run by the caller, with a runtime folder of
# the caller's own.
screenshot() {
  mkdir -p -m 700 "$work/caller-runtime"
  XDG_RUNTIME_DIR="$work/caller-runtime" "$build/bin/screenshot" "$@"
}

# Every file and folder below the installation: type and mode, owner, size,
# time of the last change, path.
installation_listing() {
  find "$prefix" -printf '%M %U %s %T@ %P\n' | sort -k5
}

# The installation, and nothing written outside it.
if [ -n "$package" ]; then
  dpkg-deb -x "$package" "$work/root" || fail "dpkg-deb -x $package"
  outside="$(cd "$work/root" && find . -mindepth 1 -maxdepth 1 ! -name usr)"
  [ -z "$outside" ] || fail "the package holds files outside /usr: $outside"
  # Installing and removing it writes nothing but its own files: no
  # maintainer script, no configuration file left behind by a purge.
  dpkg-deb -e "$package" "$work/control" || fail "dpkg-deb -e $package"
  scripts="$(cd "$work/control" && ls -A | grep -Ev '^(control|md5sums)$' || true)"
  [ -z "$scripts" ] || fail "the package's control holds more than its control and md5sums: $scripts"
else
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" || fail "cmake --install (see above)"
  outside="$(grep -v "^$prefix/" "$build/install_manifest.txt" || true)"
  [ -z "$outside" ] || fail "the install wrote outside its prefix: $outside"
fi
for f in bin/zeb-setup bin/kx-pictor bin/pellam lib/tolsey-zeb-setup/ZEB-Setup share/tolsey-zeb-setup/KX-Labels_EN.lng \
         share/tolsey-zeb-setup/KX-Machines-Setup.ini share/tolsey-zeb-setup/_DATA/_Templates_/Example/example.psd \
         share/applications/com.tolsey.zebsetup.desktop share/metainfo/com.tolsey.zebsetup.metainfo.xml \
         share/icons/hicolor/16x16/apps/tolsey-zeb-setup.png share/icons/hicolor/scalable/apps/tolsey-zeb-setup.svg \
         share/doc/tolsey-zeb-setup/operator-guide.html share/doc/tolsey-zeb-setup/programs.html \
         share/doc/tolsey-zeb-setup/ZEB-Setup-ExternalControl_EN.pdf; do
  [ -e "$prefix/$f" ] || fail "the installation has no $f"
done
# (The package's manual pages are compressed.)
[ -e "$prefix/share/man/man1/zeb-setup.1" ] || [ -e "$prefix/share/man/man1/zeb-setup.1.gz" ] ||
  fail "the installation has no manual page zeb-setup.1"
# The program folder holds programs only; the data lies in its own folder.
others="$(find "$bin" -type f ! -perm -u+x -printf '%P\n' | head -n 5)"
[ -z "$others" ] || fail "the program folder holds more than programs: $others"

# The operator and the home folder.
mkdir -p "$home" "$sim"
if [ "$(id -u)" -eq 0 ]; then
  # A user id of its own, no account's, so that what other runs of this
  # test (from other build folders at the same time) leave in the shared
  # temporary folders is not taken for this run's.
  operator=65534
  for _ in $(seq 20); do
    candidate=$((40000 + RANDOM % 20000))
    getent passwd "$candidate" >/dev/null || getent group "$candidate" >/dev/null ||
      [ -n "$(find /tmp /var/tmp /dev/shm -xdev -maxdepth 1 -user "$candidate" -print -quit 2>/dev/null)" ] ||
      { operator=$candidate; break; }
  done
  as_user=(setpriv --reuid="$operator" --regid="$operator" --clear-groups --)
else
  chmod -R a-w "$prefix"
fi
# The programs of a sanitizer build read their leak suppressions as the
# operator, from a file the operator can read.
if [ -r "$source_dir/tests/lsan.supp" ]; then
  cp "$source_dir/tests/lsan.supp" "$work/lsan.supp"
  export LSAN_OPTIONS="suppressions=$work/lsan.supp:print_suppressions=0"
fi
use_home "$home"
[ "${#as_user[@]}" -eq 0 ] || chown -R "$operator:$operator" "$home" "$sim"
before="$(installation_listing)"
touch "$work/started"

# The console launchers start their programs.
pictor_rc=0
pictor="$("${as_user[@]}" "$prefix/bin/kx-pictor" 2>&1)" || pictor_rc=$?
[ "$pictor_rc" -eq 22 ] && [[ "$pictor" == *"No command line parameter"* ]] ||
  fail "kx-pictor without options: exit code $pictor_rc, $pictor"
QT_QPA_PLATFORM=offscreen "${as_user[@]}" "$prefix/bin/pellam" /h | grep -q "Command line options for Pellam" ||
  fail "pellam /h did not print its options"

# ZEB-Setup starts as the desktop's menu starts it: the Exec line of its
# desktop entry (a command without field codes), found on the PATH.
entry="$prefix/share/applications/com.tolsey.zebsetup.desktop"
exec_line="$(sed -n 's/^Exec=//p' "$entry")"
[[ "$exec_line" =~ ^[a-z-]+$ ]] || fail "the desktop entry's Exec line is not a bare command: $exec_line"
launcher="$prefix/bin/$exec_line"
[ -x "$launcher" ] || fail "the desktop entry starts $exec_line, which the installation does not have"

start_private_display || fail "no private X server"
start_simulator || fail "no simulated machine"
mkdir -p "$build/screenshots"

# First start: the workspace is prepared from the installed "_DATA"; the
# window is then closed as the operator would, which writes the start-up
# settings.
"${as_user[@]}" "$launcher" >"$example/zeb-setup.log" 2>&1 &
setup_pid=$!
pids+=("$setup_pid")
title="Tolsey ZEB Setup v3.237"
for _ in $(seq 300); do
  [ -e "$root/_Templates_/Example/example.psd" ] && [ -e "$root/001/LABELS/Example/fields.ini" ] && break
  kill -0 "$setup_pid" 2>/dev/null || fail "ZEB-Setup ended at its first start"
  sleep 0.2
done
[ -e "$root/_Templates_/Example/example.psd" ] || fail "the first run did not copy the example template"
screenshot "$build/screenshots/installed-first-run.png" 3000 || fail "no screenshot"
screenshot --close "$title" 30000 || fail "no window titled $title"
for _ in $(seq 150); do kill -0 "$setup_pid" 2>/dev/null || break; sleep 0.2; done
! kill -0 "$setup_pid" 2>/dev/null || fail "ZEB-Setup did not end when its window was closed"
[ -s "$root/KX-Labels_startup.ini" ] || fail "the first start wrote no start-up settings"
# Every file of the installed "_DATA" at its place in the workspace.
while IFS= read -r -d '' f; do
  cmp -s "$data/_DATA/$f" "$root/$f" || fail "the workspace's $f is not the installed one"
done < <(cd "$data/_DATA" && find . -type f -printf '%P\0')

# Second start, with the external control on a free port: the example
# overlay is rendered and loaded into the simulated machine.
write_example_machine
control_port="$(free_port)" || fail "no free TCP port"
write_startup_settings "$control_port"
[ "${#as_user[@]}" -eq 0 ] || chown -R "$operator:$operator" "$home"
"${as_user[@]}" "$launcher" /c:1 >>"$example/zeb-setup.log" 2>&1 &
setup_pid=$!
pids+=("$setup_pid")
run_controlled || fail "the example overlay was not rendered and loaded"
[ -s "$sim/store/bank0.ch0.bin" ] || fail "the machine received no bank image"
screenshot "$build/screenshots/installed-loaded.png" 1000 || fail "no screenshot"

# Nothing below the installation changed.
after="$(installation_listing)"
changed="$(diff <(printf '%s\n' "$before") <(printf '%s\n' "$after") || true)"
[ -z "$changed" ] || fail "the run changed the installation:
$changed"
# Nor did the operator's programs write outside the operator's folders
# (seen where the operator is another user than the caller).
if [ "${#as_user[@]}" -gt 0 ]; then
  # (Folders of others that the caller may not read make find's status 1.)
  strays="$(find /tmp /var/tmp /dev/shm -xdev -path "$work" -prune -o -user "$operator" -newer "$work/started" -print 2>/dev/null |
            head -n 5 || true)"
  [ -z "$strays" ] || fail "the operator's programs wrote outside the home folder: $strays"
fi
echo "The installed ZEB-Setup prepared its workspace, rendered and loaded the example; the installation is unchanged."
