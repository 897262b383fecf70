# SPDX-License-Identifier: GPL-3.0-or-later
"""Postfix of formulas against Python's math. The folder holds "rows.txt":
per line the program's postfix text, a tab and the same formula written in
Python with explicit parentheses. Each postfix is evaluated by the small
stack machine below and compared with Python evaluating the expression, at
x = 0.37, to 1e-12 relative."""
import math
import os

from scipy import signal

import oracle

X = 0.37


def tri(phase, duty):
    return float(signal.sawtooth(phase, width=duty / 100.0))


def rect(phase, duty):
    return float(signal.square(phase, duty=duty / 100.0))


def sign(v):
    return -1.0 if v < 0 else (0.0 if v == 0 else 1.0)


def within(v, low, high):
    return 1.0 if low <= v <= high else 0.0


UNARY = {"sin": math.sin, "cos": math.cos, "tan": math.tan, "asin": math.asin, "acos": math.acos,
         "atan": math.atan, "sinh": math.sinh, "cosh": math.cosh, "tanh": math.tanh, "ln": math.log,
         "abs": abs, "sign": sign}
BINARY = {"+": lambda a, b: a + b, "-": lambda a, b: a - b, "*": lambda a, b: a * b,
          "/": lambda a, b: a / b, "%": math.fmod, "^": math.pow, "atan2": math.atan2,
          "tri": tri, "rect": rect}
OPERANDS = {"x": X, "pi": math.pi, "e": math.e}


def run(postfix):
    stack = []
    for token in postfix.split():
        if token in OPERANDS:
            stack.append(OPERANDS[token])
        elif token in UNARY:
            stack.append(UNARY[token](stack.pop()))
        elif token in BINARY:
            b = stack.pop()
            a = stack.pop()
            stack.append(BINARY[token](a, b))
        elif token == "if":
            high = stack.pop()
            low = stack.pop()
            stack.append(within(stack.pop(), low, high))
        else:
            stack.append(float(token))
    if len(stack) != 1:
        raise ValueError("%d values left by %r" % (len(stack), postfix))
    return stack[0]


values = []
expected = []
with open(os.path.join(oracle.folder(), "rows.txt"), encoding="utf-8") as rows:
    for line in rows:
        postfix, expression = line.rstrip("\n").split("\t")
        values.append(run(postfix))
        expected.append(eval(expression, {"math": math, "x": X, "tri": tri, "rect": rect, "sign": sign,
                                          "within": within}))
oracle.compare(values, expected, rtol=1e-12, atol=1e-300, what="formula")
oracle.ok()
