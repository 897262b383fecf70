#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""The layer check on small trees: it passes a tree that keeps its order,
names file, line and include of every upward or sideways include, and reports
an exception that no longer occurs."""

import os
import re
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'tools', 'check_layers.py')

README = '''# t

## Layers

1. `low/` — the bottom.
2. `low/svc` — services of low/ that sit above it.
3. `mid/`, `side/` — two beside each other.
4. `./` — the top.

## Other
1. `high/` — not a layer: another section.
'''


def run(files, readme=README):
    with tempfile.TemporaryDirectory() as root:
        with open(os.path.join(root, 'README.md'), 'w') as out:
            out.write(readme)
        for path, text in files.items():
            os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
            with open(os.path.join(root, path), 'w') as out:
                out.write(text)
        done = subprocess.run([sys.executable, SCRIPT, root, '--no-exceptions'], capture_output=True, text=True)
        return done.returncode, done.stdout


class CheckLayers(unittest.TestCase):
    def test_downward_includes_pass(self):
        code, out = run({'low/a.h': '#pragma once\n',
                         'low/svc_log.h': '#include "low/a.h"\n',
                         'mid/m.cpp': '#include "low/svc_log.h"\n#include "m.h"\n#include "ui_m.h"\n',
                         'mid/m.h': '#include <QString>\n',
                         'qvx_main.cpp': '#include "mid/m.h"\n#include "side/s.h"\n',
                         'side/s.h': '\n',
                         'high/h.cpp': '#include "qvx_main.cpp"\n'})
        self.assertEqual(code, 0, out)

    def test_upward_and_sideways_includes_are_named(self):
        cases = [
            ({'low/a.cpp': '\n#include "mid/m.h"\n', 'mid/m.h': ''}, 'low/a.cpp:2: includes "mid/m.h"'),
            ({'low/a.cpp': '#include "low/svc_x.h"\n', 'low/svc_x.h': ''}, 'low/a.cpp:1: includes "low/svc_x.h"'),
            ({'mid/m.cpp': '#include "side/s.h"\n', 'side/s.h': ''}, 'beside `mid/`'),
            ({'mid/m.cpp': '  #  include "qvx_top.h"\n', 'qvx_top.h': ''}, 'of `./`, above `mid/`'),
        ]
        for files, expected in cases:
            with self.subTest(expected=expected):
                code, out = run(files)
                self.assertEqual(code, 1, out)
                self.assertIn(expected, out)

    def test_stale_exception_is_reported(self):
        # A copy of the script whose exception no longer occurs.
        with open(SCRIPT) as text:
            source = text.read()
        # The list is "set()" when empty, else a braced set over lines.
        patched, count = re.subn(r'^EXCEPTIONS = (?:set\(\)|\{.*?\n\})\n',
                                 "EXCEPTIONS = {\n    ('low/a.cpp', 'mid/m.h'),\n}\n", source, count=1,
                                 flags=re.M | re.S)
        self.assertEqual(count, 1)
        with tempfile.TemporaryDirectory() as root:
            script = os.path.join(root, 'check.py')
            with open(script, 'w') as out:
                out.write(patched)
            os.makedirs(os.path.join(root, 'tree', 'low'))
            with open(os.path.join(root, 'tree', 'README.md'), 'w') as out:
                out.write(README)
            with open(os.path.join(root, 'tree', 'low', 'a.cpp'), 'w') as out:
                out.write('\n')
            done = subprocess.run([sys.executable, script, os.path.join(root, 'tree')],
                                  capture_output=True, text=True)
        self.assertEqual(done.returncode, 1, done.stdout)
        self.assertIn('low/a.cpp: the exception for "mid/m.h" is no longer needed', done.stdout)


if __name__ == '__main__':
    unittest.main()
