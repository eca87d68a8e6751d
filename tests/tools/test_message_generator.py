#!/usr/bin/env python3
"""The message table's generator (tools/messages/generate.py): what it makes
of a small list, and the faults of a list it refuses, writing nothing."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'messages'))
import generate  # noqa: E402

GOOD = '''# a comment
1    kFirst      "One|two"

29   kVersion    composed
61   kForbidden  "These characters are not allowed: /\\<>:?*""
100  -           ""
1001 kOwnOne     "The template "%1" is open??"
'''


class GeneratorTest(unittest.TestCase):
    def made(self, text):
        return generate.outputs(generate.read_list(text.splitlines(True), 'list'))

    def test_a_list_becomes_names_and_defaults(self):
        out = self.made(GOOD)
        names, own, cpp = out['message_names.h'], out['own_messages.h'], out['message_defaults.cpp']
        self.assertIn('inline constexpr int kFirst = 1;', names)
        self.assertIn('inline constexpr int kVersion = 29;', names)
        self.assertNotIn('kOwnOne', names)
        self.assertIn('inline constexpr int kOwnOne = 1001;', own)
        self.assertNotIn('kFirst', own)
        # Texts as they stand; the composed one has a name and no default,
        # the empty one a default and no name.
        self.assertIn('{1, u8"One|two"},', cpp)
        self.assertIn('{61, u8"These characters are not allowed: /\\\\<>:?*\\""},', cpp)
        self.assertIn('{100, u8""},', cpp)
        self.assertNotIn('{29,', cpp)
        self.assertIn('{1001, u8"The template \\"%1\\" is open?\\?"},', cpp)
        self.assertIn('kOwnMessageFirst <= 1001 && 1001 <= kOwnMessageLast', cpp)

    def test_faults_of_a_list_name_their_line(self):
        cases = [
            ('1 kA "a"\n1 kB "b"\n', 'list:2: message 1 does not follow 1'),
            ('2 kA "a"\n1 kB "b"\n', 'list:2: message 1 does not follow 2'),
            ('1 kA "a"\n2 kA "b"\n', 'list:2: kA already names message 1'),
            ('1 - "a"\n', 'list:1: message 1 has a text, so it needs a name'),
            ('1 kA "a\n', 'list:1: expected NUMBER NAME'),
            ('1 first "a"\n', 'list:1: expected NUMBER NAME'),
            ('1 kA a\n', 'list:1: expected NUMBER NAME'),
            ('0 kA "a"\n', 'list:1: message numbers start at 1'),
            ('1001 kA composed\n', 'list:1: only a listed message (1 to 400) can be composed'),
            ('# nothing\n\n', 'list: no message'),
        ]
        for text, error in cases:
            with self.subTest(text=text):
                with self.assertRaises(generate.ListError) as caught:
                    self.made(text)
                self.assertTrue(str(caught.exception).startswith(error), str(caught.exception))

    def test_a_faulty_list_writes_nothing(self):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, 'messages.txt')
            out = os.path.join(folder, 'out')
            with open(path, 'w', encoding='utf-8') as f:
                f.write(GOOD + '2 kLate "too late"\n')
            with self.assertRaises(SystemExit) as caught:
                generate.main([path, out])
            self.assertIn('messages.txt:8: message 2 does not follow 1001', str(caught.exception))
            self.assertFalse(os.path.exists(out))
            with open(path, 'w', encoding='utf-8') as f:
                f.write(GOOD)
            generate.main([path, out])
            self.assertEqual(sorted(os.listdir(out)), ['message_defaults.cpp', 'message_names.h', 'own_messages.h'])


if __name__ == '__main__':
    unittest.main()
