#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program's own start-up pictures: the logo icon (also as the
desktop icon theme's PNG files, and large for the information dialog), the welcome dialog's logo frame, the two
dock separator grips, the card-status button, the channel description
note and the timestamped-segment clock. Pure Python (zlib and
struct),
so the pictures can be made again on any machine:

    python3 resources/make_pictures.py
"""
import math
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def png_bytes(width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples."""
    raw = b"".join(b"\x00" + b"".join(struct.pack("BBBB", *p) for p in row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")


def ico_bytes(images):
    """images: list of (size, pixels); classic 32-bit DIB entries with an AND mask."""
    entries = []
    blobs = []
    offset = 6 + 16 * len(images)
    for size, pixels in images:
        dib = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
        for row in reversed(pixels):
            dib += b"".join(struct.pack("BBBB", b, g, r, a) for (r, g, b, a) in row)
        mask_row = ((size + 31) // 32) * 4
        dib += b"\x00" * (mask_row * size)
        entries.append(struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(dib), offset))
        blobs.append(dib)
        offset += len(dib)
    return struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs)


def render(width, height, shade, samples=4):
    """Supersampled drawing: shade(x, y) gives (r, g, b, a) for a point in
    0..1 coordinates, or None for transparent."""
    rows = []
    for j in range(height):
        row = []
        for i in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for sj in range(samples):
                for si in range(samples):
                    x = (i + (si + 0.5) / samples) / width
                    y = (j + (sj + 0.5) / samples) / height
                    c = shade(x, y)
                    if c is None:
                        continue
                    a = c[3] / 255.0
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if acc[3] > 0:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha * 255)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def logo(x, y):
    # A rounded teal tile with a bright damped wave across it.
    cx, cy, half, radius = 0.5, 0.5, 0.47, 0.14
    dx = max(abs(x - cx) - (half - radius), 0.0)
    dy = max(abs(y - cy) - (half - radius), 0.0)
    if dx * dx + dy * dy > radius * radius:
        return None
    wave = 0.5 - 0.3 * math.exp(-1.6 * x) * math.sin(2 * math.pi * 2.2 * (x - 0.1)) * 1.6
    if abs(y - wave) < 0.06 and 0.1 < x < 0.9:
        return (255, 196, 64, 255)
    top = (22, 120, 130)
    bottom = (10, 60, 90)
    return tuple(round(top[k] + (bottom[k] - top[k]) * y) for k in range(3)) + (255,)


def logo_frame(width, height):
    """The tall picture beside the welcome dialog's lists: the logo tile on a
    dark panel, above a sine and a square trace running downwards."""

    tile = 96.0

    def shade(x, y):
        px, py = x * width, y * height
        # The logo tile near the top, drawn by the icon's own shading.
        left, top = (width - tile) / 2, 26.0
        if left <= px < left + tile and top <= py < top + tile:
            c = logo((px - left) / tile, (py - top) / tile)
            if c is not None:
                return c
        # Faint grid under the traces.
        if py > 150 and (abs((px % 20) - 10) < 0.5 or abs(((py - 150) % 20) - 10) < 0.5):
            return (44, 74, 90, 255)
        if 160 < py < height - 14:
            t = (py - 160) / (height - 174)
            sine = width * (0.68 + 0.2 * math.exp(-1.4 * t) * math.sin(2 * math.pi * 2.5 * t))
            if abs(px - sine) < 1.6:
                return (64, 150, 210, 255)
            low, high = width * 0.14, width * 0.36
            square = low if int(t * 6) % 2 == 0 else high
            step = abs((t * 6) - round(t * 6)) * (height - 174) / 6
            if abs(px - square) < 1.2 or (step < 1.2 and 0.02 < t < 0.98 and low <= px <= high):
                return (232, 146, 40, 255)
        k = y
        top_c, bottom_c = (30, 58, 72), (14, 34, 46)
        return tuple(round(top_c[i] + (bottom_c[i] - top_c[i]) * k) for i in range(3)) + (255,)

    return shade


def grip(horizontal):
    def shade(x, y):
        u, v = (x, y) if horizontal else (y, x)
        for centre in (0.2, 0.5, 0.8):
            if (u - centre) ** 2 * 9 + (v - 0.5) ** 2 < 0.16:
                return (120, 120, 120, 255)
        return None

    return shade


def card_status(x, y):
    # A small card outline with three level bars.
    if 0.08 < x < 0.92 and 0.18 < y < 0.82:
        edge = x < 0.15 or x > 0.85 or y < 0.25 or y > 0.75
        if edge:
            return (40, 70, 110, 255)
        for left, level in ((0.25, 0.55), (0.43, 0.38), (0.61, 0.62)):
            if left < x < left + 0.12 and y > level and y < 0.72:
                return (60, 170, 80, 255)
        return (225, 235, 245, 255)
    if 0.2 < x < 0.8 and 0.82 <= y < 0.92 and int(x * 20) % 3 != 0:
        return (200, 160, 40, 255)
    return None


def note(x, y):
    # A sheet of paper with a folded corner and three lines of writing.
    if 0.18 < x < 0.82 and 0.08 < y < 0.92:
        if x + (0.92 - y) > 1.52:
            return None
        if x < 0.23 or x > 0.77 or y < 0.13 or y > 0.87:
            return (110, 90, 30, 255)
        if x + (0.92 - y) > 1.44:
            return (200, 170, 70, 255)
        for top in (0.32, 0.5, 0.68):
            if top < y < top + 0.07 and 0.3 < x < 0.7:
                return (70, 70, 90, 255)
        return (255, 240, 150, 255)
    return None


def clock(x, y):
    # A clock face with its two hands at ten past ten: the timestamped segment.
    dx, dy = x - 0.5, y - 0.5
    r = math.hypot(dx, dy)
    if r > 0.46:
        return None
    if r > 0.38:
        return (40, 70, 110, 255)
    for angle, length in ((-math.pi / 2 + math.pi / 3, 0.3), (-math.pi / 2 - math.pi / 6 * 2, 0.22)):
        ux, uy = math.cos(angle), math.sin(angle)
        along = dx * ux + dy * uy
        across = abs(-dx * uy + dy * ux)
        if -0.02 < along < length and across < 0.045:
            return (30, 30, 40, 255)
    return (245, 245, 235, 255)


def write(path, data):
    with open(os.path.join(HERE, path), "wb") as out:
        out.write(data)


def main():
    write("icons/qvxlogo.ico", ico_bytes([(32, render(32, 32, logo)), (16, render(16, 16, logo))]))
    # The same logo for the desktop's icon theme, which takes PNG files.
    for size in (16, 32):
        write("icons/halvaro-Quvex6-%d.png" % size, png_bytes(size, size, render(size, size, logo)))
    # The program information dialog's logo.
    write("images/qvxlogo1.png", png_bytes(128, 128, render(128, 128, logo, samples=3)))
    # Fills the sunken 161 x 391 frame of the welcome dialog inside its border.
    write("images/logo_frame.png", png_bytes(159, 389, render(159, 389, logo_frame(159, 389), samples=3)))
    write("images/separator-horizontal.png", png_bytes(18, 6, render(18, 6, grip(True))))
    write("images/separator-vertical.png", png_bytes(6, 18, render(6, 18, grip(False))))
    write("images/detailedcardstatus.png", png_bytes(16, 16, render(16, 16, card_status)))
    write("images/note.png", png_bytes(16, 16, render(16, 16, note)))
    write("images/clock.png", png_bytes(16, 16, render(16, 16, clock)))


if __name__ == "__main__":
    main()
