#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the main window's action icons (24 x 24 RGBA PNG files) into
resources/images/ and writes resources/qvx_actionicons.qrc listing them.

Plain Python without imaging libraries: a tiny canvas with rectangles, lines,
circles and a 3 x 5 pixel font, written by a minimal PNG encoder. Run it again
after changing a picture; the PNG files and the .qrc are committed.
"""
import os
import struct
import sys
import zlib

SIZE = 24

FONT = {
    'A': ["010", "101", "111", "101", "101"], 'B': ["110", "101", "110", "101", "110"],
    'C': ["011", "100", "100", "100", "011"], 'D': ["110", "101", "101", "101", "110"],
    'E': ["111", "100", "110", "100", "111"], 'F': ["111", "100", "110", "100", "100"],
    'G': ["011", "100", "101", "101", "011"], 'H': ["101", "101", "111", "101", "101"],
    'I': ["111", "010", "010", "010", "111"], 'J': ["001", "001", "001", "101", "010"],
    'K': ["101", "110", "100", "110", "101"], 'L': ["100", "100", "100", "100", "111"],
    'M': ["101", "111", "111", "101", "101"], 'N': ["110", "101", "101", "101", "101"],
    'O': ["010", "101", "101", "101", "010"], 'P': ["110", "101", "110", "100", "100"],
    'Q': ["010", "101", "101", "110", "011"], 'R': ["110", "101", "110", "101", "101"],
    'S': ["011", "100", "010", "001", "110"], 'T': ["111", "010", "010", "010", "010"],
    'U': ["101", "101", "101", "101", "111"], 'V': ["101", "101", "101", "101", "010"],
    'W': ["101", "101", "111", "111", "101"], 'X': ["101", "101", "010", "101", "101"],
    'Y': ["101", "101", "010", "010", "010"], 'Z': ["111", "001", "010", "100", "111"],
    '0': ["111", "101", "101", "101", "111"], '1': ["010", "110", "010", "010", "111"],
    '2': ["110", "001", "010", "100", "111"], '3': ["110", "001", "010", "001", "110"],
    '4': ["101", "101", "111", "001", "001"], '5': ["111", "100", "110", "001", "110"],
    '6': ["011", "100", "111", "101", "111"], '7': ["111", "001", "010", "010", "010"],
    '8': ["111", "101", "111", "101", "111"], '9': ["111", "101", "111", "001", "110"],
    '+': ["000", "010", "111", "010", "000"], '-': ["000", "000", "111", "000", "000"],
    '?': ["110", "001", "010", "000", "010"], '#': ["101", "111", "101", "111", "101"],
    '<': ["001", "010", "100", "010", "001"], '>': ["100", "010", "001", "010", "100"],
    '|': ["010", "010", "010", "010", "010"], '*': ["101", "010", "111", "010", "101"],
    '/': ["001", "001", "010", "100", "100"], '.': ["000", "000", "000", "000", "010"],
}

BLUE = (40, 96, 176, 255)
LBLUE = (120, 170, 230, 255)
GREEN = (40, 150, 60, 255)
ORANGE = (220, 120, 20, 255)
RED = (200, 40, 40, 255)
GREY = (90, 90, 90, 255)
LGREY = (200, 200, 200, 255)
WHITE = (255, 255, 255, 255)
BLACK = (20, 20, 20, 255)
YELLOW = (235, 190, 30, 255)
PURPLE = (130, 60, 160, 255)
SCREEN = (30, 40, 50, 255)
TRACE = (90, 230, 110, 255)


class Canvas:
    def __init__(self, width=SIZE, height=SIZE):
        self.w, self.h = width, height
        self.px = [[(0, 0, 0, 0)] * width for _ in range(height)]

    def dot(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def fill(self, x0, y0, x1, y1, c):
        for y in range(y0, y1 + 1):
            for x in range(x0, x1 + 1):
                self.dot(x, y, c)

    def frame(self, x0, y0, x1, y1, c):
        for x in range(x0, x1 + 1):
            self.dot(x, y0, c)
            self.dot(x, y1, c)
        for y in range(y0, y1 + 1):
            self.dot(x0, y, c)
            self.dot(x1, y, c)

    def line(self, x0, y0, x1, y1, c, w=1):
        dx, dy = abs(x1 - x0), -abs(y1 - y0)
        sx, sy = (1 if x0 < x1 else -1), (1 if y0 < y1 else -1)
        err = dx + dy
        while True:
            for i in range(w):
                for j in range(w):
                    self.dot(x0 + i, y0 + j, c)
            if x0 == x1 and y0 == y1:
                break
            e2 = 2 * err
            if e2 >= dy:
                err += dy
                x0 += sx
            if e2 <= dx:
                err += dx
                y0 += sy

    def circle(self, cx, cy, r, c, filled=False):
        for y in range(self.h):
            for x in range(self.w):
                d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
                if (filled and d <= r + 0.3) or (not filled and abs(d - r) < 0.7):
                    self.dot(x, y, c)

    def text(self, s, x, y, c, scale=1):
        for ch in s:
            glyph = FONT[ch]
            for gy, row in enumerate(glyph):
                for gx, bit in enumerate(row):
                    if bit == '1':
                        self.fill(x + gx * scale, y + gy * scale,
                                  x + gx * scale + scale - 1, y + gy * scale + scale - 1, c)
            x += 4 * scale

    def label(self, s, c, y=None, scale=None):
        if scale is None:
            scale = 2 if len(s) <= 2 else 1
        width = len(s) * 4 * scale - scale
        x = (self.w - width) // 2
        if y is None:
            y = (self.h - 5 * scale) // 2
        self.text(s, x, y, c, scale)

    def png(self):
        raw = b''.join(b'\x00' + b''.join(bytes(p) for p in row) for row in self.px)

        def chunk(kind, data):
            body = kind + data
            return struct.pack('>I', len(data)) + body + struct.pack('>I', zlib.crc32(body) & 0xffffffff)
        head = struct.pack('>IIBBBBB', self.w, self.h, 8, 6, 0, 0, 0)
        return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', head) +
                chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def write_resources(root, qrc_name, pictures):
    """Writes each (name, canvas) of pictures as resources/images/<name>.png
    and resources/<qrc_name> listing them in the order given."""
    images = os.path.join(root, 'resources', 'images')
    for name, canvas in pictures:
        with open(os.path.join(images, name + '.png'), 'wb') as f:
            f.write(canvas.png())
    with open(os.path.join(root, 'resources', qrc_name), 'w') as f:
        f.write('<!-- SPDX-License-Identifier: GPL-3.0-or-later -->\n')
        f.write('<!DOCTYPE RCC>\n<RCC version="1.0">\n  <qresource prefix="/resources">\n')
        for name, _ in pictures:
            f.write('    <file>images/%s.png</file>\n' % name)
        f.write('  </qresource>\n</RCC>\n')


# --- picture families -------------------------------------------------------

def badge(color, text, textcolor=WHITE, round_=False):
    c = Canvas()
    if round_:
        c.circle(11.5, 11.5, 10.5, color, filled=True)
    else:
        c.fill(2, 2, 21, 21, color)
        c.frame(1, 1, 22, 22, tuple(int(v * 0.7) for v in color[:3]) + (255,))
    c.label(text, textcolor)
    return c


def document(text, tint):
    """A page with a folded corner and the format's short name."""
    c = Canvas()
    c.fill(4, 1, 19, 22, WHITE)
    c.frame(4, 1, 19, 22, GREY)
    c.fill(15, 1, 19, 5, (0, 0, 0, 0))
    c.line(15, 1, 19, 5, GREY)
    c.line(15, 1, 15, 5, GREY)
    c.line(15, 5, 19, 5, GREY)
    c.fill(2, 12, 21, 19, tint)
    c.label(text, WHITE, y=13, scale=1)
    return c


# Storage-format pictures of the data files: (picture name, short name, tint).
FORMATS = [
    ('format_qvx', 'QVX', BLUE),
    ('format_bin', 'BIN', GREY),
    ('format_wave', 'WAV', GREEN),
    ('format_ascii', 'TXT', ORANGE),
    ('format_qzb', 'QZB', PURPLE),
]


def folder(text, tint=YELLOW):
    c = Canvas()
    c.fill(2, 5, 9, 7, tint)
    c.fill(2, 7, 21, 20, tint)
    c.frame(2, 7, 21, 20, GREY)
    c.label(text, BLUE, y=10)
    return c


def disk(text, tint=BLUE):
    c = Canvas()
    c.fill(3, 3, 20, 20, tint)
    c.fill(7, 3, 16, 8, LGREY)
    c.fill(6, 12, 17, 20, WHITE)
    c.text(text, 12 - (len(text) * 4 - 1) // 2, 14, tint)
    return c


def transfer(text, inbound):
    c = Canvas()
    c.fill(2, 9, 21, 21, WHITE)
    c.frame(2, 9, 21, 21, GREY)
    color = GREEN if inbound else ORANGE
    if inbound:
        c.line(11, 1, 11, 7, color, 2)
        c.line(8, 5, 11, 8, color, 1)
        c.line(15, 5, 12, 8, color, 1)
    else:
        c.line(11, 1, 11, 7, color, 2)
        c.line(8, 4, 11, 1, color, 1)
        c.line(15, 4, 12, 1, color, 1)
    c.label(text, color, y=13, scale=1)
    return c


def screen(trace):
    c = Canvas()
    c.fill(1, 3, 22, 19, SCREEN)
    c.frame(1, 3, 22, 19, GREY)
    c.fill(9, 20, 14, 21, GREY)
    trace(c)
    return c


def magnifier(text, color=BLUE):
    c = Canvas()
    c.circle(9, 9, 7, color)
    c.circle(9, 9, 6, color)
    c.line(14, 14, 21, 21, GREY, 2)
    c.text(text, 9 - (len(text) * 4 - 1) // 2, 7, color)
    return c


def arrows(kind, color=BLUE):
    c = Canvas()
    if kind in ('first', 'last'):
        x = 4 if kind == 'first' else 19
        c.line(x, 5, x, 18, color, 2)
    if kind in ('first', 'prev'):
        c.line(17, 5, 8, 12, color, 2)
        c.line(8, 12, 17, 19, color, 2)
    elif kind in ('next', 'last'):
        c.line(6, 5, 15, 12, color, 2)
        c.line(15, 12, 6, 19, color, 2)
    return c


def row_pane():
    """The framed white pane that a tree row's curve stands on."""
    c = Canvas()
    c.fill(1, 3, 22, 20, WHITE)
    c.frame(1, 3, 22, 20, GREY)
    return c


def curve_sine(c, color=TRACE):
    import math
    prev = None
    for x in range(3, 21):
        y = int(round(11 - 5 * math.sin((x - 3) / 17 * 2 * math.pi)))
        if prev:
            c.line(prev[0], prev[1], x, y, color)
        prev = (x, y)


def curve_digital(c):
    pts = [(3, 15), (7, 15), (7, 7), (12, 7), (12, 15), (16, 15), (16, 7), (20, 7)]
    for a, b in zip(pts, pts[1:]):
        c.line(a[0], a[1], b[0], b[1], TRACE)


def curve_bars(c):
    for i, h in enumerate([4, 9, 12, 7, 3]):
        c.fill(4 + i * 3, 17 - h, 5 + i * 3, 17, TRACE)


def curve_fft(c):
    for x, h in [(4, 3), (7, 11), (10, 5), (13, 8), (16, 2), (19, 4)]:
        c.line(x, 17, x, 17 - h, TRACE)


def curve_spread(c):
    for y in (7, 12, 16):
        c.line(3, y, 20, y, GREY)
    curve_digital(c)


def curve_xy(c):
    c.circle(11.5, 11, 5, TRACE)
    c.line(3, 11, 20, 11, GREY)
    c.line(11, 5, 11, 17, GREY)


def log_axis():
    # One decade of a logarithmic axis (its ticks crowd to the right) under
    # the word LOG.
    import math
    c = Canvas()
    c.text('LOG', 6, 3, BLUE)
    c.line(2, 20, 20, 20, GREY)
    for k in (1, 2, 3, 4, 5, 10):
        x = 2 + int(round(18 * math.log10(k)))
        c.line(x, 20, x, 14 if k in (1, 10) else 17, GREY)
    return c


def drawmode(kind):
    c = Canvas()
    pts = [(3, 17), (8, 8), (13, 14), (20, 5)]
    if kind in ('line', 'linepoints'):
        for a, b in zip(pts, pts[1:]):
            c.line(a[0], a[1], b[0], b[1], BLUE)
    if kind in ('step', 'steppoints'):
        for a, b in zip(pts, pts[1:]):
            c.line(a[0], a[1], b[0], a[1], BLUE)
            c.line(b[0], a[1], b[0], b[1], BLUE)
    if kind in ('points', 'linepoints', 'steppoints'):
        for p in pts:
            c.fill(p[0] - 1, p[1] - 1, p[0] + 1, p[1] + 1, RED)
    return c


def grid_icon(dotted=False):
    c = Canvas()
    c.frame(2, 2, 21, 21, GREY)
    for v in (7, 12, 17):
        for t in range(3, 21):
            if not dotted or t % 2:
                c.dot(v, t, LBLUE)
                c.dot(t, v, LBLUE)
    return c


def tiles(kind):
    c = Canvas()
    if kind == 'grid':
        for x0, y0 in ((2, 2), (12, 2), (2, 12), (12, 12)):
            c.fill(x0, y0, x0 + 9, y0 + 9, LBLUE)
            c.frame(x0, y0, x0 + 9, y0 + 9, BLUE)
    elif kind == 'horizontal':
        for x0 in (2, 12):
            c.fill(x0, 2, x0 + 9, 21, LBLUE)
            c.frame(x0, 2, x0 + 9, 21, BLUE)
    elif kind == 'vertical':
        for y0 in (2, 12):
            c.fill(2, y0, 21, y0 + 9, LBLUE)
            c.frame(2, y0, 21, y0 + 9, BLUE)
    elif kind == 'custom':
        for x0, y0, x1, y1 in ((2, 2, 21, 8), (2, 10, 10, 21), (12, 10, 21, 21)):
            c.fill(x0, y0, x1, y1, LBLUE)
            c.frame(x0, y0, x1, y1, BLUE)
    elif kind == 'cascade':
        for i in range(3):
            o = i * 4
            c.fill(2 + o, 2 + o, 13 + o, 13 + o, LBLUE)
            c.frame(2 + o, 2 + o, 13 + o, 13 + o, BLUE)
    return c


def docks(count):
    c = Canvas()
    c.frame(1, 2, 22, 21, GREY)
    for i in range(count):
        c.fill(2 + i * 5, 3, 5 + i * 5, 20, LBLUE)
    c.fill(2 + count * 5, 3, 21, 20, WHITE)
    c.label('T', BLUE, scale=1)
    return c


def sync(connected):
    c = Canvas()
    c.circle(7, 12, 5, BLUE)
    c.circle(16, 12, 5, GREEN if connected else GREY)
    return c


# The channel tool buttons beside a display's channel labels are 22 x 10.
SMALL = (22, 10)


def small_badge(color, text):
    c = Canvas(*SMALL)
    c.fill(1, 0, 20, 9, color)
    c.frame(0, 1, 21, 8, color)
    c.label(text, WHITE, scale=1)
    return c


def small_chevron(c, x, left, color=BLUE):
    # A doubled chevron four pixels wide, pointing left or right from x.
    for d in (0, 1):
        if left:
            c.line(x + 4 + d, 1, x + d, 5, color)
            c.line(x + d, 5, x + 4 + d, 9, color)
        else:
            c.line(x + d, 1, x + 4 + d, 5, color)
            c.line(x + 4 + d, 5, x + d, 9, color)


def small_segment_jump(kind):
    c = Canvas(*SMALL)
    if kind == 'first':
        c.fill(6, 1, 7, 9, BLUE)
        small_chevron(c, 9, True)
    elif kind == 'prev':
        small_chevron(c, 8, True)
    elif kind == 'next':
        small_chevron(c, 8, False)
    elif kind == 'last':
        small_chevron(c, 7, False)
        c.fill(14, 1, 15, 9, BLUE)
    return c


def small_edge_jump(edge, forwards):
    """An arrow towards the jump and the kind of edge it looks for."""
    c = Canvas(*SMALL)
    small_chevron(c, 16 if forwards else 1, not forwards)
    x0, x1 = (1, 14) if forwards else (8, 21)
    lo, hi = 8, 1
    if edge == 'any':
        m0, m1 = x0 + 4, x0 + 9
        c.line(x0, lo, m0, lo, GREEN)
        c.line(m0, lo, m0, hi, GREEN)
        c.line(m0, hi, m1, hi, GREEN)
        c.line(m1, hi, m1, lo, GREEN)
        c.line(m1, lo, x1, lo, GREEN)
    else:
        start, end = (lo, hi) if edge == 'pos' else (hi, lo)
        m = (x0 + x1) // 2
        c.line(x0, start, m, start, GREEN)
        c.line(m, start, m, end, GREEN)
        c.line(m, end, x1, end, GREEN)
    return c


def small_fit_segment():
    c = Canvas(*SMALL)
    c.circle(4, 4, 3, GREEN)
    c.line(6, 7, 8, 9, GREY)
    c.text('SX', 11, 2, GREEN)
    return c


def draw_all():
    icons = {}

    def put(name, canvas):
        icons[name] = canvas

    # project and setup files
    put('new_project', folder('+'))
    put('new_project_template', folder('T+'))
    put('open_project', folder('O'))
    put('close_project', folder('X', LGREY))
    put('save_project', disk('P'))
    put('saveas_project', disk('P+'))
    put('save_project_template', disk('T'))
    put('zip_project', folder('Z', ORANGE))
    put('unzip_project', folder('U', ORANGE))
    put('busy_project', folder('...', LBLUE))
    put('loadconfig', folder('S', LBLUE))
    put('saveconfig', disk('S', GREEN))
    put('project_settings', badge(BLUE, 'PS'))
    put('project_navi', badge(BLUE, 'PN'))
    put('project_info', badge(BLUE, 'PI'))
    put('filesettings', badge(GREY, 'FS'))
    # imports and exports
    for stem, text in (('qvx', 'QV6'), ('qzb', 'QV5'), ('ascii', 'TXT'), ('wav', 'WAV'),
                       ('bin', 'BIN')):
        put('import' + stem, transfer(text, True))
    for stem, text in (('qvx', 'QV6'), ('qzb', 'QV5'), ('matlab', 'MAT'), ('ascii', 'TXT'),
                       ('wav', 'WAV'), ('bin', 'BIN'), ('vcd', 'VCD')):
        put('export' + stem, transfer(text, False))
    # output
    put('print', badge(GREY, 'PR'))
    put('printcursorarea', badge(GREY, 'PR|'))
    put('screenshot', badge(PURPLE, 'SH'))
    put('generatereport', badge(RED, 'R'))
    put('generatequickreport', badge(RED, 'QR'))
    put('reportdefaulttemplate', badge(RED, 'RT'))
    put('editreporttemplate', badge(RED, 'RE'))
    put('pdf', badge(RED, 'PDF'))
    # report template editor
    put('new', document('NEW', BLUE))
    put('text', badge(GREY, 'T'))
    put('image', badge(GREEN, 'IMG'))
    put('reportline', badge(GREY, '--'))
    put('fullpage', magnifier('P'))
    put('fullpagex', magnifier('PX'))
    put('reportaddpage', document('+', GREEN))
    put('reportremovepage', document('-', RED))
    # the report text editor's tool bar
    put('bold', badge(GREY, 'B'))
    put('italic', badge(GREY, '/'))
    put('underlined', badge(GREY, 'U'))
    put('alignleft', badge(BLUE, '|<'))
    put('aligncenter', badge(BLUE, '||'))
    put('alignright', badge(BLUE, '>|'))
    put('alignjustify', badge(BLUE, '|-|'))
    put('numberedlist', badge(GREEN, '12'))
    put('bulletlist', badge(GREEN, '*-'))
    put('table', badge(ORANGE, '#'))
    put('tableedit', badge(ORANGE, '#+'))
    put('reportmacroselector', badge(PURPLE, 'M'))
    put('reportmacrotable', badge(PURPLE, 'M#'))
    # displays
    put('analogdisplay', screen(curve_sine))
    put('fftdisplay', screen(curve_fft))
    put('digitaldisplay', screen(curve_digital))
    put('histogramdisplay', screen(curve_bars))
    put('spreaddisplay', screen(curve_spread))
    put('xydisplay', screen(curve_xy))
    md = screen(curve_sine)
    md.fill(14, 0, 23, 8, WHITE)
    md.label('+', BLUE, y=1, scale=1)
    put('multipledisplays', md)
    put('duplicatedisplay', badge(BLUE, '2X'))
    put('close', badge(GREY, 'X'))
    # runs and hardware
    put('singleshot', badge(GREEN, '1', round_=True))
    put('recloop', badge(GREEN, 'LP', round_=True))
    put('sequencestart', badge(GREEN, 'SQ', round_=True))
    put('stop', badge(RED, '', round_=True))
    icons['stop'].fill(8, 8, 15, 15, WHITE)
    put('abort', badge(RED, 'X', round_=True))
    put('forcetrigger', badge(ORANGE, 'FT', round_=True))
    put('resethardware', badge(GREY, 'RS', round_=True))
    put('triggerenable', badge(ORANGE, 'TE', round_=True))
    put('easygenerator', badge(PURPLE, 'EG', round_=True))
    put('calibration', badge(GREY, 'CAL'))
    put('barchart', screen(curve_bars))
    put('shortcut', badge(GREY, 'K'))
    # windows
    put('tile', tiles('grid'))
    put('tilehorizontal', tiles('horizontal'))
    put('tilevertical', tiles('vertical'))
    put('tilecustom', tiles('custom'))
    put('cascade', tiles('cascade'))
    put('togglesetup', docks(1))
    put('togglesetupinfo', docks(2))
    put('togglesetupinfopreview', docks(3))
    # help and links
    put('help', badge(BLUE, '?', round_=True))
    put('get_started', badge(GREEN, 'GO', round_=True))
    put('qvxdoc', badge(BLUE, 'DOC'))
    put('check_update', badge(GREEN, 'UP'))
    put('support_contact', badge(ORANGE, '@' if '@' in FONT else 'SUP'))
    put('web', badge(BLUE, 'WWW', round_=True))
    put('video', badge(RED, '>', round_=True))
    put('makerlogo', badge(BLACK, 'HV'))
    put('makervideo', badge(BLACK, '>'))
    # display tool bars
    put('grid', grid_icon())
    put('line', grid_icon(dotted=True))
    put('trigger', badge(ORANGE, 'T-'))
    put('cursorhide', badge(GREY, '|X'))
    put('cursor', badge(RED, '|+|'))
    put('floatingdisplay', tiles('cascade'))
    icons['floatingdisplay'].line(16, 3, 21, 3, ORANGE)
    icons['floatingdisplay'].line(21, 3, 21, 8, ORANGE)
    put('triglevel', badge(ORANGE, 'TL'))
    put('colorpalette', badge(PURPLE, 'CP'))
    put('timestamplines', badge(BLUE, 'TS'))
    put('segmentborders', badge(BLUE, '|S|'))
    put('zoombookmarks', badge(BLUE, 'ZB'))
    put('comment', badge(YELLOW, 'C', BLACK))
    put('displaylabels', badge(YELLOW, 'L', BLACK))
    put('spreadaxisy', badge(BLUE, 'SY'))
    put('ignoretimestamps', badge(GREY, 'TS-'))
    put('trigposinterpolation', badge(ORANGE, 'TPI'))
    put('historymode', badge(PURPLE, 'H'))
    put('clearhistory', badge(PURPLE, 'H-'))
    put('zoomrect', magnifier('#'))
    put('zoomrectx', magnifier('X'))
    put('zoomrecty', magnifier('Y'))
    put('zoomscale', magnifier('*'))
    put('zoomcursor', magnifier('|'))
    put('zoomin', magnifier('+'))
    put('zoomout', magnifier('-'))
    put('zoomxin', magnifier('X+'))
    put('zoomxout', magnifier('X-'))
    put('zoomyin', magnifier('Y+'))
    put('zoomyout', magnifier('Y-'))
    put('zoomfullarea', magnifier('A'))
    put('zoombestfit', magnifier('F'))
    put('zoombestfitx', magnifier('FX'))
    put('zoombestfity', magnifier('FY'))
    put('zoomsegmentbestfitx', magnifier('SX', GREEN))
    put('zoomundo', badge(BLUE, '<', round_=True))
    put('zoomredo', badge(BLUE, '>', round_=True))
    put('zoomsetx', magnifier('<>'))
    put('logxaxis', log_axis())
    for kind in ('line', 'points', 'linepoints', 'step', 'steppoints'):
        put('displaydata_' + kind, drawmode(kind))
    put('hideyscale', badge(GREY, 'Y-'))
    put('popupchannelnames', badge(YELLOW, 'CN', BLACK))
    put('jumptotrigger', badge(ORANGE, '>T'))
    put('jumptoposition', badge(BLUE, '>P'))
    put('jumpfirstsegment', arrows('first'))
    put('jumpprevioussegment', arrows('prev'))
    put('jumpnextsegment', arrows('next'))
    put('jumplastsegment', arrows('last'))
    put('segmentnumber', badge(BLUE, 'S#'))
    put('jumpsegmenttrigger', badge(ORANGE, 'ST'))
    for kind, stem in (('first', 'jumpfirstsegment'), ('prev', 'jumpprevioussegment'),
                       ('next', 'jumpnextsegment'), ('last', 'jumplastsegment')):
        put(stem + '-small', small_segment_jump(kind))
    put('segmentnumber-small', small_badge(BLUE, 'S#'))
    put('jumpsegmenttrigger-small', small_badge(ORANGE, 'ST'))
    put('zoomsegmentbestfitx-small', small_fit_segment())
    for edge in ('pos', 'neg', 'any'):
        put('jumpprevious%sedge-small' % edge, small_edge_jump(edge, False))
        put('jumpnext%sedge-small' % edge, small_edge_jump(edge, True))
    put('syncdisplays', sync(True))
    put('syncdisplayconnected', sync(True))
    icons['syncdisplayconnected'].line(11, 12, 12, 12, BLACK)
    put('syncoff', sync(False))
    # Checked: the synced displays take the further settings too.
    put('syncon', sync(True))
    icons['syncon'].fill(15, 11, 17, 13, GREEN)
    # A display of a sync group with its synchronisation switched off.
    put('syncdisplaydisconnected', sync(False))
    icons['syncdisplaydisconnected'].line(10, 14, 13, 10, RED)
    put('drawhighlevelshade', badge(GREEN, 'HI'))
    put('alignchannels', badge(BLUE, '=', ) if '=' in FONT else badge(BLUE, 'AL'))
    put('digjumptolocation', badge(GREEN, '>L'))
    put('histmodetab', badge(BLUE, 'TAB'))
    put('equalizeaxisy', badge(BLUE, 'EQ'))
    put('avglongdata', badge(BLUE, 'AVG'))
    # calculation job types (menus and the control tool bar's quick calculations)
    put('toolcalcsignalinfo', badge(GREEN, 'SI'))
    put('toolcalcfft', badge(PURPLE, 'FFT'))
    put('toolcalchistogram', badge(PURPLE, 'HIS'))
    put('toolcalcfir', badge(PURPLE, 'FIR'))
    put('toolcalcfuncgen', badge(ORANGE, 'F+'))
    put('toolcalcaverage', badge(GREEN, 'AV'))
    put('toolcalcdynparam', badge(PURPLE, 'DYN'))
    put('toolcalcintegration', badge(ORANGE, 'INT'))
    put('toolcalcdecimation', badge(ORANGE, 'DEC'))
    return icons


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    icons = draw_all()
    write_resources(root, 'qvx_actionicons.qrc', sorted(icons.items()))
    # The data-format pictures go with the settings, which register their
    # own resource file.
    write_resources(root, 'qvx_formaticons.qrc',
                    [(name, document(text, tint)) for name, text, tint in FORMATS])
    print('%d icons and %d format pictures written' % (len(icons), len(FORMATS)), file=sys.stderr)


if __name__ == '__main__':
    main()
