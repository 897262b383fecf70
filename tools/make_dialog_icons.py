#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the small pictures of the setup pages (16 x 16 RGBA PNG files, the
size of a combo box's or a tool button's icon, and the 10 x 10 expand
markers): the clock edges, the locks of the mode page's values, the branch
mark of the trigger pattern's detail rows and the open and closed markers of
a card row, into resources/images/, and writes resources/qvx_dialogicons.qrc
listing them.

Uses the canvas and PNG writer of make_action_icons.py. Run it again after
changing a picture; the PNG files and the .qrc are committed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_action_icons import (Canvas, BLUE, GREEN, GREY, WHITE, BLACK, YELLOW,  # noqa: E402
                               write_resources)

ICON = 16
DARKYELLOW = (170, 130, 20, 255)


def edge(kind):
    """A clock line with the edge(s) the card samples on, each marked by an
    arrow head."""
    c = Canvas(ICON, ICON)
    lo, hi = 12, 3

    def arrow(x, up):
        tip, back = (5, 8) if up else (10, 7)
        c.line(x - 3, back, x, tip, GREEN)
        c.line(x + 3, back, x, tip, GREEN)

    if kind == 'both':
        c.line(0, lo, 4, lo, GREEN)
        c.line(4, lo, 4, hi, GREEN)
        c.line(4, hi, 11, hi, GREEN)
        c.line(11, hi, 11, lo, GREEN)
        c.line(11, lo, 15, lo, GREEN)
        arrow(4, True)
        arrow(11, False)
    else:
        start, end = (lo, hi) if kind == 'rising' else (hi, lo)
        c.line(0, start, 7, start, GREEN)
        c.line(7, start, 7, end, GREEN)
        c.line(7, end, 15, end, GREEN)
        arrow(7, kind == 'rising')
    return c


def lock(closed):
    """A padlock: the shackle in its body when closed, lifted and turned
    aside when open."""
    c = Canvas(ICON, ICON)
    c.fill(3, 8, 12, 14, YELLOW)
    c.frame(3, 8, 12, 14, DARKYELLOW)
    c.fill(7, 10, 8, 12, DARKYELLOW)
    if closed:
        c.line(5, 8, 5, 4, GREY)
        c.line(10, 8, 10, 4, GREY)
        c.line(6, 3, 9, 3, GREY)
    else:
        c.line(10, 8, 10, 3, GREY)
        c.line(11, 2, 13, 2, GREY)
        c.line(14, 3, 14, 5, GREY)
    return c


def branch():
    """The tree mark of a detail row under its card's row."""
    c = Canvas(ICON, ICON)
    for y in range(0, 9, 2):
        c.dot(5, y, GREY)
    for x in range(5, 14, 2):
        c.dot(x, 8, GREY)
    c.fill(12, 7, 14, 9, BLUE)
    return c


def marker(opened):
    """The expand marker drawn on a card's picture: minus when open, plus
    when closed."""
    c = Canvas(10, 10)
    c.fill(0, 0, 9, 9, WHITE)
    c.frame(0, 0, 9, 9, GREY)
    c.line(2, 5, 7, 5, BLACK)
    if not opened:
        c.line(5, 2, 5, 7, BLACK)
    return c


def draw_all():
    return {
        'risingedge': edge('rising'),
        'fallingedge': edge('falling'),
        'bothedges': edge('both'),
        'lockopen': lock(False),
        'lockclosed': lock(True),
        'extendsymbol': branch(),
        'itemopen': marker(True),
        'itemclose': marker(False),
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    icons = draw_all()
    write_resources(root, 'qvx_dialogicons.qrc', sorted(icons.items()))
    print('%d dialog pictures written' % len(icons), file=sys.stderr)


if __name__ == '__main__':
    main()
