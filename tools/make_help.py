#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Builds the help pages and the PDF manual from one set of page sources.

    make_help.py SOURCE_DIR OUTPUT_DIR

SOURCE_DIR holds one NAME.txt per help page the program opens (NAME.html)
and "manual.order", the order of the pages in the manual (one name a line;
pages it does not list follow in the order of their names). A page source:

    # Title
    A paragraph, lines joined until a blank line.

    ## A section
    - Field name: what it does
    - A plain list item

Text may hold *emphasis* and references to other pages as [page name].
OUTPUT_DIR gets NAME.html for every source and quvex6_manual_english.pdf,
typeset by groff (-ms) from the same sources. Exits non-zero on a source it
cannot read, a reference to a page that has no source, or a manual groff does
not write. The same sources always give the same files: the manual's date is
SOURCE_DATE_EPOCH when the build sets it, else a fixed one.
"""
import html
import os
import re
import subprocess
import sys

MANUAL = "quvex6_manual_english.pdf"


def parse(path):
    """Returns (title, blocks): blocks are ("p", text), ("h", text) or ("ul", [(term, text)])."""
    with open(path, encoding="utf-8") as f:
        lines = f.read().splitlines()
    if not lines or not lines[0].startswith("# "):
        raise ValueError(f"{path}: the first line must be '# Title'")
    title = lines[0][2:].strip()
    blocks = []
    para = []
    items = None

    def flush():
        nonlocal para, items
        if para:
            blocks.append(("p", " ".join(para)))
            para = []
        if items is not None:
            blocks.append(("ul", items))
            items = None

    for n, line in enumerate(lines[1:], start=2):
        s = line.strip()
        if not s:
            flush()
        elif s.startswith("## "):
            flush()
            blocks.append(("h", s[3:].strip()))
        elif s.startswith("- "):
            if para:
                flush()
            if items is None:
                items = []
            body = s[2:]
            m = re.match(r"([^:]{1,60}):\s+(.*)$", body)
            items.append((m.group(1), m.group(2)) if m else ("", body))
        elif items is not None and line.startswith("  "):
            term, text = items[-1]
            items[-1] = (term, text + " " + s)
        elif s.startswith("#"):
            raise ValueError(f"{path}:{n}: only '# ' and '## ' headings are known")
        else:
            if items is not None:
                flush()
            para.append(s)
    flush()
    return title, blocks


def html_inline(text, titles):
    out = html.escape(text, quote=False)
    out = re.sub(r"\*([^*]+)\*", r"<em>\1</em>", out)

    def link(m):
        name = m.group(1)
        if name in titles:
            return f'<a href="{name}.html">{html.escape(titles[name])}</a>'
        return m.group(0)

    return re.sub(r"\[([a-z0-9_]+)\]", link, out)


def write_html(name, title, blocks, titles, out_dir):
    body = []
    for kind, value in blocks:
        if kind == "p":
            body.append(f"<p>{html_inline(value, titles)}</p>")
        elif kind == "h":
            body.append(f"<h2>{html.escape(value)}</h2>")
        else:
            body.append("<ul>")
            for term, text in value:
                if term:
                    body.append(f"<li><b>{html.escape(term)}</b>: {html_inline(text, titles)}</li>")
                else:
                    body.append(f"<li>{html_inline(text, titles)}</li>")
            body.append("</ul>")
    back = "" if name == "index" else '<p class="nav"><a href="index.html">Contents</a></p>\n'
    page = (
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        f"<title>{html.escape(title)} - Quvex6 help</title>\n"
        "<style>body{font-family:sans-serif;max-width:46em;margin:1em auto;padding:0 1em;line-height:1.4}"
        "h1{font-size:1.5em}h2{font-size:1.15em;margin-top:1.4em}.nav{font-size:.9em}</style>\n"
        f"</head>\n<body>\n{back}<h1>{html.escape(title)}</h1>\n" + "\n".join(body) + "\n</body>\n</html>\n"
    )
    tmp = os.path.join(out_dir, name + ".html.tmp")
    with open(tmp, "w", encoding="utf-8") as f:
        f.write(page)
    os.replace(tmp, os.path.join(out_dir, name + ".html"))


def roff_text(text, titles):
    # A reference reads as the italic title of its section (the table of
    # contents gives its page); marked after escaping so that the font
    # escapes survive.
    refs = []

    def keep(m):
        refs.append(titles.get(m.group(1), m.group(0)).replace("\\", "\\e"))
        return f"\x00{len(refs) - 1}\x00"

    text = re.sub(r"\[([a-z0-9_]+)\]", keep, text)
    text = text.replace("\\", "\\e")
    text = re.sub(r"\*([^*]+)\*", r"\\fI\1\\fP", text)
    text = re.sub("\x00([0-9]+)\x00", lambda m: "\\fI" + refs[int(m.group(1))] + "\\fP", text)
    # A line that starts with a dot or an apostrophe would be a request.
    if text[:1] in ".'":
        text = "\\&" + text
    return text


def write_manual(order, pages, titles, out_dir):
    roff = [".nr PS 10", ".nr VS 12", ".nr HM 2c", ".nr FM 2c", ".nr PO 2.5c", ".nr LL 16c",
            ".ds CH", ".ds CF %", ".TL", "Quvex6 manual", ".AU", "English edition", ".LP",
            "This manual gathers the program's help pages, one section each, in the order "
            "of the program's own road: start, main window, cards and acquisition, channels, "
            "displays, calculations, projects and files, and reports. The table of contents "
            "is at the end.", ""]
    for number, name in enumerate(order, start=1):
        title, blocks = pages[name]
        roff += [".NH 1", f"{roff_text(title, titles)}", ".XS", f"{number}. {roff_text(title, titles)}", ".XE"]
        for kind, value in blocks:
            if kind == "p":
                roff += [".PP", roff_text(value, titles)]
            elif kind == "h":
                roff += [".SH 2", roff_text(value, titles)]
            elif all(not term and re.fullmatch(r"\[[a-z0-9_]+\]", text) for term, text in value):
                # A list of page references (the contents page) reads as one
                # line in the manual, which has its own table of contents.
                roff += [".LP", roff_text(", ".join(text for _, text in value), titles) + "."]
            else:
                for term, text in value:
                    roff += [".IP \\(bu 2"]
                    roff += [(f"\\fB{roff_text(term, titles)}\\fP: " if term else "") + roff_text(text, titles)]
                roff += [".LP"]
    roff += [".TC"]
    source = "\n".join(roff) + "\n"
    target = os.path.join(out_dir, MANUAL)
    tmp = target + ".tmp"
    with open(tmp, "wb") as f:
        # gropdf stamps the PDF with the time of the run unless told a date
        # (and takes "0" for none).
        env = dict(os.environ)
        if not env.get("SOURCE_DATE_EPOCH", "0").strip("0"):
            env["SOURCE_DATE_EPOCH"] = "1"
        done = subprocess.run(["groff", "-ms", "-Tpdf", "-k", "-dpaper=a4", "-P-pa4"],
                              input=source.encode("utf-8"), stdout=f, stderr=subprocess.PIPE, env=env)
    if done.returncode != 0 or os.path.getsize(tmp) == 0:
        os.remove(tmp)
        sys.stderr.write(done.stderr.decode("utf-8", "replace"))
        raise RuntimeError(f"groff did not write {target}")
    os.replace(tmp, target)


def block_texts(blocks):
    for kind, value in blocks:
        if kind == "ul":
            for term, text in value:
                yield text
        elif kind == "p":
            yield value


def unknown_references(pages, titles):
    """Returns (page, reference) for every [reference] that names no page, in page order."""
    broken = []
    for name in sorted(pages):
        for text in block_texts(pages[name][1]):
            for ref in re.findall(r"\[([a-z0-9_]+)\]", text):
                if ref not in titles and (name, ref) not in broken:
                    broken.append((name, ref))
    return broken


def main(argv):
    if len(argv) != 3:
        sys.stderr.write("usage: make_help.py SOURCE_DIR OUTPUT_DIR\n")
        return 2
    src, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    names = sorted(f[:-4] for f in os.listdir(src) if f.endswith(".txt"))
    pages = {}
    try:
        for name in names:
            pages[name] = parse(os.path.join(src, name + ".txt"))
    except (OSError, ValueError) as e:
        sys.stderr.write(f"make_help.py: {e}\n")
        return 1
    titles = {name: pages[name][0] for name in names}
    broken = unknown_references(pages, titles)
    if broken:
        for name, ref in broken:
            sys.stderr.write(f"make_help.py: {name}.txt refers to [{ref}], which has no page\n")
        return 1
    order = []
    order_file = os.path.join(src, "manual.order")
    if os.path.exists(order_file):
        with open(order_file, encoding="utf-8") as f:
            for line in f:
                name = line.strip()
                if name and not name.startswith("#"):
                    if name not in pages:
                        sys.stderr.write(f"make_help.py: manual.order names {name}, which has no page\n")
                        return 1
                    if name not in order:
                        order.append(name)
    order += [n for n in names if n not in order]
    for name in names:
        write_html(name, *pages[name], titles, out)
    try:
        write_manual(order, pages, titles, out)
    except (OSError, RuntimeError) as e:
        sys.stderr.write(f"make_help.py: {e}\n")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
