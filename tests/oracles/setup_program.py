#!/usr/bin/env python3
"""Reads a setup file with Python's own INI parser. Each argument after the
file name is a section name, printed as "section: key,key,..." with the keys
it holds in file order ("section: -" when absent), or "section/key", printed
with its value ("-" when absent); "sections" prints every section's name."""
import configparser
import sys

c = configparser.ConfigParser(interpolation=None, strict=False)
c.optionxform = str
c.read(sys.argv[1], encoding="utf-8")
for arg in sys.argv[2:]:
    if arg == "sections":
        print("sections: " + ",".join(c.sections()))
    elif "/" in arg:
        section, key = arg.split("/", 1)
        print(f"{arg}={c.get(section, key, fallback='-')}")
    elif c.has_section(arg):
        print(f"{arg}: " + ",".join(c[arg].keys()))
    else:
        print(f"{arg}: -")
