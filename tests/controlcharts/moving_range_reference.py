#!/usr/bin/env python3
"""Expected texts of the x-MR and MR windows of small and long moving ranges (XmrViewTest.cpp and
MrViewTest.cpp).

Every typed text is read as the double Python's float() gives. A moving range is the exact difference of two
held doubles rounded half to even at the decimals of the two values' shortest texts (data_difference of
capability_shifted_reference.py), held as its nearest double; everything after that is exact rational
arithmetic, rounded and written by the program's rules (rnd, shown). MRbar is the mean of the moving ranges
as taken, not of the ranges the grid shows rounded to 8 decimals; the limits are
UCL = Round(mean + 2.66 MRbar, 8), LCL = Round(mean - 2.66 MRbar, 8), MR UCL = Round(3.267 MRbar, 8); the MR
chart's UCL is Round(3.267 MRbar, 12).
Run it to print the texts; it also prints what the windows would show from the rounded ranges, and from the
half-way rule with its sign turned over.
"""
from decimal import Decimal
from fractions import Fraction as F
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'capability'))
import capability_shifted_reference as reference  # noqa: E402
from capability_shifted_reference import data_difference, rnd, shown, text  # noqa: E402

NINE_DECIMALS = ['0', '0.000000006']
# 17 significant digits typed; the double holds the 16 of 41398670208.93234, whose scaled form at 5 decimals
# is 4139867020893234.2529..., read in doubles as the half 4139867020893234.5.
LONG = ['0', '41398670208.932343', '0']


def x_mr(texts, mr_of=None):
    xs = [F(float(t)) for t in texts]
    mr = [abs(data_difference(xs[i], xs[i - 1])) for i in range(1, len(xs))]
    if mr_of:
        mr = [mr_of(i, xs) for i in range(1, len(xs))]
    mrbar = sum(mr, F(0)) / len(mr)
    mean = sum(xs, F(0)) / len(xs)
    return {
        'x': '|'.join(text(x) for x in xs),
        'MR': '|'.join(shown(r, 8, 'MR') for r in mr),
        'x UCL': shown(mean + F(2.66) * mrbar, 8, 'UCL'),
        'CL': text(mean, 'CL'),
        'CL label': shown(mean, 8, 'CL label'),
        'x LCL': shown(mean - F(2.66) * mrbar, 8, 'LCL'),
        'MR UCL': shown(F(3.267) * mrbar, 8, 'MR UCL'),
        'MR CL': shown(mrbar, 8, 'MR CL'),
        'MRbar as held': '%.15g' % float(mrbar),
        # The MR chart alone: its UCL to 12 decimals, its centre line unrounded.
        'MR chart UCL': text(rnd(F(3.267) * mrbar, 12), 'MR chart UCL'),
        'MR chart CL': text(mrbar, 'MR chart CL'),
    }


def rounded_ranges(i, xs):
    """The moving ranges as the grid shows them, rounded to 8 decimals before they are averaged."""
    return rnd(abs(data_difference(xs[i], xs[i - 1])), 8)


def turned_half(i, xs):
    """The half-way rule with its sign turned over: a difference whose scaled double lies on a half is
    rounded away from the exact difference."""
    a, b = xs[i], xs[i - 1]
    d = max(max(0, -Decimal(repr(float(v))).as_tuple().exponent) for v in (a, b))
    exact = (a - b) * 10 ** d
    scaled = float(a - b) * 10.0 ** d
    if abs(scaled) - math.floor(abs(scaled)) == 0.5 and exact != F(scaled):
        whole = math.floor(abs(exact)) + (0 if abs(exact) > abs(F(scaled)) else 1)
        return F(float(F(whole) / 10 ** d))
    return abs(data_difference(a, b))


if __name__ == '__main__':
    print('nine decimals:', x_mr(NINE_DECIMALS))
    print('  from the rounded ranges:', x_mr(NINE_DECIMALS, rounded_ranges))
    print('long values:', x_mr(LONG))
    print('  half-way rule turned over:', x_mr(LONG, turned_half))
    for note in reference.NOT_IN_A_DOUBLE:
        print('no double shows the exact rounding of', note)
