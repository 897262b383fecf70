#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Every help page the program opens ("NAME.html" in its sources) has a page
# source and a built page; every reference between pages leads to a page;
# the manual is a PDF that holds every page's title (read by pdftotext).
#   help_test.py SOURCE_ROOT HELP_BUILD_DIR
import os
import re
import subprocess
import sys

root, built = sys.argv[1], sys.argv[2]
failures = []
names = set()
for top, dirs, files in os.walk(root):
    dirs[:] = [d for d in dirs if not d.startswith(("build", ".")) and
               os.path.join(top, d) != os.path.join(root, "tests")]
    for f in files:
        if f.endswith((".cpp", ".h")):
            with open(os.path.join(top, f), encoding="utf-8", errors="replace") as fh:
                names.update(re.findall(r'"([a-z0-9_]+)\.html"', fh.read()))
sources = os.path.join(root, "resources", "help")
pages = {f[:-4] for f in os.listdir(sources) if f.endswith(".txt")}
if len(names) < 80:
    failures.append(f"only {len(names)} help names found in the sources")
for name in sorted(names - pages):
    failures.append(f"{name}.html is opened by the program but has no resources/help/{name}.txt")
titles = {}
for name in sorted(pages):
    with open(os.path.join(sources, name + ".txt"), encoding="utf-8") as fh:
        text = fh.read()
    titles[name] = text.splitlines()[0][2:].strip()
    for ref in re.findall(r"\[([a-z0-9_]+)\]", text):
        if ref not in pages:
            failures.append(f"{name}.txt refers to [{ref}], which has no page")
    if not os.path.isfile(os.path.join(built, name + ".html")):
        failures.append(f"{name}.html was not built")
manual = os.path.join(built, "quvex6_manual_english.pdf")
with open(manual, "rb") as fh:
    if fh.read(5) != b"%PDF-":
        failures.append("the manual is no PDF")
text = subprocess.run(["pdftotext", "-layout", manual, "-"], capture_output=True, check=True,
                      text=True).stdout
flat = " ".join(text.split())
for name, title in sorted(titles.items()):
    if " ".join(title.split()) not in flat:
        failures.append(f"the manual lacks the page {name} ({title})")
for f in failures:
    print("FAIL:", f)
print(f"{len(pages)} pages, {len(names)} help names in the program")
sys.exit(1 if failures else 0)
