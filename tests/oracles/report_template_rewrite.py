#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes a report template file as another program would: reads
<folder>/ours.xml with Python's own XML parser and writes <folder>/theirs.xml
with xml.etree, the attributes of the template's own elements in reverse
order, every element on a line of its own indented by tabs, and blanks
around the values of value elements and of positions, sizes and lengths.
The HTML below a "text" element keeps its attributes in their order (the
reader keeps them as written). Prints "OK". Standard library only."""
import os
import sys
import xml.etree.ElementTree as ET

TEMPLATE = {"report", "metadata", "title", "creator", "paper", "size", "orientation", "margin", "left", "right",
            "top", "bottom", "header", "footer", "page", "display", "text", "image", "hr", "vr"}
VALUES = {"title", "creator", "size", "orientation", "left", "right", "top", "bottom", "display", "image"}
PADDED = {"pos", "size", "length"}


def rewrite(element):
    if element.tag not in TEMPLATE:
        return
    items = list(element.attrib.items())
    element.attrib.clear()
    for name, value in reversed(items):
        element.set(name, " %s " % value.replace(",", " , ").replace("x", " x ") if name in PADDED else value)
    if element.tag in VALUES and element.text:
        element.text = "\n\t  %s \n" % element.text
    if element.tag == "text":
        return
    for child in element:
        rewrite(child)


def main():
    folder = sys.argv[1]
    tree = ET.parse(os.path.join(folder, "ours.xml"))
    ET.indent(tree, space="\t")
    rewrite(tree.getroot())
    tree.write(os.path.join(folder, "theirs.xml"), encoding="UTF-8", xml_declaration=True)
    print("OK")


main()
