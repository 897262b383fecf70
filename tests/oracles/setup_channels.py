#!/usr/bin/env python3
"""Reads a setup file with Python's own INI parser and prints, per channel
kind and for the digital buses, the count key and the numbers of the groups
present; per group its inner count and the numbers found in its numbered keys
(channel numbers of "Enabled<n>", line positions of "BusChIdx<n>" with their
ids), so that a test can check that counts and groups agree. A few chosen
values follow as "section/key=value" lines (arguments after the file name)."""
import configparser
import re
import sys

CHANNELS = [("NrAISet", "AISettings"), ("NrDISet", "DISettings"),
            ("NrAOSet", "AOSettings"), ("NrDOSet", "DOSettings")]

c = configparser.ConfigParser(interpolation=None, strict=False)
c.optionxform = str
c.read(sys.argv[1], encoding="utf-8")
top = c["General"] if c.has_section("General") else {}


def numbered(kind):
    return sorted(int(m.group(1)) for s in c.sections() for m in [re.fullmatch(kind + r"(\d+)", s)] if m)


def key_numbers(section, prefix):
    return sorted(int(m.group(1)) for k in c[section] for m in [re.fullmatch(prefix + r"(\d+)", k)] if m)


for count, kind in CHANNELS:
    groups = numbered(kind)
    print(f"{count}={top.get(count, '-')} groups={','.join(map(str, groups))}")
    for g in groups:
        s = f"{kind}{g}"
        print(f"{s} NrChannels={c.get(s, 'NrChannels', fallback='-')} "
              f"channels={','.join(map(str, key_numbers(s, 'Enabled')))}")
buses = numbered("DigitalBusSettings")
print(f"NrDigitalBusSet={top.get('NrDigitalBusSet', '-')} groups={','.join(map(str, buses))}")
for b in buses:
    s = f"DigitalBusSettings{b}"
    lines = key_numbers(s, "BusChIdx")
    print(f"{s} NrOfBusCh={c.get(s, 'NrOfBusCh', fallback='-')} lines={','.join(map(str, lines))} "
          f"ids={','.join(c.get(s, f'BusChIdx{n}') for n in lines)}")
for arg in sys.argv[2:]:
    section, key = arg.split("/", 1)
    print(f"{arg}={c.get(section, key, fallback='-')}")
