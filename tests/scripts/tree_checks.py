"""What the source checks share: a small tree written for a self-test, the
comparison of what a check found with what it should find, and the report
of its findings."""

import os
import tempfile


def found_in_tree(files, check):
    """Writes `files` (path below the root: text) into a new folder, runs
    check(root) on it and returns what it found."""
    with tempfile.TemporaryDirectory() as root:
        for rel, text in files.items():
            os.makedirs(os.path.dirname(os.path.join(root, rel)), exist_ok=True)
            with open(os.path.join(root, rel), 'w', encoding='utf-8') as f:
                f.write(text)
        return check(root)


def self_test_result(expected, got):
    """0 when the check found what it should, else 1 after saying what differs."""
    if got != expected:
        print('self-test: expected\n  ' + '\n  '.join(expected) + '\ngot\n  ' + '\n  '.join(got))
        return 1
    return 0


def source_files(root, tops, suffixes):
    """(full path, path below the root) of each file below the folders `tops`
    whose name ends in one of `suffixes`, in a fixed order."""
    for top in tops:
        for folder, dirs, files in os.walk(os.path.join(root, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(suffixes):
                    full = os.path.join(folder, name)
                    yield full, os.path.relpath(full, root).replace(os.sep, '/')
