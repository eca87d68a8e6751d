#!/usr/bin/env python3
"""Makes the message table's C++ sources from its list
(setup/workspace/messages.txt, whose head describes the format).

Usage: generate.py LIST_FILE OUTPUT_DIR

Writes into OUTPUT_DIR:
  message_names.h       the names of the listed messages (1 to 400)
  own_messages.h        the names of this program's own messages (from 1001)
  message_defaults.cpp  kMessageDefaults and kOwnMessageDefaults, the English
                        defaults load_default_MSG sets, in ascending order
A list with a fault writes nothing and names the line.
"""

import os
import re
import sys

LAST_LISTED = 400
LINE = re.compile(r'^(\d+)\s+(k[A-Z][A-Za-z0-9]*|-)\s+(?:"(.*)"|(composed))\s*$')


class ListError(Exception):
    pass


class Message:
    def __init__(self, number, name, text):
        self.number = number
        self.name = name  # None: set with the empty text, no name
        self.text = text  # None: composed when the table is filled


def parse_line(line, where):
    m = LINE.match(line)
    if not m:
        raise ListError('%s: expected NUMBER NAME "TEXT" (or NUMBER NAME composed)' % where)
    number, name, text, composed = int(m.group(1)), m.group(2), m.group(3), m.group(4)
    if name == '-':
        if composed or text:
            raise ListError('%s: message %d has a text, so it needs a name' % (where, number))
        name = None
    if composed and number > LAST_LISTED:
        raise ListError('%s: only a listed message (1 to %d) can be composed' % (where, LAST_LISTED))
    return Message(number, name, None if composed else text)


def read_list(lines, path):
    """The messages of the list, checked: ascending numbers, unique names."""
    messages, names = [], {}
    for count, raw in enumerate(lines, 1):
        line = raw.rstrip('\r\n')
        if not line.strip() or line.lstrip().startswith('#'):
            continue
        where = '%s:%d' % (path, count)
        message = parse_line(line, where)
        if message.number < 1:
            raise ListError('%s: message numbers start at 1' % where)
        if messages and message.number <= messages[-1].number:
            raise ListError('%s: message %d does not follow %d (one line a number, ascending)' %
                            (where, message.number, messages[-1].number))
        if message.name in names:
            raise ListError('%s: %s already names message %d' % (where, message.name, names[message.name]))
        if message.name:
            names[message.name] = message.number
        messages.append(message)
    if not messages:
        raise ListError('%s: no message' % path)
    return messages


def literal(text):
    out = text.replace('\\', '\\\\').replace('"', '\\"').replace('??', '?\\?')
    return 'u8"' + out + '"'


HEAD = '// Made by tools/messages/generate.py from setup/workspace/messages.txt; edit\n// the list, not this file.\n'


def names_header(messages, what):
    rows = '\n'.join('inline constexpr int %s = %d;' % (m.name, m.number) for m in messages if m.name)
    return ('#pragma once\n' + HEAD + '// ' + what + '\n\nnamespace workspace::msg {\n\n' + rows +
            '\n\n}  // namespace workspace::msg\n')


def defaults_array(kind, messages):
    """The array of kind and its count; an empty one holds a single unused entry."""
    rows = ['    {%d, %s},' % (m.number, literal(m.text)) for m in messages if m.text is not None]
    count = 'static_cast<int>(sizeof k%ss / sizeof k%ss[0])' % (kind, kind) if rows else '0'
    return 'const %s k%ss[] = {\n%s\n};\nconst int k%sCount = %s;\n' % (
        kind, kind, '\n'.join(rows or ['    {0, u8""},']), kind, count)


def defaults_source(listed, own):
    parts = [HEAD, '// The English defaults, in the order load_default_MSG sets them; the\n'
             '// composed ones are made in messages.cpp.\n\n',
             '#include "setup/workspace/messages.h"\n#include "setup/workspace/tables.h"\n\n',
             'namespace workspace {\n\n', defaults_array('MessageDefault', listed)]
    if own:
        parts.append('\nstatic_assert(kOwnMessageFirst <= %d && %d <= kOwnMessageLast,\n'
                     '              "the own messages lie between kOwnMessageFirst and kOwnMessageLast");\n'
                     % (own[0].number, own[-1].number))
    parts.append(defaults_array('OwnMessageDefault', own))
    parts.append('\n}  // namespace workspace\n')
    return ''.join(parts)


def outputs(messages):
    listed = [m for m in messages if m.number <= LAST_LISTED]
    own = [m for m in messages if m.number > LAST_LISTED]
    return {
        'message_names.h': names_header(listed, 'A name for each listed message: MSG(msg::kExportedOk) rather than MSG(32).'),
        'own_messages.h': names_header(own, "A name for each of this program's own messages."),
        'message_defaults.cpp': defaults_source(listed, own),
    }


def write(path, text):
    temporary = path + '.new'
    with open(temporary, 'w', encoding='utf-8', newline='\n') as f:
        f.write(text)
    os.replace(temporary, path)


def main(args):
    if len(args) != 2:
        raise SystemExit(__doc__)
    list_file, out_dir = args
    try:
        with open(list_file, encoding='utf-8') as f:
            files = outputs(read_list(f, list_file))
    except (ListError, UnicodeDecodeError, OSError) as e:
        raise SystemExit('generate.py: %s' % e)
    os.makedirs(out_dir, exist_ok=True)
    for name, text in files.items():
        write(os.path.join(out_dir, name), text)


if __name__ == '__main__':
    main(sys.argv[1:])
