#!/usr/bin/env python3
"""Fails on an #include of the production folders that runs back up a layer.

Usage: check_layers.py ROOT       check the tree below ROOT
       check_layers.py --self-test

The layers, bottom up, are the folders in the order the top CMakeLists.txt
adds them (platform, common, pictor, pellam, setup, tools), setup/ cut into
its subsystems in the order setup/CMakeLists.txt adds them. A file includes
its own layer and the layers below it only. A widgets/ folder belongs to the
layer beside it, and only windows include windows: a file outside widgets/
includes no header of a widgets/ folder, save in setup/program (where the
program is put together) and tools/.
"""

import os
import re
import sys
import tempfile

PRODUCTION = ('platform', 'common', 'pictor', 'pellam', 'setup', 'tools')
# The folders that may include windows without being windows.
ASSEMBLY = ('setup/program', 'tools')
SUBDIRECTORY = re.compile(r'^\s*add_subdirectory\(\s*([A-Za-z0-9_]+)')
INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"')
SOURCES = ('.h', '.hpp', '.cpp', '.cc')


def added_folders(cmake_file):
    with open(cmake_file, encoding='utf-8') as f:
        return [m.group(1) for m in map(SUBDIRECTORY.match, f) if m]


def layer_order(root):
    order = []
    for name in added_folders(os.path.join(root, 'CMakeLists.txt')):
        if name not in PRODUCTION:
            continue
        if name == 'setup':
            order += ['setup/' + sub for sub in added_folders(os.path.join(root, 'setup', 'CMakeLists.txt'))]
        else:
            order.append(name)
    missing = [name for name in PRODUCTION if name != 'setup' and name not in order]
    if missing or not any(name.startswith('setup/') for name in order):
        raise SystemExit('the CMake files do not add every production folder: ' + ' '.join(missing or ['setup']))
    return {name: rank for rank, name in enumerate(order)}


def layer_of(path, ranks):
    """The layer of a path relative to the root ('setup/devices/x.h' ->
    'setup/devices'); None outside the production folders."""
    parts = path.split('/')
    if parts[0] == 'setup' and len(parts) > 2:
        name = 'setup/' + parts[1]
    else:
        name = parts[0]
    return name if name in ranks else None


def is_window(path):
    return 'widgets' in path.split('/')[:-1]


def violations(root):
    ranks = layer_order(root)
    found = []
    for top in PRODUCTION:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if not name.endswith(SOURCES):
                    continue
                full = os.path.join(folder, name)
                rel = os.path.relpath(full, root).replace(os.sep, '/')
                found += file_violations(root, rel, ranks)
    return found


def file_violations(root, rel, ranks):
    own = layer_of(rel, ranks)
    if own is None:
        return []
    out = []
    with open(os.path.join(root, rel), encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            target = m.group(1)
            if '/' not in target:
                continue  # beside the file: its own layer
            layer = layer_of(target, ranks)
            if layer is not None and ranks[layer] > ranks[own]:
                out.append('%s:%d: includes "%s": %s stands above %s' % (rel, number, target, layer, own))
            elif (layer is not None and is_window(target) and not is_window(rel)
                  and not any(rel.startswith(a + '/') for a in ASSEMBLY)):
                out.append('%s:%d: includes "%s": a window, from logic' % (rel, number, target))
    return out


def self_test():
    """A small tree with one include of each kind: only the two faults are
    reported."""
    files = {
        'CMakeLists.txt': 'add_subdirectory(platform)\nadd_subdirectory(common)\nadd_subdirectory(pictor)\n'
                          'add_subdirectory(pellam)\nadd_subdirectory(setup)\nadd_subdirectory(tools)\n'
                          'add_subdirectory(tests)\n',
        'setup/CMakeLists.txt': 'add_subdirectory(workspace)\nadd_subdirectory(devices)\n'
                                'add_subdirectory(program)\n',
        'platform/files.h': '#include <QString>\n#include "platform/names.h"\n',
        'common/strings.cpp': '#include "strings.h"\n#include "platform/files.h"\n  #include "pellam/loader.h"\n',
        'setup/workspace/state.h': '#include "common/strings.h"\n#include "setup/devices/link.h"\n',
        'setup/devices/link.cpp': '#include "setup/workspace/state.h"\n#include "setup/devices/widgets/window.h"\n',
        'setup/devices/widgets/window.cpp': '#include "setup/devices/link.h"\n#include "setup/workspace/widgets/w.h"\n',
        'setup/program/program.cpp': '#include "setup/devices/widgets/window.h"\n',
        'tools/sim.cpp': '#include "setup/workspace/state.h"\n#include "tests/support/x.h"\n',
    }
    expected = [
        'common/strings.cpp:3: includes "pellam/loader.h": pellam stands above common',
        'setup/devices/link.cpp:2: includes "setup/devices/widgets/window.h": a window, from logic',
        'setup/workspace/state.h:2: includes "setup/devices/link.h": setup/devices stands above setup/workspace',
    ]
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), 'w', encoding='utf-8') as f:
                f.write(text)
        got = violations(root)
    if got != expected:
        print('self-test: expected\n  ' + '\n  '.join(expected) + '\ngot\n  ' + '\n  '.join(got))
        return 1
    return 0


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    found = violations(argv[1])
    for line in found:
        print(line)
    if found:
        print('%d include(s) run back up a layer' % len(found))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
