# SPDX-License-Identifier: GPL-3.0-or-later
"""A PDF report checked from outside with poppler's tools (pdfinfo, pdftotext,
pdffonts, pdftoppm). The folder holds "expect.json"; every key it has is a
check:
  pdf               the file
  pages             page count (pdfinfo)
  page_size         [width, height, tolerance] in points (pdfinfo)
  title, creator    the document's properties (pdfinfo)
  page_texts        per page, texts its "pdftotext -layout" or its word
                    list of "pdftotext -bbox" holds (blanks compared as one)
  only_on_its_page  text i stands on page i + 1 only
  absent            texts no page holds
  fonts_embedded    every font of pdffonts is embedded
  raster            pages drawn by "pdftoppm -r dpi" as PPM: "size" of each,
                    "trace" {page, rect [x0, y0, x1, y1] in pixels, rgb,
                    tolerance, share}: the share of the rectangle's columns
                    holding a pixel of that colour; "elements": per page the
                    rectangles outside which every pixel is white
  bbox_x            [{word, dx, tolerance}]: the left edge of the word's first
                    occurrence on each page, less page 1's (pdftotext -bbox)
  words_inside      {page, words, rect}: each word's box lies in rect (points)
  images_present    ["WxH", ...]: "pdfimages -list" lists an image of each
                    size (its own pixels, masks not counted)
  images_absent     ["WxH", ...]: it lists none of these sizes
Prints OK or the first failure; a missing tool fails with its name."""
import glob
import html
import json
import os
import re
import shutil
import subprocess
import sys


def fail(message):
    print(message)
    sys.exit(1)


def tool(name):
    path = shutil.which(name)
    if not path:
        print("%s is missing: install poppler-utils" % name)
        sys.exit(2)
    return path


def run(arguments):
    result = subprocess.run(arguments, stdout=subprocess.PIPE, stderr=subprocess.PIPE, timeout=300)
    if result.returncode != 0:
        fail("%s failed (%d): %s" % (" ".join(arguments), result.returncode,
                                     result.stderr.decode("utf-8", "replace").strip()))
    return result.stdout.decode("utf-8", "replace")


def squeeze(text):
    return re.sub(r"\s+", " ", text)


def info(pdf):
    fields = {}
    for line in run([tool("pdfinfo"), pdf]).splitlines():
        key, _, value = line.partition(":")
        fields[key.strip()] = value.strip()
    return fields


def page_text(pdf, page, boxes):
    """The page as "pdftotext -layout" sets it, followed by its words as
    "pdftotext -bbox" finds them: the layout's character grid drops a gap
    narrower than a character cell ("1 / 3" becomes "1/3"), the word list
    keeps the words apart."""
    layout = run([tool("pdftotext"), "-layout", "-f", str(page), "-l", str(page), pdf, "-"])
    return layout + "\n" + " ".join(w[0] for w in boxes[page - 1])


def words(pdf):
    """Per page the list of (word, xMin, yMin, xMax, yMax)."""
    out = run([tool("pdftotext"), "-bbox", pdf, "-"])
    pages = []
    for block in re.findall(r"<page [^>]*>(.*?)</page>", out, re.S):
        found = []
        for x0, y0, x1, y1, word in re.findall(
                r'<word xMin="([-\d.]+)" yMin="([-\d.]+)" xMax="([-\d.]+)" yMax="([-\d.]+)">(.*?)</word>', block):
            found.append((html.unescape(word), float(x0), float(y0), float(x1), float(y1)))
        pages.append(found)
    return pages


def read_ppm(path):
    with open(path, "rb") as file:
        data = file.read()
    # P6, width, height, maximum, then the bytes; comments are not written.
    parts = re.match(rb"P6\s+(\d+)\s+(\d+)\s+(\d+)\s", data)
    if not parts or int(parts.group(3)) != 255:
        fail("%s is no 8-bit PPM picture" % path)
    width, height = int(parts.group(1)), int(parts.group(2))
    pixels = data[parts.end():]
    if len(pixels) < width * height * 3:
        fail("%s is cut short" % path)
    return width, height, pixels


def check_raster(pdf, wanted, folder):
    prefix = os.path.join(folder, "page")
    for old in glob.glob(prefix + "-*.ppm"):
        os.remove(old)
    run([tool("pdftoppm"), "-r", str(wanted["dpi"]), pdf, prefix])
    files = sorted(glob.glob(prefix + "-*.ppm"), key=lambda p: int(re.search(r"-(\d+)\.ppm$", p).group(1)))
    pictures = [read_ppm(path) for path in files]
    if "size" in wanted:
        for number, (width, height, _) in enumerate(pictures, 1):
            if [width, height] != wanted["size"]:
                fail("page %d is drawn %d x %d, expected %d x %d" % (number, width, height, *wanted["size"]))
    if "trace" in wanted:
        trace = wanted["trace"]
        width, height, pixels = pictures[trace["page"] - 1]
        x0, y0, x1, y1 = [int(round(v)) for v in trace["rect"]]
        red, green, blue = trace["rgb"]
        tolerance = trace["tolerance"]
        columns = 0
        for x in range(max(0, x0), min(width, x1)):
            for y in range(max(0, y0), min(height, y1)):
                i = (y * width + x) * 3
                if (abs(pixels[i] - red) <= tolerance and abs(pixels[i + 1] - green) <= tolerance
                        and abs(pixels[i + 2] - blue) <= tolerance):
                    columns += 1
                    break
        share = columns / max(1, x1 - x0)
        if share < trace["share"]:
            fail("the colour %s is in %.2f of the columns of %s on page %d, expected at least %.2f"
                 % (trace["rgb"], share, trace["rect"], trace["page"], trace["share"]))
    for number, rects in enumerate(wanted.get("elements", []), 1):
        width, height, pixels = pictures[number - 1]
        inside = bytearray(width * height)
        for x0, y0, x1, y1 in rects:
            for y in range(max(0, int(y0)), min(height, int(y1) + 1)):
                start = max(0, int(x0))
                end = min(width, int(x1) + 1)
                inside[y * width + start:y * width + end] = b"\x01" * max(0, end - start)
        for y in range(height):
            for x in range(width):
                if inside[y * width + x]:
                    continue
                i = (y * width + x) * 3
                if pixels[i:i + 3] != b"\xff\xff\xff":
                    fail("page %d: pixel (%d, %d) outside the elements is %s, not white"
                         % (number, x, y, tuple(pixels[i:i + 3])))


def main():
    folder = sys.argv[1]
    with open(os.path.join(folder, "expect.json"), encoding="utf-8") as file:
        expect = json.load(file)
    pdf = expect["pdf"]
    if not os.path.isfile(pdf):
        fail("%s does not exist" % pdf)
    fields = info(pdf)
    if "pages" in expect and int(fields.get("Pages", "-1")) != expect["pages"]:
        fail("%s pages, expected %d" % (fields.get("Pages"), expect["pages"]))
    if "page_size" in expect:
        width, height, tolerance = expect["page_size"]
        size = re.match(r"([\d.]+) x ([\d.]+) pts", fields.get("Page size", ""))
        if not size or abs(float(size.group(1)) - width) > tolerance or abs(float(size.group(2)) - height) > tolerance:
            fail("page size \"%s\", expected %g x %g pts" % (fields.get("Page size"), width, height))
    for key, field in (("title", "Title"), ("creator", "Creator")):
        if key in expect and fields.get(field) != expect[key]:
            fail("%s \"%s\", expected \"%s\"" % (field, fields.get(field), expect[key]))

    count = int(fields.get("Pages", "0"))
    boxes = words(pdf)
    texts = [squeeze(page_text(pdf, page, boxes)) for page in range(1, min(count, len(boxes)) + 1)]
    for number, wanted in enumerate(expect.get("page_texts", []), 1):
        if number > len(texts):
            fail("no page %d" % number)
        for text in wanted:
            if squeeze(text) not in texts[number - 1]:
                fail("page %d does not hold \"%s\": %s" % (number, text, texts[number - 1].strip()))
    for number, text in enumerate(expect.get("only_on_its_page", []), 1):
        pages = [i + 1 for i, page in enumerate(texts) if squeeze(text) in page]
        if pages != [number]:
            fail("\"%s\" stands on pages %s, expected on page %d only" % (text, pages, number))
    for text in expect.get("absent", []):
        for number, page in enumerate(texts, 1):
            if text in page:
                fail("page %d holds \"%s\": %s" % (number, text, page.strip()))

    if expect.get("fonts_embedded"):
        lines = run([tool("pdffonts"), pdf]).splitlines()
        header = next((i for i, line in enumerate(lines) if line.startswith("----")), None)
        if header is None or header + 1 >= len(lines):
            fail("pdffonts lists no font")
        columns = lines[header - 1]
        emb = columns.index("emb")
        for line in lines[header + 1:]:
            if line[emb:emb + 3] != "yes":
                fail("a font is not embedded: %s" % line)

    if "raster" in expect:
        check_raster(pdf, expect["raster"], folder)

    if "images_present" in expect or "images_absent" in expect:
        sizes = []
        for line in run([tool("pdfimages"), "-list", pdf]).splitlines()[2:]:
            columns = line.split()
            if len(columns) > 4 and columns[2] == "image":
                sizes.append("%sx%s" % (columns[3], columns[4]))
        for size in expect.get("images_present", []):
            if size not in sizes:
                fail("no image of %s in the PDF: %s" % (size, sizes))
        for size in expect.get("images_absent", []):
            if size in sizes:
                fail("an image of %s in the PDF: %s" % (size, sizes))

    if "bbox_x" in expect or "words_inside" in expect:
        for check in expect.get("bbox_x", []):
            lefts = []
            for number, page in enumerate(boxes, 1):
                found = [w for w in page if w[0] == check["word"]]
                if not found:
                    fail("page %d has no word \"%s\"" % (number, check["word"]))
                lefts.append(found[0][1])
            for number, (left, dx) in enumerate(zip(lefts, check["dx"]), 1):
                if abs(left - lefts[0] - dx) > check["tolerance"]:
                    fail("\"%s\" stands at x %.2f on page %d, %.2f from page 1, expected %.2f"
                         % (check["word"], left, number, left - lefts[0], dx))
        if "words_inside" in expect:
            check = expect["words_inside"]
            x0, y0, x1, y1 = check["rect"]
            page = boxes[check["page"] - 1]
            for word in check["words"]:
                found = [w for w in page if w[0] == word]
                if not found:
                    fail("page %d has no word \"%s\"" % (check["page"], word))
                _, a, b, c, d = found[0]
                if a < x0 or b < y0 or c > x1 or d > y1:
                    fail("\"%s\" at (%.1f, %.1f, %.1f, %.1f) leaves (%.1f, %.1f, %.1f, %.1f)"
                         % (word, a, b, c, d, x0, y0, x1, y1))
    print("OK")


main()
