#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads a project file as an outside reader does (configparser without
# interpolation) and prints its sections, keys and values as JSON. Section
# and key names and values are decoded from the settings library's escaping;
# a colour value becomes "#aarrggbb".
import configparser
import json
import re
import struct
import sys

SIMPLE = {'a': '\a', 'b': '\b', 'f': '\f', 'n': '\n', 'r': '\r', 't': '\t', 'v': '\v',
          '"': '"', "'": "'", '\\': '\\', '?': '?'}
HEX = '0123456789abcdefABCDEF'


def unescape_name(text):
    # %XX is one byte of Latin-1, %UXXXX one character; "\" stands for "/".
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c == '%' and text[i + 1:i + 2] == 'U':
            out.append(chr(int(text[i + 2:i + 6], 16)))
            i += 6
        elif c == '%':
            out.append(chr(int(text[i + 1:i + 3], 16)))
            i += 3
        elif c == '\\':
            out.append('/')
            i += 1
        else:
            out.append(c)
            i += 1
    return ''.join(out)


def unescape_value(text):
    text = text.strip()
    quoted = len(text) >= 2 and text[0] == '"' and text[-1] == '"'
    if quoted:
        text = text[1:-1]
    out, i = [], 0
    while i < len(text):
        c = text[i]
        if c != '\\':
            out.append(c)
            i += 1
            continue
        n = text[i + 1]
        if n == 'x':
            j = i + 2
            while j < len(text) and j < i + 6 and text[j] in HEX:
                j += 1
            out.append(chr(int(text[i + 2:j], 16)))
            i = j
        elif n in '01234567':
            j = i + 1
            while j < len(text) and j < i + 4 and text[j] in '01234567':
                j += 1
            out.append(chr(int(text[i + 1:j], 8)))
            i = j
        else:
            out.append(SIMPLE.get(n, n))
            i += 2
    return ''.join(out)


def decode_variant(value):
    m = re.fullmatch(r'@Variant\((.*)\)', value, re.S)
    if not m:
        return value
    data = m.group(1).encode('latin-1')
    type_id, = struct.unpack('>I', data[:4])
    if type_id != 67:  # QColor
        return 'variant of type %d' % type_id
    spec, a, r, g, b = struct.unpack('>bHHHH', data[4:13])
    return '#%02x%02x%02x%02x' % (a >> 8, r >> 8, g >> 8, b >> 8)


def main():
    parser = configparser.ConfigParser(interpolation=None, strict=False, delimiters=('=',))
    parser.optionxform = str
    with open(sys.argv[1], encoding='latin-1') as f:
        parser.read_file(f)
    result = {}
    for section in parser.sections():
        keys = {}
        for key, value in parser.items(section, raw=True):
            keys[unescape_name(key)] = decode_variant(unescape_value(value))
        result[unescape_name(section)] = keys
    json.dump(result, sys.stdout, ensure_ascii=True, sort_keys=True)


if __name__ == '__main__':
    main()
