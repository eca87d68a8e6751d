#!/usr/bin/env python3
"""Lists the texts ZEB-Setup shows that a language file cannot replace.

Usage: check_operator_texts.py ROOT LANGUAGE_FILE
       check_operator_texts.py --self-test

A language file replaces the message table's texts ("Message=MSG(n)") and
the texts of the windows' controls as the windows are made (their chapters).
The English language file the build writes holds both. A string literal of
setup/ given to a routine that shows a text (a message box, a refusal, a
caption set while the program runs, ...) or kept in a named text constant
must be one of the language file's texts; so must any other literal of two
words or more (a reason a check returns, a line a step composes), unless it
goes into a file, a batch, the debug log or a peer's reply (NOT_TEXT,
NOT_OPERATOR_FILES). Any other is listed and the check fails. Literals
without a word (separators, "%1 KB"-like figures) and the few non-texts of
ALLOWED are not texts.
"""

import os
import re
import sys

from tree_checks import found_in_tree, self_test_result, source_files

FOLDERS = ('setup',)
# The routines that show their text arguments to the operator. The control
# makers (make_label, make_button, ...) and set_tooltip are not among them:
# they name the control they make, and a chapter's "Name=" entry replaces its
# caption and tooltip (also where the English file, as every language
# template, lists no tooltip: edit boxes, lists).
SHOWING = (
    'inform', 'ask', 'information', 'warning', 'critical', 'question', 'refuse', 'fail', 'report_handler_failure',
    'setText', 'setWindowTitle', 'setToolTip', 'setTitle', 'setPlaceholderText', 'setStatusTip', 'showMessage',
    'addItem', 'addItems', 'setItemText', 'insertItem', 'addAction', 'setHeaderLabels', 'set_caption',
    'set_step_text', 'set_load_caption', 'set_list_info', 'append_progress', 'show_result', 'show_done',
    'show_files', 'show_file', 'show_folder', 'show_info', 'QPushButton', 'QLabel', 'QCheckBox', 'QRadioButton',
    'QGroupBox', 'QAction', 'label',
)
# Literals a language file replaces, though not as the English file lists
# them, and non-texts: (file, literal).
ALLOWED = {
    # The end of each day box's tooltip; the English file holds them whole.
    ('setup/schedule/widgets/event_frames.cpp', '; check to include.'),
    # comboLANG's tooltip: "Name=comboLANG" replaces it, but the English
    # file, as every language template, lists no combo boxes.
    ('setup/workspace/languages.h', 'Select the application language. Please restart application after change!'),
    # KX-Pictor's own text for a render it stopped, which the render list
    # shows as KX-Pictor wrote it (its state lines are not translated).
    ('setup/pipeline/freshness.h', 'Render cancelled'),
    # The keys of "programme.ini" its reader did not take, returned for a
    # report that no window shows.
    ('setup/workspace/programme_file.cpp', 'Unknown key: '),
    # What an abort request file holds, read by the child it stops.
    ('setup/pipeline/state_wait.cpp', 'ZEB Setup: '),
    ('setup/pipeline/state_wait.cpp', ' to abort\r\n'),
    # Words of 7z's listing that the package check reads.
    ('setup/packages/archive_check.cpp', 'Symbolic Link'),
    ('setup/packages/archive_check.cpp', 'Hard Link'),
    # Header lines and keys of the files the workspace writes.
    ('setup/packages/catalogue_text.cpp', 'exported data catalogue'),
    ('setup/workspace/app_settings.cpp', 'Tolsey ZEB Setup v%1.%2.%3 '),
    ('setup/workspace/app_settings.cpp', '  - created automatically at '),
    ('setup/workspace/machines_file.cpp', 'IP Settings='),
    # Names in the file system and the registry, not texts.
    ('setup/workspace/app_settings.cpp', 'Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders'),
    ('setup/workspace/app_settings.cpp', '/Tolsey Electronics/'),
    ('setup/workspace/app_settings.cpp', '/Tolsey ZEB Setup'),
    ('setup/templates/template_folders.h', 'Automatic Templates'),
    ('setup/templates/template_tree_commands.cpp', 'My Template'),
    # A font's family name.
    ('setup/program/program.cpp', 'Liberation Sans'),
    # Task results the lanes record and compare, as they do "cancelled".
    ('setup/pipeline/job_lane.h', 'not started'),
    ('setup/pipeline/job_lane.h', 'ended without an end state'),
}
# Calls that share a showing routine's name but show nothing: (file, routine).
NOT_SHOWING = {
    ('setup/devices/device_test.cpp', 'ask'),  # a query to the device
}
# The message table itself (messages.cpp: the defaults of 29 and 30; the
# others the build makes from setup/workspace/messages.txt).
TABLE_FILES = {'setup/workspace/messages.cpp'}
# Files whose prose is what a peer reads or a batch runs, never shown.
NOT_OPERATOR_FILES = {
    'setup/control/control_commands.cpp',  # the control protocol's replies
    'setup/pipeline/render_batch.cpp',  # the render batch's lines
    'setup/pipeline/raster_files.cpp',  # the raster batch and its list
    'setup/packages/batch_files.cpp',  # the package batches' lines
}
# Routines whose text arguments go into a file, the debug log or a
# comparison with what a file holds, never before the operator.
NOT_TEXT = ('ini_header_line', 'debug_log', 'setObjectName', 'setStyleSheet', 'QLatin1String', 'QRegularExpression',
            'setProperty', 'property', 'qFatal', 'invalid_argument', 'logic_error', 'need')
# A style sheet's rules, not a text.
STYLE = re.compile(r'\b(?:background|border|color)(?:-color)?\s*:')
# The control makers: they name the control they make, and a chapter's
# "Name=" entry replaces its caption and tooltip.
CONTROL_MAKER = re.compile(r'\b(make_[a-z_]+|set_tooltip|box)\s*\(')
CALL = re.compile(r'\b(' + '|'.join(SHOWING) + r')\s*\(')
NOT_TEXT_CALL = re.compile(r'\b(' + '|'.join(NOT_TEXT) + r')\s*\(')
# A named text: a constant whose name says it is one.
CONSTANT = re.compile(r'\b(?:const\s+char|constexpr\s+char|const\s+QString|QString\s+const)\s+'
                      r'(k[A-Za-z0-9_]*(?:Question|Text|Notice|Message|Caption|Tooltip|Title|Refusal|Warning|Prompt))'
                      r'\s*(\[\s*\d*\s*\])?\s*=')
LITERAL = re.compile(r'(?:u8|L|u|U)?"((?:[^"\\\n]|\\.)*)"')
# A word: three letters or more, or two with a small letter ("KB" is a unit).
WORD = re.compile(r'[A-Za-z]{3,}|\b[A-Za-z][a-z]\b|\b[a-z][A-Za-z]\b')
# Two words apart by a blank: a constant's text, not a file or key name.
PROSE = re.compile(r'[A-Za-z]{2,}\S*\s+\S*[A-Za-z]{2,}')
# An object name ("labHEAD", "framePLAY", "Picture1"), not a text.
OBJECT_NAME = re.compile(r'^(?:[a-z]+[A-Z0-9_][A-Za-z0-9_]*|[A-Z][A-Za-z]*[0-9]+)$')
SOURCES = ('.h', '.cpp')
ESCAPES = {'n': '\n', 'r': '\r', 't': '\t', '"': '"', '\\': '\\', "'": "'", '0': '\0'}


def without_comments(text):
    """The text with its comments blanked, line breaks and strings kept."""
    out = []
    i = 0
    n = len(text)
    while i < n:
        c = text[i]
        if c == '"':
            j = i + 1
            while j < n and text[j] != '"' and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif c == "'":
            j = i + 1
            while j < n and text[j] != "'" and text[j] != '\n':
                j += 2 if text[j] == '\\' else 1
            out.append(text[i:j + 1])
            i = j + 1
        elif text.startswith('//', i):
            j = text.find('\n', i)
            j = n if j < 0 else j
            out.append(' ' * (j - i))
            i = j
        elif text.startswith('/*', i):
            j = text.find('*/', i + 2)
            j = n if j < 0 else j + 2
            out.append(re.sub(r'[^\n]', ' ', text[i:j]))
            i = j
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def unescape(body):
    out = []
    i = 0
    while i < len(body):
        if body[i] == '\\' and i + 1 < len(body):
            out.append(ESCAPES.get(body[i + 1], body[i + 1]))
            i += 2
        else:
            out.append(body[i])
            i += 1
    return ''.join(out)


def arguments_end(text, start):
    """The index after the parenthesis that closes the one before `start`."""
    depth = 1
    i = start
    while i < len(text) and depth:
        c = text[i]
        if c == '"':
            m = LITERAL.match(text, i)
            i = m.end() if m else i + 1
            continue
        depth += c == '('
        depth -= c == ')'
        i += 1
    return i


def statement_end(text, start):
    i = start
    while i < len(text) and text[i] != ';':
        if text[i] == '"':
            m = LITERAL.match(text, i)
            i = m.end() if m else i + 1
        else:
            i += 1
    return i


def literals(text, start, end):
    """The literals between start and end, adjacent ones joined, with the
    offset of each."""
    out = []
    last_end = None
    for m in LITERAL.finditer(text, start, end):
        value = unescape(m.group(1))
        if last_end is not None and text[last_end:m.start()].strip() == '' and out:
            out[-1] = (out[-1][0], out[-1][1] + value)
        else:
            out.append((m.start(), value))
        last_end = m.end()
    return out


def shown_literals(text, rel=''):
    """(offset, literal) of each literal given to a showing routine or kept
    in a named text constant."""
    found = {}
    for m in CALL.finditer(text):
        if (rel, m.group(1)) in NOT_SHOWING:
            continue
        for offset, value in literals(text, m.end(), arguments_end(text, m.end())):
            if WORD.search(value) and not OBJECT_NAME.match(value):
                found[offset] = value
    for m in CONSTANT.finditer(text):
        for offset, value in literals(text, m.end(), statement_end(text, m.end())):
            if PROSE.search(value):
                found[offset] = value
    if rel not in TABLE_FILES and rel not in NOT_OPERATOR_FILES:
        for offset, value in composed_literals(text):
            found.setdefault(offset, value)
    return sorted(found.items())


def composed_literals(text):
    """(offset, literal) of each literal of two words or more that is not
    given to a routine of NOT_TEXT: returned, kept or joined into a text."""
    # A character literal ('"') is no string's end.
    text = re.sub(r"'(?:\\.|[^'\\\n])'", lambda m: ' ' * len(m.group(0)), text)
    skipped = set()
    for call in (NOT_TEXT_CALL, CONTROL_MAKER):
        for m in call.finditer(text):
            skipped.update(offset for offset, _ in literals(text, m.end(), arguments_end(text, m.end())))
    # A line beginning with ";" is a comment line of an INI file.
    return [(offset, value) for offset, value in literals(text, 0, len(text))
            if offset not in skipped and PROSE.search(value) and not OBJECT_NAME.match(value)
            and not value.startswith(';') and not STYLE.search(value)]


def language_texts(path):
    raw = open(path, 'rb').read()
    try:
        text = raw.decode('utf-8')
    except UnicodeDecodeError:
        text = raw.decode('cp1252')
    known = set()
    for line in text.splitlines():
        key, sep, value = line.partition('=')
        if sep and key in ('Caption', 'Tooltip', 'Tag'):
            known.add(value)
    return known


def normal(value):
    return value.replace('\r\n', '|').replace('\n', '|')


def is_known(value, known):
    v = normal(value)
    return v in known or v.replace('&', '') in known or v.strip() in known


def unknown_texts(root, known):
    out = []
    for full, rel in source_files(root, FOLDERS, SOURCES):
        text = without_comments(open(full, encoding='utf-8', errors='replace').read())
        for offset, value in shown_literals(text, rel):
            if is_known(value, known) or (rel, value) in ALLOWED:
                continue
            line = text.count('\n', 0, offset) + 1
            out.append('%s:%d: "%s"' % (rel, line, value.replace('\r\n', '\\r\\n').replace('\n', '\\n')))
    return out


def self_test():
    """A small tree: the texts the language file does not hold are listed,
    the others, the non-texts and the comments are not."""
    source = (
        '// inform(QStringLiteral("In a comment"), t);\n'
        'const char kCloseQuestion[] = "Close the window\\r\\n"\n'
        '                         "anyway?";\n'
        'const char kFile[] = "programme.ini";\n'
        'const char kHeader[] = ";generated automatically";\n'
        'void f() {\n'
        '  owner.services().inform(QStringLiteral("Known caption"), MSG(m, 3));\n'
        '  box->setText(QStringLiteral("%1 KB").arg(n));\n'
        '  box->setObjectName(QStringLiteral("labNAME"));\n'
        '  labHEAD = label(this, "labHEAD", QStringLiteral("Known caption"));\n'
        '  refuse(QStringLiteral("A refusal of its own: %1")\n'
        '             .arg(QStringLiteral("nested")));\n'
        '  cmd->setText(QStringLiteral("&Close"));\n'
        '}\n'
        'QString why() { return QStringLiteral("a reason of its own"); }\n'
        'QString head() { return ini_header_line(env, QStringLiteral("fields configuration")); }\n'
    )
    language = 'Chapter=frmX\r\nCaption=Known caption\r\nMessage=MSG(5)\r\nCaption=Close\r\n'
    expected = [
        'setup/x.cpp:2: "Close the window\\r\\nanyway?"',
        'setup/x.cpp:11: "A refusal of its own: %1"',
        'setup/x.cpp:12: "nested"',
        'setup/x.cpp:15: "a reason of its own"',
    ]
    files = {'setup/x.cpp': source, 'en.lng': language}
    got = found_in_tree(files, lambda root: unknown_texts(root, language_texts(os.path.join(root, 'en.lng'))))
    return self_test_result(expected, got)


def main(argv):
    if argv[1:] == ['--self-test']:
        return self_test()
    if len(argv) != 3:
        print(__doc__)
        return 2
    if not os.path.isfile(argv[2]):
        print('no language file %s: build the target install-data first' % argv[2])
        return 1
    found = unknown_texts(argv[1], language_texts(argv[2]))
    for line in found:
        print(line)
    if found:
        print('%d text(s) a language file cannot replace: give each a message of its own' % len(found))
    return 1 if found else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
