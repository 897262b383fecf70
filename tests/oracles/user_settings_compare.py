# SPDX-License-Identifier: GPL-3.0-or-later
"""Compares two user settings files with Python's configparser: the same
sections, the same keys in each and the same value texts (colours and byte
arrays included, as the toolkit wrote them). Arguments after the folder:
the two files. Prints "OK" or the first difference."""
import configparser
import sys


def load(path):
    ini = configparser.ConfigParser(interpolation=None, strict=False)
    ini.optionxform = str
    with open(path, encoding='utf-8') as source:
        ini.read_file(source)
    return {section: dict(ini[section]) for section in ini.sections()}


first, second = load(sys.argv[2]), load(sys.argv[3])
if sorted(first) != sorted(second):
    print('sections differ:', sorted(set(first) ^ set(second)))
    sys.exit(0)
for section in sorted(first):
    a, b = first[section], second[section]
    if sorted(a) != sorted(b):
        print('keys of [%s] differ:' % section, sorted(set(a) ^ set(b)))
        sys.exit(0)
    for key in sorted(a):
        if a[key] != b[key]:
            print('[%s] %s: %r %r' % (section, key, a[key], b[key]))
            sys.exit(0)
print('OK')
