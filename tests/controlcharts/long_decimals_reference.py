#!/usr/bin/env python3
"""Expected texts of the ranges and moving ranges of values typed with more digits than a double shows.

Four columns of eight values at 1e12, each typed with five decimals ("1000000000000.03250"). The double the
sheet holds carries only the four decimals of its shortest round-trip text (Python's repr): a difference of
two such values is their exact difference (fractions.Fraction on the held doubles) rounded half to even at
the decimals of the two values' shortest texts, and held as its nearest double. Everything after that is
exact rational arithmetic, rounded and written by the program's rules (the helpers of
capability_shifted_reference.py). Run it to print the texts the test expects; it also prints what the
windows showed before: the rule at the unit of the larger value's 15th significant digit (xbar-R, x-MR)
and the plain difference of the doubles (the estimated sigma, the descriptive range).
"""
from decimal import Decimal
from fractions import Fraction as F
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'capability'))
from capability_shifted_reference import round_half_even, shown, text  # noqa: E402

ROWS, COLS = 8, 4


def typed(i):
    return '1000000000000.%05d' % ((7919 * i * i + 104729 * i + 3250) % 100000)


def texts():
    return [[typed(r * COLS + c) for c in range(COLS)] for r in range(ROWS)]


def decimals(x):
    """The decimals of the shortest text that reads back as x."""
    d = Decimal(repr(x))
    return max(0, -d.as_tuple().exponent)


def difference(a, b):
    """a - b of two held doubles as the program takes it: exact, then rounded at the texts' decimals."""
    d = max(decimals(a), decimals(b))
    return F(float(round_half_even(F(a) - F(b), d)))


def old_difference(a, b):
    """The rule before: the difference at the unit of the larger value's 15th significant digit."""
    return F(float(round_half_even(F(a) - F(b), 2)))


def plain_difference(a, b):
    return F(a - b)


def xbar_r(diff):
    rows = [[float(t) for t in r] for r in texts()]
    ranges = [diff(max(r), min(r)) for r in rows]
    rbar = sum(ranges, F(0)) / ROWS
    d3, d4 = F(0), F(2.282)
    return ['|'.join(shown(r, 4, 'range') for r in ranges), shown(d4 * rbar, 8, 'R UCL'), text(rbar, 'R CL'),
            shown(d3 * rbar, 8, 'R LCL')]


def column():
    return [float(r[0]) for r in texts()]


def x_mr(diff):
    xs = column()
    mr = [abs(diff(xs[i], xs[i - 1])) for i in range(1, len(xs))]
    mrbar = sum(mr, F(0)) / len(mr)
    return ['|'.join(shown(r, 8, 'MR') for r in mr), shown(F(3.267) * mrbar, 8, 'MR UCL'),
            shown(mrbar, 8, 'MR CL'), shown(mrbar / F(1.128), 8, 'sigma')]


def descriptive_range(diff):
    xs = column()
    return shown(diff(max(xs), min(xs)), 6, 'Range')


if __name__ == '__main__':
    print('typed, column 1 then row by row:')
    print('\n'.join(' '.join(r) for r in texts()))
    print('held, column 1:', ' '.join(repr(x) for x in column()))
    print('xbar-R ranges, R UCL, R CL, R LCL:', xbar_r(difference))
    print('x-MR moving ranges, MR UCL, MR CL, estimated sigma:', x_mr(difference))
    print('descriptive range:', descriptive_range(difference))
    print('before: xbar-R', xbar_r(old_difference), 'x-MR', x_mr(old_difference)[:3])
    print('before: estimated sigma', x_mr(plain_difference)[3], 'descriptive range', descriptive_range(plain_difference))
