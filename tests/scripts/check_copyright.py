"""The package's copyright file carries the licence agreement the program
shows: the text of its "License: Tolsey-EULA" paragraph (DEP-5 form: each
line indented by one blank, an empty line written as " .") is the text of
tools/installdata/files/EULA.txt. Exits 1 and says where they part."""

import difflib
import os
import sys


def licence_text(copyright_path, name):
    lines = open(copyright_path, encoding='utf-8').read().split('\n')
    head = 'License: ' + name
    for i, line in enumerate(lines):
        if line == head and (i == 0 or lines[i - 1] == ''):
            body = []
            for text in lines[i + 1:]:
                if not text.startswith(' '):
                    break
                body.append('' if text == ' .' else text[1:])
            return '\n'.join(body)
    return None


def main(root):
    copyright_path = os.path.join(root, 'debian', 'copyright')
    eula = open(os.path.join(root, 'tools', 'installdata', 'files', 'EULA.txt'), encoding='utf-8').read()
    text = licence_text(copyright_path, 'Tolsey-EULA')
    if text is None:
        print('debian/copyright has no "License: Tolsey-EULA" paragraph')
        return 1
    if text.rstrip('\n') != eula.rstrip('\n'):
        print('debian/copyright and EULA.txt differ:')
        sys.stdout.writelines(difflib.unified_diff(eula.splitlines(True), (text + '\n').splitlines(True),
                                                   'EULA.txt', 'debian/copyright'))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1]))
