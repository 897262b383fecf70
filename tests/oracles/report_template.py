#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads report template files with Python's own XML parser and checks them
against the template format: the declaration, the root and the order of its
children, the order of the elements within each area, every attribute name
in its place and every value's syntax, numbers in the general format with 6
significant digits as Python's own "%.6g" writes them. xmllint --noout must
accept every file too.

The folder (first argument) holds expect.json:
  {"files": [{"path": ..., "texts": [...], "values": [[path, what, value]]}]}
"texts", when given, lists the children of every "text" element of the file
in document order, written as <tag a="v">...</tag> with character data as a
JSON string (white space between elements is left out). A value row finds
the element by an ElementTree path; "what" is an attribute name, "#text"
for the character data, or "!name" for an attribute that must be absent.
Prints "OK" or the first finding. Standard library only."""
import json
import os
import re
import shutil
import subprocess
import sys
import xml.etree.ElementTree as ET

DECLARATION = b'<?xml version="1.0" encoding="UTF-8"?>\n'
NUMBER = r'-?[0-9]+(?:\.[0-9]+)?(?:e[+-][0-9]{2,})?'
PAPERS = {"a4", "b5", "letter", "legal", "executive", "a0", "a1", "a2", "a3", "a5", "a6", "a7", "a8", "a9",
          "b0", "b1", "b10", "b2", "b3", "b4", "b6", "b7", "b8", "b9", "c5e", "comm10e", "dle", "folio",
          "ledger", "tabloid"}
BOX = ["pos", "size", "border", "rotatecontent"]
DISPLAY = ["pos", "size", "border", "palette", "blackwhite", "cursors", "comments", "grid", "channelnames",
           "cursorvalues", "triggerlevels", "channelunits", "datalinewidth", "cursorlinewidth", "gridlinewidth",
           "commentlinewidth", "rotatecontent"]
LINE = ["pos", "length", "width", "style"]
RANK = {"display": 0, "text": 1, "image": 2, "hr": 3, "vr": 3}


class Finding(Exception):
    pass


def number(text, where):
    if not re.fullmatch(NUMBER, text) or "%.6g" % float(text) != text:
        raise Finding("%s: %r is not a number in the general format" % (where, text))


def check_value(name, text, where):
    where = "%s %s" % (where, name)
    if name == "pos":
        parts = text.split(",")
    elif name == "size":
        parts = text.split("x")
    elif name in ("length", "height"):
        parts = [text]
    elif name in ("blackwhite", "cursors", "comments", "grid", "channelnames", "cursorvalues", "triggerlevels",
                  "channelunits", "mirror"):
        if text not in ("true", "false"):
            raise Finding("%s: %r is not a boolean" % (where, text))
        return
    elif name == "style":
        if text not in ("solid", "dash", "dot"):
            raise Finding("%s: %r is not a pen style" % (where, text))
        return
    else:
        if not re.fullmatch(r"-?[0-9]+", text):
            raise Finding("%s: %r is not an integer" % (where, text))
        return
    if name in ("pos", "size") and len(parts) != 2:
        raise Finding("%s: %r is not two numbers" % (where, text))
    for part in parts:
        number(part, where)


def check_attributes(element, names, where):
    got = list(element.attrib.keys())
    if got != names:
        raise Finding("%s: attributes %s, expected %s" % (where, got, names))
    for name in names:
        check_value(name, element.attrib[name], where)


def children(element, where):
    return [child.tag for child in element]


def canonical(element):
    out = []
    if element.text and element.text.strip():
        out.append(json.dumps(element.text, ensure_ascii=False))
    for child in element:
        attributes = "".join(' %s="%s"' % item for item in child.attrib.items())
        out.append("<%s%s>%s</%s>" % (child.tag, attributes, canonical(child), child.tag))
        if child.tail and child.tail.strip():
            out.append(json.dumps(child.tail, ensure_ascii=False))
    return "".join(out)


def check_area(area, where, texts):
    last = -1
    for i, element in enumerate(area):
        at = "%s/%s[%d]" % (where, element.tag, i + 1)
        if element.tag not in RANK or (element.tag == "display" and area.tag != "page"):
            raise Finding("%s: no such element in <%s>" % (at, area.tag))
        if RANK[element.tag] < last:
            raise Finding("%s: out of order (displays, texts, images, lines)" % at)
        last = RANK[element.tag]
        if element.tag == "display":
            check_attributes(element, DISPLAY, at)
        elif element.tag in ("text", "image"):
            names = BOX if "size" in element.attrib else [n for n in BOX if n != "size"]
            check_attributes(element, names, at)
        else:
            check_attributes(element, LINE, at)
        if element.tag in ("display", "image"):
            if len(element) or not element.text:
                raise Finding("%s: expected character data only" % at)
        elif element.tag in ("hr", "vr"):
            if len(element) or element.text:
                raise Finding("%s: expected an empty element" % at)
        else:
            texts.append((at, canonical(element)))


def check_file(entry):
    path = entry["path"]
    with open(path, "rb") as f:
        raw = f.read()
    if not raw.startswith(DECLARATION):
        raise Finding("%s: does not start with the UTF-8 declaration" % path)
    root = ET.fromstring(raw)
    if root.tag != "report" or root.attrib:
        raise Finding("%s: root <%s %s>" % (path, root.tag, root.attrib))
    tags = children(root, path)
    pages = len(tags) - 5
    if tags[:5] != ["metadata", "paper", "margin", "header", "footer"] or tags[5:] != ["page"] * pages:
        raise Finding("%s: root children %s" % (path, tags))
    metadata, paper, margin, header, footer = root[:5]
    if children(metadata, path) != ["title", "creator"] or metadata.attrib:
        raise Finding("%s: metadata %s" % (path, children(metadata, path)))
    if children(paper, path) != ["size", "orientation"] or paper.attrib:
        raise Finding("%s: paper %s" % (path, children(paper, path)))
    size = paper[0].text or ""
    if size not in PAPERS:
        check_value("size", size, path + " paper")
    if paper[1].text not in ("portrait", "landscape"):
        raise Finding("%s: orientation %r" % (path, paper[1].text))
    check_attributes(margin, ["mirror"], path + " margin")
    if children(margin, path) != ["left", "right", "top", "bottom"]:
        raise Finding("%s: margin %s" % (path, children(margin, path)))
    for side in margin:
        number(side.text or "", "%s margin %s" % (path, side.tag))
    texts = []
    for area in [header, footer] + list(root[5:]):
        where = "%s %s" % (path, area.tag)
        check_attributes(area, [] if area.tag == "page" else ["height", "mirror"], where)
        check_area(area, where, texts)
    if entry.get("texts") is not None:
        expected = entry["texts"]
        if len(texts) != len(expected):
            raise Finding("%s: %d text elements, expected %d" % (path, len(texts), len(expected)))
        for (at, got), want in zip(texts, expected):
            if got != want:
                raise Finding("%s: %s expected %s" % (at, got, want))
    for where, what, want in entry.get("values", []):
        element = root.find(where)
        if element is None:
            raise Finding("%s: no element %s" % (path, where))
        if what == "#text":
            got = element.text or ""
        elif what.startswith("!"):
            if what[1:] in element.attrib:
                raise Finding("%s: %s has %s" % (path, where, what[1:]))
            continue
        else:
            got = element.attrib.get(what)
        if got != want:
            raise Finding("%s: %s %s is %r, expected %r" % (path, where, what, got, want))


def main():
    with open(os.path.join(sys.argv[1], "expect.json"), encoding="utf-8") as f:
        files = json.load(f)["files"]
    xmllint = shutil.which("xmllint")
    if not xmllint:
        print("xmllint is missing (install libxml2-utils)")
        sys.exit(2)
    lint = subprocess.run([xmllint, "--noout"] + [entry["path"] for entry in files], capture_output=True,
                          text=True)
    if lint.returncode != 0:
        print("xmllint: " + (lint.stderr or lint.stdout).strip())
        sys.exit(1)
    try:
        for entry in files:
            check_file(entry)
    except (Finding, ET.ParseError) as finding:
        print(finding)
        sys.exit(1)
    print("OK")


main()
