#!/usr/bin/env python3
"""Gives the functions of the code the snake_case names of
tools/function_names.txt; run again after a merge, it changes only the old
names that came back.

Usage: rename_functions.py [ROOT]           rename in the files below ROOT
       rename_functions.py --check [ROOT]   rename nothing; list every old name
                                            still in use, fail when there is one
       rename_functions.py --survey --design DIR [--design DIR ...] [ROOT]
                                            rename nothing; print the lowerCamel
                                            functions declared below ROOT, the
                                            snake_case name each would take and
                                            why a name keeps its spelling
       rename_functions.py --update --design DIR ... [ROOT]
                                            the same survey, written into the
                                            map (new pairs added, the old kept)
                                            and the kept list

What it rewrites: whole identifiers in every git-tracked .h, .cpp and .cc
file (program code, tests, benchmarks, tools), also in comments, never
inside a string or character literal: texts, keys and names in files keep
their spelling. Besides, the routine names that tools/messages/name_numbers.py
lists in quotes, and the names in code spans (`...`) of the tracked Markdown
pages, except the help pages installed with the program (they are data).

The map, tools/function_names.txt, holds one "old new" pair a line; "#"
starts a comment. tools/function_names_kept.txt lists the lowerCamel
functions that keep their spelling, each with its reason:
  design     the design documents name it
  library    Qt, the C++ library, Boost, Magick++, FreeImage, GoogleTest or
             another library the programs use has a name of that spelling
             (a Qt virtual we override, or a call a textual rename would
             break)
  signal     one of our Qt signals (Qt's own style)
  by-name    connected or called through a string (SIGNAL/SLOT, invokeMethod)
  collision  its snake_case form is already a name in our code or in the
             C++ library
  type       a constructor (the class's name)
  field      a data member has the same spelling (a textual rename would
             rename the member too)
The survey needs universal-ctags.
"""

import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
MAP_FILE = os.path.join(HERE, 'function_names.txt')
KEPT_FILE = os.path.join(HERE, 'function_names_kept.txt')
SOURCE_SUFFIXES = ('.h', '.cpp', '.cc')
# Tools that name our routines in quotes.
QUOTING_TOOLS = ('tools/messages/name_numbers.py',)
# Markdown pages that are data the programs install: left alone.
DATA_PAGES = ('tools/installdata/',)

LOWER_CAMEL = re.compile(r'^[a-z][a-z0-9]*[A-Z][A-Za-z0-9]*$')
IDENT = re.compile(r'[A-Za-z_][A-Za-z0-9_]*')


def snake(name):
    """oneLineValue -> one_line_value, readHDCPState -> read_hdcp_state,
    encodePng32 -> encode_png32, startMode1 -> start_mode1,
    peakRssKiB -> peak_rss_kib."""
    s = re.sub(r'([KMG])iB', r'\1ib', name)
    s = re.sub(r'([A-Z]+)([A-Z][a-z])', r'\1_\2', s)
    s = re.sub(r'([a-z0-9])([A-Z])', r'\1_\2', s)
    return s.lower()


# --- C++ text: identifiers outside literals -------------------------------

_STRING_PREFIX = re.compile(r'(?:u8|u|U|L)?R?$')


def cpp_pieces(text):
    """Yields (kind, start, end) over TEXT: kind 'id' for an identifier,
    'lit' for a string or character literal, 'other' for the rest (comments
    are 'other' and their words come as 'id' too)."""
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if c == '/' and text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            yield from _comment_pieces(text, i, j)
            i = j
        elif c == '/' and text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            yield from _comment_pieces(text, i, j)
            i = j
        elif c == '"':
            j = _string_end(text, i)
            yield ('lit', i, j)
            i = j
        elif c == "'":
            j = _char_end(text, i)
            yield ('lit', i, j)
            i = j
        elif c.isdigit() or (c == '.' and i + 1 < n and text[i + 1].isdigit()):
            # A number, with its digit separators (1'000) and suffixes.
            j = i + 1
            while j < n and (text[j].isalnum() or text[j] in "_.'"
                             or (text[j] in '+-' and text[j - 1] in 'eEpP')):
                j += 1
            yield ('other', i, j)
            i = j
        elif c.isalpha() or c == '_':
            m = IDENT.match(text, i)
            j = m.end()
            word = m.group(0)
            if j < n and text[j] in '"\'' and _STRING_PREFIX.match(word):
                # u8"...", R"(...)", L'x': the prefix belongs to the literal.
                if 'R' in word and text[j] == '"':
                    k = _raw_end(text, j)
                else:
                    k = _string_end(text, j) if text[j] == '"' else _char_end(text, j)
                yield ('lit', i, k)
                i = k
            else:
                yield ('id', i, j)
                i = j
        else:
            yield ('other', i, i + 1)
            i += 1


def _comment_pieces(text, start, end):
    pos = start
    for m in IDENT.finditer(text, start, end):
        if m.start() > pos:
            yield ('other', pos, m.start())
        yield ('id', m.start(), m.end())
        pos = m.end()
    if pos < end:
        yield ('other', pos, end)


def _string_end(text, i):
    j = i + 1
    n = len(text)
    while j < n:
        if text[j] == '\\':
            j += 2
        elif text[j] == '"' or text[j] == '\n':
            return j + 1
        else:
            j += 1
    return n


def _char_end(text, i):
    j = i + 1
    n = len(text)
    while j < n:
        if text[j] == '\\':
            j += 2
        elif text[j] == "'" or text[j] == '\n':
            return j + 1
        else:
            j += 1
    return n


def _raw_end(text, i):
    open_paren = text.find('(', i)
    if open_paren < 0:
        return _string_end(text, i)
    delimiter = text[i + 1:open_paren]
    close = text.find(')' + delimiter + '"', open_paren)
    return len(text) if close < 0 else close + len(delimiter) + 2


def rename_cpp(text, mapping):
    out = []
    pos = 0
    for kind, start, end in cpp_pieces(text):
        if kind == 'id':
            new = mapping.get(text[start:end])
            if new is not None:
                out.append(text[pos:start])
                out.append(new)
                pos = end
    out.append(text[pos:])
    return ''.join(out)


def old_names_in_cpp(text, mapping):
    """(line, name) of every old name outside literals."""
    found = []
    for kind, start, end in cpp_pieces(text):
        if kind == 'id' and text[start:end] in mapping:
            found.append((text.count('\n', 0, start) + 1, text[start:end]))
    return found


# --- the other files ----------------------------------------------------

def rename_quoted(text, mapping):
    return re.sub(r"'([A-Za-z_][A-Za-z0-9_]*)'",
                  lambda m: "'%s'" % mapping.get(m.group(1), m.group(1)), text)


def old_names_quoted(text, mapping):
    return [(text.count('\n', 0, m.start()) + 1, m.group(1))
            for m in re.finditer(r"'([A-Za-z_][A-Za-z0-9_]*)'", text)
            if m.group(1) in mapping]


# A code span: backticks, text without a blank line, as many backticks.
_CODE_SPAN = re.compile(r'(`+)((?:(?!\n[ \t]*\n).)+?)\1', re.S)
_FENCE = re.compile(r'^[ \t]*(```|~~~)', re.M)


def _prose_parts(text):
    """(start, end) of the text outside fenced code blocks (commands and
    pictures, left as they are)."""
    parts, pos, inside = [], 0, False
    for m in _FENCE.finditer(text):
        if not inside:
            parts.append((pos, m.start()))
        else:
            pos = text.find('\n', m.end())
            pos = len(text) if pos < 0 else pos
        inside = not inside
    if not inside:
        parts.append((pos, len(text)))
    return parts


def _spans(text):
    for start, end in _prose_parts(text):
        for m in _CODE_SPAN.finditer(text, start, end):
            yield m


def rename_markdown(text, mapping):
    out, pos = [], 0
    for m in _spans(text):
        body = IDENT.sub(lambda w: mapping.get(w.group(0), w.group(0)), m.group(2))
        out.append(text[pos:m.start(2)])
        out.append(body)
        pos = m.end(2)
    out.append(text[pos:])
    return ''.join(out)


def old_names_markdown(text, mapping):
    found = []
    for m in _spans(text):
        for w in IDENT.finditer(m.group(2)):
            if w.group(0) in mapping:
                found.append((text.count('\n', 0, m.start()) + 1, w.group(0)))
    return found


# --- files and the map --------------------------------------------------

def tracked_files(root):
    out = subprocess.run(['git', '-C', root, 'ls-files', '-z'], check=True,
                         stdout=subprocess.PIPE).stdout.decode('utf-8')
    return [f for f in out.split('\0') if f]


def handlers(root):
    """(path, rename, find) for every file the map applies to."""
    for rel in tracked_files(root):
        path = os.path.join(root, rel)
        if not os.path.isfile(path):
            continue
        if rel.endswith(SOURCE_SUFFIXES):
            yield rel, path, rename_cpp, old_names_in_cpp
        elif rel in QUOTING_TOOLS:
            yield rel, path, rename_quoted, old_names_quoted
        elif rel.endswith('.md') and not rel.startswith(DATA_PAGES):
            yield rel, path, rename_markdown, old_names_markdown


def read_map(path):
    mapping = {}
    with open(path, encoding='utf-8') as f:
        for number, line in enumerate(f, 1):
            line = line.split('#', 1)[0].strip()
            if not line:
                continue
            parts = line.split()
            if len(parts) != 2 or not all(IDENT.fullmatch(p) for p in parts):
                sys.exit('%s:%d: expected "old new"' % (path, number))
            if parts[0] in mapping:
                sys.exit('%s:%d: %s twice' % (path, number, parts[0]))
            mapping[parts[0]] = parts[1]
    chained = sorted(set(mapping.values()) & set(mapping))
    if chained:
        # A new name that is also an old one would not stay put on a second run.
        sys.exit('%s: new names that are also old names: %s' % (path, ' '.join(chained)))
    return mapping


def read_text(path):
    with open(path, encoding='utf-8', newline='') as f:
        return f.read()


def apply(root, mapping):
    changed = 0
    before = set()
    for rel, path, rename, _ in handlers(root):
        text = read_text(path)
        if rel.endswith(SOURCE_SUFFIXES):
            before.update(text[a:b] for kind, a, b in cpp_pieces(text) if kind == 'id')
        new_text = rename(text, mapping)
        if new_text != text:
            with open(path, 'w', encoding='utf-8', newline='') as f:
                f.write(new_text)
            changed += 1
    print('%d files changed' % changed)
    # Both spellings in use before the run: the old name came back with a
    # merge (fine), or the new one names something else (the build tells).
    both = sorted(old for old, new in mapping.items() if old in before and new in before)
    if both:
        print('both spellings were in use (a merge, or a clash the build will show): '
              + ' '.join('%s/%s' % (old, mapping[old]) for old in both))
    return 0


def check(root, mapping):
    left = 0
    for rel, path, _, find in handlers(root):
        for line, name in find(read_text(path), mapping):
            print('%s:%d: %s (-> %s)' % (rel, line, name, mapping[name]))
            left += 1
    if left:
        print('%d uses of old names; run tools/rename_functions.py' % left)
        return 1
    return 0


# --- the survey ---------------------------------------------------------

LIBRARY_HEADERS = (
    '/usr/include/x86_64-linux-gnu/qt6', '/usr/include/c++',
    '/usr/include/ImageMagick-6', '/usr/include/x86_64-linux-gnu/ImageMagick-6',
    '/usr/include/boost', '/usr/include/gtest', '/usr/include/gmock',
    '/usr/include/FreeImage.h', '/usr/include/fontconfig', '/usr/include/xcb',
    '/usr/include/X11', '/usr/include/zlib.h', '/usr/include/zconf.h',
    '/usr/include/png.h', '/usr/include/pngconf.h', '/usr/include/libpng16',
)
STD_HEADERS = ('/usr/include/c++',)


def libc_headers():
    try:
        out = subprocess.run(['dpkg', '-L', 'libc6-dev'], stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, check=True).stdout.decode()
    except (OSError, subprocess.CalledProcessError):
        return []
    return [p for p in out.split('\n') if p.endswith('.h')]


def words_in(paths, words):
    """The WORDS that occur as whole words in the files below PATHS."""
    paths = [p for p in paths if os.path.exists(p)]
    if not words or not paths:
        return set()
    found = set()
    # Many paths: grep takes them in groups.
    for first in range(0, len(paths), 500):
        out = subprocess.run(['grep', '-rhowF', '-f', '-'] + paths[first:first + 500],
                             input='\n'.join(sorted(words)).encode(),
                             stdout=subprocess.PIPE).stdout.decode('utf-8', 'replace')
        found.update(out.split())
    return found & set(words)


def tags(root, files):
    """(kind, name, file, scope-kind, line-text) of every ctags entry."""
    out = subprocess.run(
        ['ctags', '-L', '-', '--languages=C++', '--langmap=C++:+.h',
         '--kinds-C++=+p', '--fields=+KZ', '-x', '--_xformat=%K\t%N\t%F\t%n', '-o', '-'],
        input='\n'.join(files).encode(), cwd=root, stdout=subprocess.PIPE,
        stderr=subprocess.DEVNULL, check=True).stdout.decode('utf-8', 'replace')
    for line in out.split('\n'):
        parts = line.split('\t')
        if len(parts) == 4:
            yield parts


_ACCESS = re.compile(r'^\s*(public|private|protected|signals|Q_SIGNALS|slots|Q_SLOTS)'
                     r'(\s+(slots|Q_SLOTS))?\s*:', re.M)


def signal_names(text):
    names = set()
    sections = list(_ACCESS.finditer(text))
    for k, m in enumerate(sections):
        if m.group(1) not in ('signals', 'Q_SIGNALS'):
            continue
        end = sections[k + 1].start() if k + 1 < len(sections) else len(text)
        body = text[m.end():end]
        body = body.split('};', 1)[0]
        names.update(re.findall(r'\b([A-Za-z_]\w*)\s*\(', body))
    return names


def by_name_strings(text):
    names = set(re.findall(r'\b(?:SIGNAL|SLOT|METHOD)\s*\(\s*([A-Za-z_]\w*)', text))
    names.update(re.findall(r'invokeMethod\s*\([^;]*?"([A-Za-z_]\w*)"', text, re.S))
    return names


def design_names(dirs):
    names = set()
    for d in dirs:
        for name in sorted(os.listdir(d)):
            if name.endswith('.md'):
                for m in _spans(read_text(os.path.join(d, name))):
                    names.update(IDENT.findall(m.group(2)))
    return names


def code_identifiers(root, files):
    """Every identifier of our code outside literals and comments."""
    names = set()
    for rel in files:
        text = read_text(os.path.join(root, rel))
        text = re.sub(r'//[^\n]*|/\*.*?\*/', ' ', text, flags=re.S)
        for kind, start, end in cpp_pieces(text):
            if kind == 'id':
                names.add(text[start:end])
    return names


def literal_uses(root, files, names):
    """(file, line, name) where a name stands whole in a string literal."""
    hits = []
    for rel in files:
        text = read_text(os.path.join(root, rel))
        for kind, start, end in cpp_pieces(text):
            if kind == 'lit':
                for w in IDENT.findall(text[start:end]):
                    if w in names:
                        hits.append((rel, text.count('\n', 0, start) + 1, w))
    return hits


def write_lists(mapping, kept):
    """Rewrites the map (the pairs it had and the new ones) and the kept list."""
    with open(MAP_FILE, 'w', encoding='utf-8', newline='\n') as f:
        f.write('# Old and new names of our functions, one pair a line: tools/rename_functions.py\n'
                '# applies them. Made by its --survey; what keeps its spelling is in\n'
                '# function_names_kept.txt.\n')
        for old in sorted(mapping):
            f.write('%s %s\n' % (old, mapping[old]))
    with open(KEPT_FILE, 'w', encoding='utf-8', newline='\n') as f:
        f.write('# lowerCamel functions that keep their spelling, and why (see\n'
                '# tools/rename_functions.py): name reason\n')
        for name, why in kept:
            f.write('%s %s\n' % (name, why))


def survey(root, design_dirs, update=False):
    files = [f for f in tracked_files(root) if f.endswith(SOURCE_SUFFIXES)]
    functions = {}
    types, fields = set(), set()
    for kind, name, path, _ in tags(root, files):
        if kind in ('function', 'prototype'):
            functions.setdefault(name, set()).add(path)
        elif kind in ('class', 'struct', 'union', 'typedef', 'namespace', 'enum'):
            types.add(name)
        elif kind in ('member', 'variable', 'enumerator'):
            fields.add(name)
    candidates = sorted(n for n in functions if LOWER_CAMEL.match(n))
    signals, by_name = set(), set()
    for rel in files:
        text = read_text(os.path.join(root, rel))
        signals |= signal_names(text)
        by_name |= by_name_strings(text)
    design = design_names(design_dirs)
    library = words_in(list(LIBRARY_HEADERS) + libc_headers(), candidates)
    snakes = {n: snake(n) for n in candidates}
    ours = code_identifiers(root, files)
    std = words_in(list(STD_HEADERS) + libc_headers(), set(snakes.values()))

    renamed, kept = [], []
    for name in candidates:
        if name in types:
            kept.append((name, 'type'))
        elif name in design:
            kept.append((name, 'design'))
        elif name in signals:
            kept.append((name, 'signal'))
        elif name in by_name:
            kept.append((name, 'by-name'))
        elif name in library:
            kept.append((name, 'library'))
        elif name in fields:
            kept.append((name, 'field'))
        elif snakes[name] in ours or snakes[name] in std:
            where = 'our code' if snakes[name] in ours else 'the C++ library'
            kept.append((name, 'collision %s (%s)' % (snakes[name], where)))
        else:
            renamed.append(name)

    if update:
        # A name the map already has stays there: after a run, its old
        # spelling may come back with a merge while the new one is taken.
        mapping = read_map(MAP_FILE) if os.path.exists(MAP_FILE) else {}
        added = [n for n in renamed if n not in mapping]
        mapping.update((n, snakes[n]) for n in added)
        kept = [(n, why) for n, why in kept if n not in mapping]
        write_lists(mapping, kept)
        print('%d names added to the map, %d kept' % (len(added), len(kept)))
        return 0
    # The map and the kept list as the files beside this script hold them.
    for name in renamed:
        print('%s %s' % (name, snakes[name]))
    for name, why in kept:
        print('# keep %s %s' % (name, why))
    # Names of the map that a literal holds: the literal keeps its text, so
    # each of these wants a look (a key, an object name, a text is fine).
    for rel, line, name in literal_uses(root, files, set(renamed)):
        print('# in a literal: %s:%d: %s' % (rel, line, name))
    print('%d to rename, %d kept' % (len(renamed), len(kept)), file=sys.stderr)
    return 0


def main(argv):
    args = argv[1:]
    mode = 'apply'
    design_dirs = []
    rest = []
    while args:
        a = args.pop(0)
        if a == '--check':
            mode = 'check'
        elif a == '--survey':
            mode = 'survey'
        elif a == '--update':
            mode = 'update'
        elif a == '--design' and args:
            design_dirs.append(args.pop(0))
        elif a.startswith('-'):
            print(__doc__, file=sys.stderr)
            return 2
        else:
            rest.append(a)
    if len(rest) > 1:
        print(__doc__, file=sys.stderr)
        return 2
    root = rest[0] if rest else os.path.dirname(HERE)
    if mode in ('survey', 'update'):
        if not design_dirs:
            print(__doc__, file=sys.stderr)
            return 2
        return survey(root, design_dirs, update=(mode == 'update'))
    mapping = read_map(MAP_FILE)
    return check(root, mapping) if mode == 'check' else apply(root, mapping)


if __name__ == '__main__':
    sys.exit(main(sys.argv))
