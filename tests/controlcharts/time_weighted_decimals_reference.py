#!/usr/bin/env python3
"""Expected texts of the CUSUM and moving-average windows in TimeWeightedDecimalsViewTest.cpp.

Every typed text is read as the double Python's float() gives, and everything after that is exact rational
arithmetic (fractions.Fraction), rounded and written by the program's rules (the helpers of
capability_shifted_reference.py). A distance rounded to 8 decimals stands for that decimal, so the CUSUM's
sums are sums of such decimals; summed as doubles they would carry the binary errors of their terms, which
show where a sum is much smaller than they are. Run it to print the texts; it also prints what plain double
arithmetic shows, for the record.
"""
from decimal import Decimal
from fractions import Fraction as F
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'capability'))
from capability_shifted_reference import round_half_even, rnd, text  # noqa: E402

# CUSUM: target 0, sigma 1, k 0.5, h 5 on one column of 8-decimal values.
CUSUM_VALUES = ['1.13404347', '-0.06390926', '0.52752678', '0.41171529', '-1.27777777', '0.2', '-0.57654321',
                '0.98765431']
# Target -0.5, sigma 1, k 0.5 (T + k sigma = 0): C+ of the first two is 15445377.84282565, shown to 15 digits
# as 15445377.8428256, and the third sample takes the shown sum back to 0.0428256.
CUSUM_WIDE_VALUES = ['8476161.18135742', '6969216.66146823', '-15445377.8']


def decimal_of(q, d):
    """The decimal of d places that a value rounded to d places stands for."""
    return round_half_even(rnd(q, d), d)


def cusum(values=CUSUM_VALUES, T=F(0), sigma=F(1), k=F(1, 2)):
    """C+ and C- as the grid shows them; each sum goes on from the shown one before it."""
    cp = cm = F(0)
    ups, downs = [], []
    for t in values:
        x = F(float(t))
        u = decimal_of(x - T - k * sigma, 8)
        lo = decimal_of(T - k * sigma - x, 8)
        cp = max(cp + u, F(0))
        cm = max(cm + lo, F(0))
        ups.append(text(cp, 'C+'))
        downs.append(text(cm, 'C-'))
        cp, cm = F(Decimal(ups[-1])), F(Decimal(downs[-1]))
    return '|'.join(ups), '|'.join(downs)


def cusum_in_doubles():
    cp = cm = 0.0
    ups, downs = [], []
    for t in CUSUM_VALUES:
        x = float(t)
        u = round((x - 0.5) * 1e8) / 1e8
        lo = round((-0.5 - x) * 1e8) / 1e8
        cp = max(float('%.15g' % (cp + u)), 0.0)
        cm = max(float('%.15g' % (cm + lo)), 0.0)
        ups.append('%.15g' % cp)
        downs.append('%.15g' % cm)
    return '|'.join(ups), '|'.join(downs)


# Moving average of subgroups of three, span 3: the samples are the row means.
MA_ROWS = [['1.33', '0.71', '-1.86'], ['-1.59', '1.07', '0.73'], ['1.68', '-1.96', '0.18'], ['0.4', '-1.43', '-0.1'],
           ['-0.74', '-0.06', '0.78']]


def moving_average_of_subgroups():
    means = [sum((F(float(t)) for t in r), F(0)) / len(r) for r in MA_ROWS]
    shown = [text(m, 'mean') for m in means]
    back = [F(float(s)) for s in shown]  # the chart reads its samples back from the grid
    mas = []
    for i in range(len(back)):
        window = back[max(0, i - 2):i + 1]
        mas.append(text(rnd(sum(window, F(0)) / len(window), 8), 'MA'))
    return '|'.join(shown), '|'.join(mas)


def shifted_mean_in_doubles(texts):
    """The mean as the first value plus the mean of the rounded offsets, in doubles."""
    vals = [float(t) for t in texts]
    return '%.15g' % (vals[0] + math.fsum(v - vals[0] for v in vals) / len(vals))


# Moving average of span 6 over six values near 1e9: the sixth MA needs the whole double-double sum.
SPAN6 = ['1000000000.86426', '1000000000.27385', '1000000000.55867', '1000000000.86605', '1000000000.1655101',
         '1000000000.91663']


def span6():
    xs = [F(float(t)) for t in SPAN6]
    return text(rnd(sum(xs, F(0)) / 6, 8), 'MA 6')


if __name__ == '__main__':
    print('CUSUM C+ and C-:', cusum())
    print('  summed as doubles:', cusum_in_doubles())
    print('CUSUM C+ and C- of the wide sums:', cusum(CUSUM_WIDE_VALUES, T=F(-1, 2)))
    print('MA of subgroups, the row means and the MA:', moving_average_of_subgroups())
    print('  means about the first value in doubles:', '|'.join(shifted_mean_in_doubles(r) for r in MA_ROWS))
    print('MA span 6, sample 6:', span6())
