# SPDX-License-Identifier: GPL-3.0-or-later
"""A generated default report template read by xml.etree. Arguments after
the folder: the file, the paper name, the orientation, the display name,
a channel key and, in the order the table must list them, its property
names. Checks the paper, one display element of that name, and a table
whose rows name the properties in that order with the cells KEY.PROPERTY."""
import sys
import xml.etree.ElementTree as ET


def fail(text):
    print(text)
    sys.exit(1)


path, paper, orientation, display, key = sys.argv[2:7]
properties = sys.argv[7:]
root = ET.parse(path).getroot()
if root.findtext('paper/size') != paper:
    fail('paper %r' % root.findtext('paper/size'))
if root.findtext('paper/orientation') != orientation:
    fail('orientation %r' % root.findtext('paper/orientation'))
names = [(d.text or '').strip() for d in root.iter('display')]
if names != [display]:
    fail('displays %r' % names)
rows = []
for tr in root.iter('tr'):
    cells = [''.join(td.itertext()).strip() for td in tr if td.tag in ('td', 'th')]
    if cells and cells[0] in properties:
        rows.append(cells)
if [r[0] for r in rows] != properties:
    fail('rows %r' % [r[0] for r in rows])
for r in rows:
    if key + '.' + r[0] not in r[1:]:
        fail('row %r lacks %s.%s' % (r, key, r[0]))
print('OK')
