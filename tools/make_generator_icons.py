#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the waveform pictures of the easy generator's pages (32 x 32 RGBA
PNG files, the size of an icon-mode list's entries): sine, rectangle,
triangle, sawtooth, sinc and constant level, each as two periods of a
trace over a faint zero line, into resources/images/, and writes
resources/qvx_generatoricons.qrc listing them.

Uses the canvas and PNG writer of make_action_icons.py. Run it again after
changing a picture; the PNG files and the .qrc are committed.
"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_action_icons import Canvas, BLUE, LGREY, WHITE, GREY, write_resources  # noqa: E402

SIZE = 32
TOP, BOTTOM = 6, 25          # the trace's high and low rows
LEFT, RIGHT = 3, 28          # the trace's first and last columns


def trace(shape):
    """shape(t) gives the level (-1 .. 1) at t in [0, 1) of two periods;
    the samples are joined by lines so that steps show as edges."""
    c = Canvas(SIZE, SIZE)
    c.fill(1, 1, SIZE - 2, SIZE - 2, WHITE)
    c.frame(0, 0, SIZE - 1, SIZE - 1, GREY)
    mid = (TOP + BOTTOM) // 2
    for x in range(LEFT, RIGHT + 1, 2):
        c.dot(x, mid, LGREY)
    prev = None
    for x in range(LEFT, RIGHT + 1):
        t = (x - LEFT) / (RIGHT - LEFT + 1)
        v = max(-1.0, min(1.0, shape(t)))
        y = int(round(mid - v * (mid - TOP)))
        if prev is not None:
            c.line(prev[0], prev[1], x, y, BLUE)
        prev = (x, y)
    return c


def sine(t):
    return math.sin(2 * math.pi * 2 * t)


def rect(t):
    return 1.0 if (2 * t) % 1.0 < 0.5 else -1.0


def triangle(t):
    p = (2 * t) % 1.0
    return 4 * p - 1 if p < 0.5 else 3 - 4 * p


def sawtooth(t):
    return 2 * ((2 * t) % 1.0) - 1


def sinc(t):
    x = (t - 0.5) * 6 * math.pi
    return 1.0 if x == 0 else 0.25 + 0.9 * math.sin(x) / x


def level(_t):
    return 0.5


def draw_all():
    return {
        'generatorsine': trace(sine),
        'generatorrect': trace(rect),
        'generatortriangle': trace(triangle),
        'generatorsawtooth': trace(sawtooth),
        'generatorsinc': trace(sinc),
        'generatorlevel': trace(level),
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    icons = draw_all()
    write_resources(root, 'qvx_generatoricons.qrc', sorted(icons.items()))
    print('%d generator pictures written' % len(icons), file=sys.stderr)


if __name__ == '__main__':
    main()
