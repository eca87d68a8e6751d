#!/usr/bin/env python3
"""Puts the names of the message list (setup/workspace/messages.txt) in
place of message numbers in the program's code; run again after a merge, it
changes only what is still bare.

Usage: name_numbers.py [ROOT]          rewrite the files below ROOT
       name_numbers.py --check [ROOT]  rewrite nothing; fail if a file still
                                       holds a bare number

What it rewrites, in the folders of PROGRAM_FOLDERS (and MSG(n) in tests/):
  - MSG(42) and workspace::MSG(42);
  - a file's own message constants (constexpr int kMsgFoo = 42; or an enum
    entry kMsgFoo = 42,): the definition goes, its uses take the name;
  - the two numbers of a choice given to MSG: MSG(on ? 277 : 278);
  - literal numbers given to the routines of MESSAGE_ARGUMENTS, which take
    message numbers at the listed argument positions, and put into the
    variables of MESSAGE_VARIABLES, and the numbers the tables of
    MESSAGE_PATTERNS hold.
"""

import os
import re
import sys

import generate

PROGRAM_FOLDERS = ('setup', 'common', 'pellam', 'pictor', 'platform', 'tools', 'bench')
# Tests take the names of MSG(n) too, but may keep the numbers that have none
# (empty messages); --check does not look at them.
TEST_FOLDERS = ('tests',)
MESSAGE_LIST = 'setup/workspace/messages.txt'

# file -> routine -> argument positions that hold message numbers.
MESSAGE_ARGUMENTS = {
    'setup/packages/export_selection.cpp': {'root_only': (0,), 'folder_tree': (0,)},
    'setup/mainwindow/overlay_panels.cpp': {'counted': (0,)},
    'setup/loads/job_chain.cpp': {'line': (0,)},
    'setup/loads/load_command.cpp': {'ask_stop': (0,), 'tell': (0,)},
    'setup/pipeline/bank_markup.cpp': {'tell': (0, 2)},
    'setup/templates/template_tree_commands.cpp': {'refuse': (0, 1)},
    'setup/templates/add_overlay.cpp': {'box': (1,)},
    'setup/templates/graphics_list.cpp': {'set_kind': (2, 4)},
    'setup/schedule/event_list.cpp': {'messageLine': (0,)},
    'setup/schedule/playlists_panel.cpp': {'refuse': (0,)},
    'setup/schedule/event_log.cpp': {'filled': (0,), 'stage': (0,)},
    'setup/programmes/programme_editor.cpp': {'confirmed': (0, 1)},
    'setup/devices/device_test.cpp': {'line': (0,)},
    'setup/workspace/messages.cpp': {'set_MSG': (0,)},
    '*': {'wizard_box': (1,)},
}

# file -> local variables that hold a message number (int state = 298;).
MESSAGE_VARIABLES = {
    'setup/devices/device_test.cpp': ('state',),
    'setup/packages/import_session.cpp': ('message',),
}

# file -> patterns whose first group holds message numbers (tables).
MESSAGE_PATTERNS = {
    'setup/templates/graphic_import.cpp': (r'",\s*(\d+),\s*"\*\.',),
    'setup/devices/setup_machine.cpp': (r'kOutputModeMessages\[\] = \{([\d, ]+)\}', r'kNoSignalFirst = (\d+);'),
}

BARE_MSG = re.compile(r'\b((?:workspace::)?MSG)\(\s*(\d+)\s*\)')
LOCAL_CONSTANT = re.compile(r'^[ \t]*(?:constexpr int (kMsg\w+|k\w+Message) = (\d+);|(kMsg\w+) = (\d+),)[ \t]*\n', re.M)
USING_MSG = 'using workspace::MSG;\n'
ALIAS = 'namespace msg = workspace::msg;\n'


def read_names(root):
    path = os.path.join(root, MESSAGE_LIST)
    with open(path, encoding='utf-8') as f:
        try:
            return {m.number: m.name for m in generate.read_list(f, path) if m.name}
        except generate.ListError as e:
            raise SystemExit(str(e))


def source_files(root, folders):
    for folder in folders:
        for base, _, files in os.walk(os.path.join(root, folder)):
            for name in sorted(files):
                if name.endswith(('.cpp', '.h')):
                    path = os.path.join(base, name)
                    yield os.path.relpath(path, root).replace(os.sep, '/'), path


def prefix_for(code):
    if USING_MSG in code:
        return 'msg::'
    if re.search(r'^namespace workspace\b', code, re.M):
        return 'msg::'
    return 'workspace::msg::'


def named(names, n, prefix, where):
    if n not in names and where.startswith(TEST_FOLDERS):
        return str(n)
    if n not in names:
        raise SystemExit('%s: message %d has no name in %s' % (where, n, MESSAGE_LIST))
    return prefix + names[n]


def drop_local_constants(code, names, prefix, where):
    found = {}
    for m in LOCAL_CONSTANT.finditer(code):
        found[m.group(1) or m.group(3)] = int(m.group(2) or m.group(4))
    code = LOCAL_CONSTANT.sub('', code)
    code = re.sub(r'\n\nenum \w+ : int \{\n\};\n', '\n', code)
    for local, n in found.items():
        code = re.sub(r'\b%s\b' % local, named(names, n, prefix, where), code)
    return code


def split_arguments(code, start):
    """Spans of the top-level arguments of the call whose '(' is at start."""
    depth, spans, begin, i = 0, [], start + 1, start
    while i < len(code):
        c = code[i]
        if c in '"\'':
            i += 1
            while code[i] != c:
                i += 2 if code[i] == '\\' else 1
        elif c in '([{':
            depth += 1
        elif c in ')]}':
            depth -= 1
            if depth == 0:
                spans.append((begin, i))
                return spans
        elif c == ',' and depth == 1:
            spans.append((begin, i))
            begin = i + 1
        i += 1
    return spans


def name_arguments(code, routines, names, prefix, where):
    for routine, positions in routines.items():
        pos = 0
        pattern = re.compile(r'(?<![\w.:>])%s\(' % routine)
        while True:
            m = pattern.search(code, pos)
            if not m:
                break
            spans = split_arguments(code, m.end() - 1)
            for p in sorted(positions, reverse=True):
                if p < len(spans):
                    b, e = spans[p]
                    text = code[b:e]
                    literal = re.fullmatch(r'(\s*)(\d+)(\s*)', text)
                    if literal:
                        n = int(literal.group(2))
                        code = code[:b] + literal.group(1) + named(names, n, prefix, where) + literal.group(3) + code[e:]
            pos = m.end()
    return code


def name_choices(code, names, prefix, where):
    def both(m):
        return '%s%s%s%s%s' % (m.group(1), named(names, int(m.group(2)), prefix, where), m.group(3),
                               named(names, int(m.group(4)), prefix, where), m.group(5))
    return re.sub(r'(\bMSG\([^()?;]*(?:\([^()]*\)[^()?;]*)*\?\s*)(\d+)(\s*:\s*)(\d+)(\s*\))', both, code)


def name_variables(code, variables, names, prefix, where):
    for v in variables:
        code = re.sub(r'(\b%s = )([1-9]\d*);' % v, lambda m: m.group(1) + named(names, int(m.group(2)), prefix, where) + ';',
                      code)
    return code


def name_patterns(code, patterns, names, prefix, where):
    for pattern in patterns:
        def numbers(m):
            inner = re.sub(r'\d+', lambda d: named(names, int(d.group(0)), prefix, where), m.group(1))
            return m.group(0)[:m.start(1) - m.start(0)] + inner + m.group(0)[m.end(1) - m.start(0):]
        code = re.sub(pattern, numbers, code)
    return code


# A string or character literal (group 1), else a comment or any other run.
TOKEN = re.compile(r'(R"([^(\s]*)\(.*?\)\2"|"(?:[^"\\\n]|\\.)*"|\'(?:[^\'\\\n]|\\.)+\')'
                   r'|//[^\n]*|/\*.*?\*/|[^"\'R/]+|.', re.S)


def outside_strings(code, change):
    """code with change() applied to what is not a string or character literal."""
    out, run = [], []
    for m in TOKEN.finditer(code):
        if m.group(1):
            out.append(change(''.join(run)))
            run = []
            out.append(m.group(1))
        else:
            run.append(m.group(0))
    out.append(change(''.join(run)))
    return ''.join(out)


def name_calls(code, names, prefix, where):
    code = BARE_MSG.sub(lambda m: '%s(%s)' % (m.group(1), named(
        names, int(m.group(2)), 'workspace::msg::' if m.group(1).startswith('workspace::') else prefix, where)), code)
    return name_choices(code, names, prefix, where)


def rewrite(code, rel, names):
    prefix = prefix_for(code)
    code = outside_strings(code, lambda part: name_calls(part, names, prefix, rel))
    if rel.startswith(TEST_FOLDERS):
        return add_alias(code)
    code = drop_local_constants(code, names, prefix, rel)
    code = name_variables(code, MESSAGE_VARIABLES.get(rel, ()), names, prefix, rel)
    code = name_patterns(code, MESSAGE_PATTERNS.get(rel, ()), names, prefix, rel)
    routines = dict(MESSAGE_ARGUMENTS.get('*', {}))
    routines.update(MESSAGE_ARGUMENTS.get(rel, {}))
    code = name_arguments(code, routines, names, prefix, rel)
    return add_alias(code)


def add_alias(code):
    if USING_MSG in code and re.search(r'(?<!workspace::)\bmsg::', code) and ALIAS not in code:
        code = code.replace(USING_MSG, USING_MSG + ALIAS, 1)
    return code


def main():
    args = sys.argv[1:]
    checking = '--check' in args
    args = [a for a in args if a != '--check']
    root = args[0] if args else os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..')
    names = read_names(root)
    bare = []
    folders = PROGRAM_FOLDERS if checking else PROGRAM_FOLDERS + TEST_FOLDERS
    for rel, path in source_files(root, folders):
        with open(path, encoding='utf-8') as f:
            code = f.read()
        new = rewrite(code, rel, names)
        if new == code:
            continue
        bare.append(rel)
        if not checking:
            with open(path, 'w', encoding='utf-8', newline='\n') as f:
                f.write(new)
    for rel in bare:
        print(('bare message numbers in ' if checking else 'named messages in ') + rel)
    if checking and bare:
        raise SystemExit('run tools/messages/name_numbers.py to use the names of ' + MESSAGE_LIST)


if __name__ == '__main__':
    main()
