#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the program's include order: no unit includes a header of a layer
above its own.

The order is the numbered list of the "Layers" section of the top README.md,
lowest first. Each item names its parts in backticks: a folder ("settings/"),
a group of files by their common start ("automation/qvx_debuglog") or the
top directory ("./", its own files only). A file belongs to the part with the
longest matching start. A part may include its own files and those of lower
items; parts named in one item stand beside each other and do not include
each other. Folders the list does not name (tests/, bench/, tools/ but the
parts named, resources/) are not checked; nor are generated headers.

Run as: check_layers.py <source root> [--no-exceptions] (the second for
trees other than this one). Prints one line per upward include
(file:line: include -> layer) and exits 1 when there is any.
"""

import os
import re
import sys

# Upward includes still waiting for their way round, as (including file,
# included header). Each stays until its owner turns it into a signal, a
# small interface or a type of the lower layer; a pair that no longer occurs
# is reported too, so the list only shrinks.
EXCEPTIONS = set()

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')
ITEM = re.compile(r'^\s*(\d+)\.\s+(.*)$')
PART = re.compile(r'`([^`]+)`')


def read_order(root):
    """The parts of each item of the README's "Layers" list, lowest first."""
    layers = []
    in_section = False
    with open(os.path.join(root, 'README.md'), encoding='utf-8') as readme:
        for line in readme:
            if line.startswith('## '):
                in_section = line.strip() == '## Layers'
                continue
            if not in_section:
                continue
            item = ITEM.match(line)
            if item:
                # The parts are the backticked names before the first dash.
                head = item.group(2).split(' — ')[0]
                parts = [p for p in PART.findall(head) if p.endswith('/') or '/' in p]
                if parts:
                    layers.append(parts)
    if not layers:
        sys.exit('check_layers: README.md has no "Layers" list')
    return layers


def part_of(path, parts):
    """The part (longest matching start) a root-relative path belongs to."""
    if '/' not in path:
        return './' if './' in parts else None
    best = None
    for part in parts:
        if part != './' and path.startswith(part) and (best is None or len(part) > len(best)):
            best = part
    return best


def resolve(root, including, name):
    """The root-relative path of an included header, or None for one outside
    the tree (generated headers, system headers quoted by mistake)."""
    candidates = [os.path.join(os.path.dirname(including), name), name,
                  os.path.join('qvxe_source', name)]
    for candidate in candidates:
        candidate = os.path.normpath(candidate)
        if os.path.isfile(os.path.join(root, candidate)):
            return candidate
    return None


def main():
    args = [a for a in sys.argv[1:] if a != '--no-exceptions']
    exceptions = set() if '--no-exceptions' in sys.argv[1:] else EXCEPTIONS
    root = os.path.abspath(args[0] if args else '.')
    layers = read_order(root)
    level = {}
    for index, parts in enumerate(layers):
        for part in parts:
            level[part] = index
    parts = list(level)

    sources = []
    for part in parts:
        if part == './':
            sources += [f for f in os.listdir(root) if f.endswith(('.h', '.cpp'))]
            continue
        folder = part if part.endswith('/') else os.path.dirname(part) + '/'
        for dirpath, dirnames, filenames in os.walk(os.path.join(root, folder)):
            for filename in filenames:
                if filename.endswith(('.h', '.cpp')):
                    rel = os.path.relpath(os.path.join(dirpath, filename), root)
                    if part_of(rel, parts) == part:
                        sources.append(rel)

    found = []
    seen = set()
    for source in sorted(set(sources)):
        own = part_of(source, parts)
        with open(os.path.join(root, source), encoding='utf-8', errors='replace') as text:
            for number, line in enumerate(text, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                header = resolve(root, source, match.group(1))
                if header is None:
                    continue
                target = part_of(header, parts)
                if target is None or target == own:
                    continue
                if level[target] < level[own]:
                    continue
                pair = (source, match.group(1))
                if pair in exceptions:
                    seen.add(pair)
                    continue
                where = 'beside' if level[target] == level[own] else 'above'
                found.append('%s:%d: includes "%s" of `%s`, %s `%s`'
                             % (source, number, match.group(1), target, where, own))
    stale = sorted(exceptions - seen)
    for line in found:
        print(line)
    for source, header in stale:
        print('%s: the exception for "%s" is no longer needed; remove it' % (source, header))
    if found or stale:
        print('check_layers: %d upward include(s), %d stale exception(s); the order is in README.md, "Layers"'
              % (len(found), len(stale)))
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main())
