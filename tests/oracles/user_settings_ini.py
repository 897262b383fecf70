# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a user settings file as another program would, with Python's
configparser and the documented INI layout: options in "General", one
section per group, a nested group's keys as "Inner\\Key" in the outer
section, colours as the toolkit's variant of a colour (type 67, spec 1,
alpha, red, green, blue and a pad as 16-bit big-endian v * 257). Argument
after the folder: the file to write. Prints "OK"."""
import configparser
import struct
import sys


def colour(r, g, b):
    data = struct.pack('>IB5H', 67, 1, 0xffff, r * 257, g * 257, b * 257, 0)
    return '@Variant(' + ''.join('\\x%02x' % byte for byte in data) + ')'


ini = configparser.ConfigParser(interpolation=None)
ini.optionxform = str
ini['General'] = {
    'NrShortCuts': '1',
    'AskForTimestampAct': 'false',
    'PopupChNamesFadeOut': '4',
    'MdiTabBar': 'true',
    'MdiTabPosition': '1',
}
ini['ShortCut0'] = {'KeyID': str(0x01000034), 'KeyMod': str(0x04000000), 'KeyText': 'Ctrl+F5',
                    'Command': str(0x100000), 'CommandText': 'Displays - New analog display'}
ini['PrintSettings'] = {'ImageQuality': '70', 'Title': 'From Python', 'Grid': 'false'}
ini['ReportSettings'] = {'GridColor': colour(12, 34, 56), 'GridSize': '2.5'}
ini['ADispColors'] = {'NumberColorPalettes': '1', 'ColorPalette0\\BackgroundColor': colour(1, 2, 3),
                      'ColorPalette0\\CursorBColor': colour(200, 100, 50)}
ini['WinToolbar'] = {'NewAnalogDisplay': 'false'}
with open(sys.argv[2], 'w') as out:
    ini.write(out, space_around_delimiters=False)
print('OK')
