# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads one display colour group of a user settings file with Python's
configparser and decodes its colours from the toolkit's variant text
(type 67, spec, then alpha, red, green, blue and a pad as 16-bit
big-endian values). Arguments after the folder: the file, the group, the
expected palette count, then "key=rrggbb" items such as
"ColorPalette0\\BackgroundColor=0a141e". Prints "OK" or the first
difference. Standard library only."""
import configparser
import struct
import sys

SIMPLE = {'a': 7, 'b': 8, 'f': 12, 'n': 10, 'r': 13, 't': 9, 'v': 11,
          '\\': 92, '"': 34, "'": 39, '?': 63}


def unescape(text):
    """The bytes of an INI value the toolkit escaped."""
    out = bytearray()
    i = 0
    while i < len(text):
        c = text[i]
        if c != '\\':
            out.append(ord(c) & 0xff)
            i += 1
            continue
        i += 1
        c = text[i]
        if c == 'x':
            j = i + 1
            while j < len(text) and text[j] in '0123456789abcdefABCDEF':
                j += 1
            out.append(int(text[i + 1:j], 16) & 0xff)
            i = j
        elif c in '01234567':
            j = i
            while j < len(text) and j < i + 3 and text[j] in '01234567':
                j += 1
            out.append(int(text[i:j], 8) & 0xff)
            i = j
        else:
            out.append(SIMPLE.get(c, ord(c)))
            i += 1
    return bytes(out)


def colour(value):
    if not (value.startswith('@Variant(') and value.endswith(')')):
        return None
    data = unescape(value[len('@Variant('):-1])
    kind, _spec, _alpha, red, green, blue, _pad = struct.unpack('>Ib5H', data[:15])
    if kind != 67:
        return None
    return '%02x%02x%02x' % (red >> 8, green >> 8, blue >> 8)


ini = configparser.ConfigParser(interpolation=None, strict=False)
ini.optionxform = str
with open(sys.argv[2], encoding='utf-8') as source:
    ini.read_file(source)
group = sys.argv[3]
if group not in ini:
    print('no group [%s]' % group)
    sys.exit(0)
section = ini[group]
if section.get('NumberColorPalettes') != sys.argv[4]:
    print('NumberColorPalettes %r expected %s' % (section.get('NumberColorPalettes'), sys.argv[4]))
    sys.exit(0)
for item in sys.argv[5:]:
    key, expected = item.split('=')
    if key not in section:
        print('no key %s in [%s]' % (key, group))
        sys.exit(0)
    found = colour(section[key])
    if found != expected:
        print('%s: %r expected %s' % (key, found, expected))
        sys.exit(0)
print('OK')
