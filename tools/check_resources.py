#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every resource the program's sources name exists: each file a
resources/*.qrc lists is there, and each ":/resources/..." path in a .cpp,
.h or .ui file (and each bare picture name of a file that puts names behind
":/resources/images/") is listed in a .qrc. A missing picture gives no error
at run time, only an entry without its icon.

    python3 tools/check_resources.py [SOURCE_ROOT]

Prints each fault as file:line and exits 1 when there is one.
"""
import os
import re
import sys

PATH = re.compile(r':(/resources/[A-Za-z0-9_./-]+\.[A-Za-z0-9]+)')
BARE = re.compile(r'"([A-Za-z0-9_-]+\.(?:png|ico|svg|jpg))"')
IMAGES_PREFIX = '":/resources/images/"'
SKIP = {'build', 'tests', 'bench'}


def qrc_entries(root, faults):
    names = set()
    folder = os.path.join(root, 'resources')
    for qrc in sorted(os.listdir(folder)):
        if not qrc.endswith('.qrc'):
            continue
        text = open(os.path.join(folder, qrc), encoding='utf-8').read()
        for block in re.finditer(r'<qresource([^>]*)>(.*?)</qresource>', text, re.S):
            prefix = re.search(r'prefix="([^"]*)"', block.group(1))
            prefix = (prefix.group(1) if prefix else '/').rstrip('/')
            for entry in re.finditer(r'<file([^>]*)>([^<]+)</file>', block.group(2)):
                path = entry.group(2).strip()
                alias = re.search(r'alias="([^"]+)"', entry.group(1))
                names.add(prefix + '/' + (alias.group(1) if alias else path))
                if not os.path.isfile(os.path.join(folder, path)):
                    faults.append('resources/%s: lists %s, which does not exist' % (qrc, path))
    return names


def sources(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = [d for d in sorted(dirs)
                   if not d.startswith('.') and not (rel == '.' and (d in SKIP or d.startswith('build')))]
        for name in sorted(files):
            if name.endswith(('.cpp', '.h', '.ui')):
                yield os.path.join(folder, name)


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(os.path.abspath(__file__)), '..'))
    faults = []
    listed = qrc_entries(root, faults)
    images = {n.rsplit('/', 1)[1] for n in listed if n.startswith('/resources/images/')}
    for path in sources(root):
        rel = os.path.relpath(path, root)
        text = open(path, encoding='utf-8', errors='replace').read()
        by_names = IMAGES_PREFIX in text
        for number, line in enumerate(text.splitlines(), 1):
            for m in PATH.finditer(line):
                if m.group(1) not in listed:
                    faults.append('%s:%d: %s is in no .qrc file' % (rel, number, m.group(1)))
            if by_names:
                for m in BARE.finditer(line):
                    if m.group(1) not in images:
                        faults.append('%s:%d: picture %s is not under :/resources/images/' % (rel, number, m.group(1)))
    for fault in faults:
        print(fault)
    print('%d resources listed, %d faults' % (len(listed), len(faults)))
    return 1 if faults else 0


if __name__ == '__main__':
    sys.exit(main())
