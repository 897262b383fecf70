#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the row pictures of the info tree that the channel trees do not
share (24 x 24 RGBA PNG files): the display-group headers of the FFT,
histogram, spread and X-Y displays, the cursor rows (A, B, B-A) of the
analog and digital families, the harmonic rows of FFT cursors and the
current-view area of a calculation value, into resources/images/, and writes
resources/qvx_infoicons.qrc listing them.

Uses the canvas and PNG writer of make_action_icons.py. Run it again after
changing a picture; the PNG files and the .qrc are committed.
"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from make_action_icons import (Canvas, BLUE, LBLUE, GREEN, ORANGE, RED,  # noqa: E402
                               BLACK, PURPLE, curve_bars, curve_fft, curve_spread, curve_xy,
                               curve_sine, curve_digital, row_pane, write_resources)


def group(tint, edge, curve):
    """A group block in the manner of the channel groups, with its curve."""
    c = Canvas()
    c.fill(1, 2, 22, 21, tint)
    c.frame(1, 2, 22, 21, edge)
    curve(c)
    return c


def cursor(kind, which):
    """A small curve with the cursor line(s): left for A, right for B, both
    with an arrow between them for B-A."""
    c = row_pane()
    if kind == 'analog':
        curve_sine(c, BLUE)
    else:
        curve_digital(c)
    if which in ('left', 'both'):
        c.line(6, 4, 6, 19, RED, 2)
    if which in ('right', 'both'):
        c.line(16, 4, 16, 19, ORANGE, 2)
    if which == 'both':
        c.line(8, 18, 15, 18, BLACK)
        c.dot(9, 17, BLACK)
        c.dot(9, 19, BLACK)
        c.dot(14, 17, BLACK)
        c.dot(14, 19, BLACK)
    return c


def harmonic():
    """A spectrum with the cursor line on its first peak and short marks on
    the harmonics to its right."""
    c = row_pane()
    curve_fft(c)
    c.line(6, 4, 6, 19, RED, 2)
    for x in (11, 16, 20):
        c.line(x, 5, x, 8, RED)
    return c


def cutoff():
    """A curve with the part in view framed: the current-view area of a
    calculation value."""
    c = row_pane()
    curve_sine(c, BLUE)
    c.frame(6, 5, 17, 18, BLACK)
    return c


def draw_all():
    return {
        'channelfft': group((220, 200, 235, 255), PURPLE, curve_fft),
        'channelhistogram': group((250, 220, 180, 255), ORANGE, curve_bars),
        'channelspread': group((180, 225, 180, 255), GREEN, curve_spread),
        'channelxy': group(LBLUE, BLUE, curve_xy),
        'cursanalogleft': cursor('analog', 'left'),
        'cutoff': cutoff(),
        'cursanalogright': cursor('analog', 'right'),
        'cursanalogboth': cursor('analog', 'both'),
        'cursdigitalleft': cursor('digital', 'left'),
        'cursdigitalright': cursor('digital', 'right'),
        'cursdigitalboth': cursor('digital', 'both'),
        'harmcursanalogleft': harmonic(),
    }


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    icons = draw_all()
    write_resources(root, 'qvx_infoicons.qrc', sorted(icons.items()))
    print('%d info pictures written' % len(icons), file=sys.stderr)


if __name__ == '__main__':
    main()
