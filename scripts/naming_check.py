#!/usr/bin/env python3
"""The naming check's run (scripts/naming.sh calls it): clang-tidy with the
rules of .clang-tidy over the given .cpp files, compiled as the build's
compile_commands.json says, the project's headers with them.

Most of a file's time goes to reading the Qt, Boost and Magick++ headers, so
the files of one target (the same flags) are read in units of a few at once:
one source that includes them. Files that cannot share a unit (two files'
own helpers of one name in unnamed namespaces, two programs' main) are found
by the errors of their unit, which is then parted at the file that failed;
the parts are read again until each unit reads without an error. A single
file's errors are its own and are reported.

Prints each diagnostic line once (warnings and errors, with absolute paths);
exits 0 once every file has been read (the caller reads the lines).
"""
import argparse
import concurrent.futures
import difflib
import itertools
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

DIAGNOSTIC = re.compile(r'^(/[^:]+):(\d+):(\d+): (warning|error): ')
# Compiler warnings are the build's business (here they would only be clang's
# opinion of GCC's flags). Magick++ includes <assert.h> inside its namespace
# MagickCore, which hides __assert_fail from Boost's asserts under clang: the
# header is read once first, at file scope.
EXTRA_FLAGS = ['-w', '-include', 'assert.h']


def without_pch(args):
    """The arguments without the build's precompiled headers: GCC's, which
    clang cannot read (cmake/KxPch.cmake; every source includes what it uses,
    as the build without them shows)."""
    out = []
    skip = False
    for i, arg in enumerate(args):
        if skip:
            skip = False
        elif arg == '-include' and i + 1 < len(args) and args[i + 1].endswith('cmake_pch.hxx'):
            skip = True
        elif arg not in ('-Winvalid-pch', '-Wno-error=invalid-pch'):
            out.append(arg)
    return out


def entry_args(entry):
    return without_pch(entry['arguments'] if 'arguments' in entry else shlex.split(entry['command']))


def write_database(build, out):
    """The build's compile_commands.json without the precompiled headers, in
    out (for run-clang-tidy)."""
    with open(os.path.join(build, 'compile_commands.json')) as db:
        entries = json.load(db)
    for entry in entries:
        entry['arguments'] = entry_args(entry)
        entry.pop('command', None)
    with open(os.path.join(out, 'compile_commands.json'), 'w') as db:
        json.dump(entries, db, indent=1)


def compile_flags(entry):
    """The entry's compiler flags without the compiler, its output and input,
    and the folder of its target's objects (one key per target)."""
    args = entry_args(entry)
    flags, target = [], ''
    skip = False
    for i, arg in enumerate(args[1:], 1):
        if skip:
            skip = False
            continue
        if arg == '-o':
            skip = True
            target = os.path.dirname(args[i + 1]) if i + 1 < len(args) else ''
            target = target.split('.dir/')[0]
            continue
        if arg == '-c' or os.path.normpath(os.path.join(entry['directory'], arg)) == entry['file']:
            continue
        flags.append(arg)
    return target, flags


def read_units(build, files, per_unit):
    """Units of at most per_unit files of one target, in the build's order."""
    with open(os.path.join(build, 'compile_commands.json')) as db:
        entries = json.load(db)
    wanted = set(files)
    groups = {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry['directory'], entry['file']))
        if path not in wanted:
            continue
        wanted.discard(path)
        entry = dict(entry, file=path)
        target, flags = compile_flags(entry)
        groups.setdefault((entry['directory'], target, tuple(flags)), []).append(path)
    units = []
    for (directory, _, flags), paths in groups.items():
        for start in range(0, len(paths), per_unit):
            units.append((directory, flags, paths[start:start + per_unit]))
    return units, sorted(wanted)


class Checker:
    def __init__(self, root, header_filter, work):
        self.root = root
        self.header_filter = header_filter
        self.work = work
        self.numbers = itertools.count(1)

    def run(self, unit):
        """clang-tidy over one unit: its diagnostic lines."""
        directory, flags, paths = unit
        if len(paths) == 1:
            source = paths[0]
        else:
            source = os.path.join(self.work, 'unit%04d.cpp' % next(self.numbers))
            with open(source, 'w') as out:
                out.writelines('#include "%s"\n' % path for path in paths)
        command = ['clang-tidy', '--quiet', '--header-filter=' + self.header_filter, source, '--'] + \
            list(flags) + EXTRA_FLAGS
        result = subprocess.run(command, cwd=directory, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                                universal_newlines=True, errors='replace')
        lines = [line for line in result.stdout.splitlines() if DIAGNOSTIC.match(line)]
        if result.returncode != 0 and not any(': error: ' in line for line in lines):
            # A crash or a refusal without a diagnostic: the unit went unchecked.
            lines.append('%s:1:1: error: clang-tidy ended with code %d: %s' %
                         (paths[0], result.returncode, result.stdout.strip().splitlines()[-1:]))
        return lines


def parted(unit, lines):
    """The parts a unit with errors is read again as: the files before the
    first file with an error, and that file with the rest (the first file
    alone, when the error is its own or lies in a header)."""
    directory, flags, paths = unit
    failed = [DIAGNOSTIC.match(line).group(1) for line in lines if ': error: ' in line]
    first = min((paths.index(path) for path in failed if path in paths), default=0)
    if first == 0:
        parts = [paths[:1], paths[1:]]
    else:
        parts = [paths[:first], paths[first:]]
    return [(directory, flags, part) for part in parts if part]


def repaired_line(old, new):
    """clang-tidy 14 renames a variable a lambda takes by a capture default
    ([&] or [=]) by writing the new name over the default: the default goes
    back."""
    matcher = difflib.SequenceMatcher(None, old, new, autojunk=False)
    out = []
    for op, i1, i2, j1, j2 in matcher.get_opcodes():
        if op == 'replace' and old[i1:i2] in ('&', '=') and old[i1 - 1:i1] == '[' and \
                re.fullmatch(r'[A-Za-z_][A-Za-z0-9_]*', new[j1:j2]):
            out.append(old[i1:i2])
        else:
            out.append(new[j1:j2])
    return ''.join(out)


def repair_captures(root, since):
    """Puts back the capture defaults the renames since the commit since
    wrote over, in every C++ file they changed; the names of those it
    repaired."""
    changed = subprocess.run(['git', 'diff', '--name-only', since, '--', '*.h', '*.cpp', '*.cc'], cwd=root,
                             check=True, stdout=subprocess.PIPE, universal_newlines=True).stdout.split()
    repaired = []
    for name in changed:
        path = os.path.join(root, name)
        if not os.path.exists(path):
            continue
        before = subprocess.run(['git', 'show', '%s:%s' % (since, name)], cwd=root, check=True,
                                stdout=subprocess.PIPE, universal_newlines=True).stdout.split('\n')
        with open(path) as f:
            after = f.read().split('\n')
        if len(before) != len(after):
            continue  # not a rename's change: line for line only
        lines = [repaired_line(o, n) if o != n else n for o, n in zip(before, after)]
        if lines != after:
            with open(path, 'w') as f:
                f.write('\n'.join(lines))
            repaired.append(name)
    return repaired


def main():
    parser = argparse.ArgumentParser(description=__doc__.split('\n\n')[0])
    parser.add_argument('--build', required=True)
    parser.add_argument('--root', required=True)
    parser.add_argument('--header-filter', required=True)
    parser.add_argument('--jobs', type=int, default=os.cpu_count() or 2)
    parser.add_argument('--per-unit', type=int, default=16)
    parser.add_argument('--write-database', metavar='DIR',
                        help='only write the build\'s compile_commands.json without its precompiled headers into DIR')
    parser.add_argument('--repair-captures', metavar='COMMIT',
                        help='only put back the lambdas\' capture defaults the renames since COMMIT wrote over')
    parser.add_argument('files', nargs='*')
    args = parser.parse_args()
    if args.repair_captures:
        for name in repair_captures(args.root, args.repair_captures):
            print('capture defaults put back: %s' % name)
        return
    if args.write_database:
        write_database(args.build, args.write_database)
        return

    units, missing = read_units(args.build, [os.path.abspath(f) for f in args.files], args.per_unit)
    lines = set()
    for path in missing:
        lines.add('%s:1:1: error: the build compiles no such file (compile_commands.json)' % path)
    # The units lie in the tree, so clang-tidy takes the rules of its
    # .clang-tidy for them and for the project's headers, and none for the
    # system's and Qt's headers (whose names it then need not look at).
    with tempfile.TemporaryDirectory(prefix='.kx-naming-units.', dir=args.root) as work, \
            concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        checker = Checker(args.root, args.header_filter, work)
        while units:
            # The largest first, so the last ones to finish are short.
            units.sort(key=lambda unit: -len(unit[2]))
            again = []
            for unit, found in zip(units, pool.map(checker.run, units)):
                if len(unit[2]) > 1 and any(': error: ' in line for line in found):
                    again.extend(parted(unit, found))
                else:
                    lines.update(found)
            units = again
    sys.stdout.write(''.join(line + '\n' for line in sorted(lines)))


if __name__ == '__main__':
    main()
