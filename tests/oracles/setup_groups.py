#!/usr/bin/env python3
"""Reads a setup file with Python's own INI parser and prints, per numbered
family of the card and plug-in groups, its count key and the numbers of the
groups present, so that a test can check that both agree. A few chosen values
follow as "section/key=value" lines (arguments after the file name)."""
import configparser
import re
import sys

FAMILIES = [
    ("NrDevices", "DeviceSettings"),
    ("NrPlugIns", "PlugInSettings"),
    ("NrTimestampSet", "TimestampSettings"),
    ("NrChMaskSet", "ChMaskSettings"),
    ("NrClkSet", "ClkSettings"),
    ("NrTrigSet", "TrigSettings"),
    ("NrMemSet", "MemSettings"),
    ("NrPulseGenSet", "PulseGenSettings"),
]

c = configparser.ConfigParser(interpolation=None, strict=False)
c.optionxform = str
c.read(sys.argv[1], encoding="utf-8")
top = c["General"] if c.has_section("General") else {}
for count, kind in FAMILIES:
    numbers = sorted(int(m.group(1)) for s in c.sections() for m in [re.fullmatch(kind + r"(\d+)", s)] if m)
    print(f"{count}={top.get(count, '-')} groups={','.join(map(str, numbers))}")
print("ModeSettings=" + ("yes" if c.has_section("ModeSettings") else "no"))
for arg in sys.argv[2:]:
    section, key = arg.split("/", 1)
    print(f"{arg}={c.get(section, key, fallback='-')}")
