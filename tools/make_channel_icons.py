#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the row pictures of the channel trees (24 x 24 RGBA PNG files) into
resources/images/ and writes resources/qvx_channelicons.qrc listing them.

Uses the canvas and PNG writer of make_action_icons.py. Run it again after
changing a picture; the PNG files and the .qrc are committed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_action_icons import (Canvas, BLUE, LBLUE, GREEN, ORANGE, RED, GREY,  # noqa: E402
                               LGREY, WHITE, BLACK, YELLOW, PURPLE, TRACE, row_pane, write_resources)

DGREEN = (30, 110, 50, 255)
CLEAR = (0, 0, 0, 0)


def sine(c, color, y0=11, amp=5, x0=3, x1=20):
    import math
    prev = None
    for x in range(x0, x1 + 1):
        y = int(round(y0 - amp * math.sin((x - x0) * 2 * math.pi / (x1 - x0))))
        if prev is not None:
            c.line(prev[0], prev[1], x, y, color)
        prev = (x, y)


def square(c, color, y_hi=6, y_lo=16, x0=2, x1=21):
    pts = [(x0, y_lo), (x0 + 4, y_lo), (x0 + 4, y_hi), (x0 + 9, y_hi), (x0 + 9, y_lo),
           (x0 + 14, y_lo), (x0 + 14, y_hi), (x1, y_hi)]
    for (a, b), (p, q) in zip(pts, pts[1:]):
        c.line(a, b, p, q, color, 2)


def channel(state):
    """Card channel: a round plug, green when enabled, grey when disabled;
    the alternate pictures carry a white centre."""
    c = Canvas()
    on = state in (1, 3)
    body = GREEN if on else LGREY
    c.circle(11.5, 11.5, 9.5, body, filled=True)
    c.circle(11.5, 11.5, 9.5, DGREEN if on else GREY)
    if state in (3, 4):
        c.circle(11.5, 11.5, 4, WHITE, filled=True)
    else:
        c.fill(9, 6, 10, 17, WHITE)
        c.fill(13, 6, 14, 17, WHITE)
    return c


def reference_mark(c):
    """The orange R corner of a reference channel."""
    c.fill(14, 13, 22, 21, ORANGE)
    c.text('R', 17, 15, WHITE)


def analog(ref=False):
    c = row_pane()
    sine(c, BLUE)
    if ref:
        reference_mark(c)
    return c


def digital(ref=False):
    c = row_pane()
    square(c, GREEN)
    if ref:
        reference_mark(c)
    return c


def bars(c, color):
    for i, h in enumerate((4, 9, 14, 9, 5)):
        x = 4 + i * 3
        c.fill(x, 19 - h, x + 1, 19, color)


def folder_ground():
    """A yellow folder, the ground of a group node's picture."""
    c = Canvas()
    c.fill(1, 5, 8, 7, YELLOW)
    c.fill(1, 7, 22, 21, YELLOW)
    c.frame(1, 7, 22, 21, GREY)
    return c


def node_pane():
    """A folder with a white pane for the curve of a group node."""
    c = folder_ground()
    c.fill(3, 9, 20, 20, WHITE)
    return c


def fft(node=False):
    c = node_pane() if node else row_pane()
    for x, h in ((4, 3), (7, 10), (10, 4), (13, 2), (16, 6), (19, 2)):
        c.line(x, 19, x, 19 - h, PURPLE, 2)
    return c


def histogram(node=False):
    c = node_pane() if node else row_pane()
    bars(c, ORANGE)
    return c


def node(kind):
    c = node_pane()
    if kind == 'analog':
        sine(c, BLUE, y0=14, amp=4, x0=4, x1=19)
    else:
        pts = [(4, 18), (7, 18), (7, 11), (11, 11), (11, 18), (15, 18), (15, 11), (19, 11)]
        for (a, b), (p, q) in zip(pts, pts[1:]):
            c.line(a, b, p, q, GREEN)
    return c


def group(kind):
    """Top-level groups: a connector block with a sine or a square wave."""
    c = Canvas()
    c.fill(1, 2, 22, 21, LBLUE if kind == 'analog' else (150, 210, 150, 255))
    c.frame(1, 2, 22, 21, BLUE if kind == 'analog' else DGREEN)
    if kind == 'analog':
        sine(c, BLACK)
    else:
        square(c, BLACK)
    return c


def bus():
    c = Canvas()
    for i in range(4):
        y = 4 + i * 4
        c.line(2, y, 12, y, GREEN, 1)
        c.line(12, y, 15, 11, GREEN, 1)
    c.fill(15, 9, 22, 13, DGREEN)
    return c


def document(tint, mark=None):
    c = Canvas()
    c.fill(4, 1, 19, 22, WHITE)
    c.frame(4, 1, 19, 22, GREY)
    c.fill(15, 1, 19, 5, CLEAR)
    c.line(15, 1, 19, 5, GREY)
    c.line(15, 1, 15, 5, GREY)
    c.line(15, 5, 19, 5, GREY)
    for y in (8, 11, 14, 17):
        c.line(7, y, 16, y, tint)
    if mark == 'split':
        c.line(2, 12, 21, 12, RED, 2)
    return c


def files_group():
    c = folder_ground()
    c.fill(6, 10, 17, 19, WHITE)
    c.frame(6, 10, 17, 19, GREY)
    sine(c, BLUE, y0=15, amp=3, x0=7, x1=16)
    return c


def readonly():
    """A small padlock."""
    c = Canvas()
    c.frame(7, 3, 16, 11, GREY)
    c.frame(8, 4, 15, 11, GREY)
    c.fill(5, 11, 18, 21, YELLOW)
    c.frame(5, 11, 18, 21, GREY)
    c.fill(11, 14, 12, 18, BLACK)
    return c


def loop_overlay():
    """A round arrow in the lower right corner; the rest stays clear so the
    row's own picture shows through."""
    c = Canvas()
    c.circle(17, 17, 5, ORANGE)
    c.circle(17, 17, 4.3, ORANGE)
    c.fill(20, 11, 23, 14, CLEAR)
    c.line(21, 10, 23, 14, ORANGE)
    c.line(18, 13, 23, 14, ORANGE)
    return c


def draw_all():
    return {
        'channelenable': channel(1),
        'channeldisable': channel(2),
        'channelvalidenable': channel(3),
        'channelvaliddisable': channel(4),
        'analogchannel': analog(),
        'analogchannelref': analog(True),
        'digitalchannel': digital(),
        'digitalchannelref': digital(True),
        'fftchannel': fft(),
        'histogramchannel': histogram(),
        'channelanalog': group('analog'),
        'channeldigital': group('digital'),
        'digitalbus': bus(),
        'fftchannelnode': fft(True),
        'histogramchannelnode': histogram(True),
        'analogchannelnode': node('analog'),
        'digitalchannelnode': node('digital'),
        'filenode': document(BLUE),
        'splitfilenode': document(BLUE, 'split'),
        'filechannel': files_group(),
        'filereadonly': readonly(),
        'loop_overlay': loop_overlay(),
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    icons = draw_all()
    write_resources(root, 'qvx_channelicons.qrc', sorted(icons.items()))
    print('%d channel pictures written' % len(icons), file=sys.stderr)


if __name__ == '__main__':
    main()
