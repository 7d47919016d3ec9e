#!/usr/bin/env python3
"""Expected texts of the control charts on data far from zero.

Every value is the exact statistic of the doubles the worksheet holds: each typed text is read as the
double Python's float() gives (the same correctly rounded value the program reads), and everything after
that is exact rational arithmetic (fractions.Fraction); square roots and the EWMA's limit factor use mpmath
at 60 digits. Ranges and moving ranges are the differences of the typed decimals (the program rounds the
exact difference at the decimals of the values' shortest texts, which for these texts is that difference;
data_difference does the same for the estimated sigma). Each
exact value is then held as its nearest double and rounded as the program rounds a double (half to even as
rint(x * 10^d) / 10^d; a value whose scaled form reaches 9e15 is left as it is) wherever the chart rounds
what it shows or carries on, and shown with at most 15 significant digits; where a chart reads a value back
from its grid (the EWMA and moving-average samples, the CUSUM's previous sums) it is the number of that
text; the CUSUM's sums are sums of the 8-decimal distances as the decimals they stand for. The helpers are
those of capability_shifted_reference.py.

The data sets: value i (from 0, row by row) is the offset plus u(i) hundredths, u(i) = (37 i^2 + 11 i + 5)
mod 97, for the offsets 0, 1000000, 10000000.1 and 1000000000000. Run it to print the tables of the test;
it lists the values whose exact decimal rounding no double shows, and warns of any value whose text changes
a unit of the last place away, which only a correctly rounded computation shows.
"""
from decimal import Decimal
from fractions import Fraction as F
import math
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'capability'))
from capability_shifted_reference import (OFFSETS, WARNINGS, NOT_IN_A_DOUBLE, pattern, typed, held, frac, mpf, sqrt, rnd, text,  # noqa: E402
                                    shown, c4, mean, variance, round_half_even, data_difference)

import mpmath as mp  # noqa: E402

A2 = [1.88, 1.023, 0.729, 0.577, 0.483, 0.419, 0.373, 0.337, 0.308, 0.285]
D3 = [0, 0, 0, 0, 0, 0.076, 0.136, 0.184, 0.223, 0.256]
D4 = [3.267, 2.575, 2.282, 2.115, 2.004, 1.924, 1.864, 1.816, 1.777, 1.744]
A3 = [2.659, 1.954, 1.628, 1.427, 1.287, 1.182, 1.099, 1.032, 0.975, 0.927]
B3 = [0, 0, 0, 0, 0.030, 0.118, 0.185, 0.239, 0.284, 0.321]
B4 = [3.267, 2.568, 2.266, 2.089, 1.970, 1.882, 1.815, 1.761, 1.716, 1.679]


def factor(table, n):
    return F(table[n - 2])


def rows_of(offset, k, n):
    """k rows of n typed texts, value index running row by row."""
    return [[typed(offset, r * n + c) for c in range(n)] for r in range(k)]


def ranged(texts):
    """The range of a row as the typed decimals give it, as the double the chart holds."""
    ds = [Decimal(t) for t in texts]
    return held(str(max(ds) - min(ds)))


def col(values):
    return '|'.join(values)


# The Shewhart tables: K subgroups (SINGLES single values), the per-sample statistics of the first SHOWN.
K, SINGLES, SHOWN = 1000, 1001, 10


def xbar_r(offset):
    k, n = K, 5
    rows = rows_of(offset, k, n)
    means = [mean([held(t) for t in r]) for r in rows]
    ranges = [ranged(r) for r in rows]
    xbb = sum((rnd(m, 6) for m in means), F(0)) / k
    rbar = sum(ranges, F(0)) / k
    a2, d3, d4 = factor(A2, n), factor(D3, n), factor(D4, n)
    limits = [shown(xbb + a2 * rbar, 8, 'xbar UCL'), text(xbb, 'xbar CL'), shown(xbb - a2 * rbar, 8, 'xbar LCL'),
              shown(d4 * rbar, 8, 'R UCL'), text(rbar, 'R CL'), shown(d3 * rbar, 8, 'R LCL')]
    return [col(shown(m, 4, 'mean') for m in means[:SHOWN]), col(shown(r, 4, 'range') for r in ranges[:SHOWN])] + limits


def xbar_alone(offset):
    k, n = K, 5
    rows = rows_of(offset, k, n)
    means = [mean([held(t) for t in r]) for r in rows]
    xbb = sum(means, F(0)) / k
    rbar = sum((ranged(r) for r in rows), F(0)) / k
    a2 = factor(A2, n)
    return [col(shown(m, 8, 'mean') for m in means[:SHOWN]), shown(xbb + a2 * rbar, 8, 'UCL'), text(xbb, 'CL'),
            shown(xbb - a2 * rbar, 8, 'LCL')]


def r_alone(offset):
    k, n = K, 7
    rows = rows_of(offset, k, n)
    ranges = [ranged(r) for r in rows]
    rbar = sum(ranges, F(0)) / k
    return [col(shown(r, 5, 'range') for r in ranges[:SHOWN]), shown(factor(D4, n) * rbar, 8, 'UCL'),
            text(rbar, 'CL'),
            shown(factor(D3, n) * rbar, 8, 'LCL')]


def moving_ranges(texts):
    return [held(str(abs(Decimal(texts[i]) - Decimal(texts[i - 1])))) for i in range(1, len(texts))]


def x_mr(offset):
    texts = [typed(offset, i) for i in range(SINGLES)]
    xs = [held(t) for t in texts]
    mr = moving_ranges(texts)
    m = mean(xs)
    mrbar = sum(mr, F(0)) / len(mr)
    e2, d4 = F(2.66), F(3.267)
    return [shown(m + e2 * mrbar, 8, 'x UCL'), text(m, 'x CL'), shown(m - e2 * mrbar, 8, 'x LCL'),
            col(shown(r, 8, 'MR') for r in mr[:SHOWN]), shown(rnd(d4 * mrbar, 8), 8, 'MR UCL'),
            shown(mrbar, 8, 'MR CL')]


def mr_alone(offset):
    texts = [typed(offset, i) for i in range(SINGLES)]
    mr = moving_ranges(texts)
    mrbar = sum(mr, F(0)) / len(mr)
    return [shown(rnd(mrbar * F(3.267), 12), 12, 'UCL'), text(mrbar, 'CL')]


def sd(values):
    return sqrt(variance(values))


def xbar_s(offset):
    k, n = K, 5
    rows = [[held(t) for t in r] for r in rows_of(offset, k, n)]
    means = [rnd(mean(r), 8) for r in rows]
    devs = [sd(r) for r in rows]
    xbb = rnd(sum(means, F(0)) / k, 12)
    sbar = rnd(sum(devs, F(0)) / k, 12)
    a3, b3, b4 = factor(A3, n), factor(B3, n), factor(B4, n)
    limits = [rnd(xbb + a3 * sbar, 12), xbb, rnd(xbb - a3 * sbar, 12), rnd(b4 * sbar, 12),
              sbar, rnd(b3 * sbar, 12)]
    return ([col(text(m) for m in means[:SHOWN]), col(shown(s, 8, 's') for s in devs[:SHOWN])]
            + [shown(v, 8, 'limit') for v in limits])


def varying_sizes(k):
    return [4 + r % 3 for r in range(k)]


def xbar_s_varying(offset):
    k = K
    sizes = varying_sizes(k)
    rows, i = [], 0
    for n in sizes:
        rows.append([held(typed(offset, i + c)) for c in range(n)])
        i += n
    means = [rnd(mean(r), 8) for r in rows]
    xbb = sum(means, F(0)) / k
    pooled = sum((variance(r) * (len(r) - 1) for r in rows), F(0))
    sbar = sqrt(pooled / (sum(sizes) - k))
    cells = []
    for n in sizes[:SHOWN]:
        a3, b3, b4 = factor(A3, n), factor(B3, n), factor(B4, n)
        lim = [rnd(xbb + a3 * sbar, 12), xbb, rnd(xbb - a3 * sbar, 12), rnd(b4 * sbar, 12),
               sbar, rnd(b3 * sbar, 12)]
        cells.append(','.join(shown(v, 9, 'limit') for v in lim))
    return [col(text(m) for m in means[:SHOWN]), col(shown(sd(r), 8, 's') for r in rows[:SHOWN]), col(cells)]


def s_alone(offset):
    k, n = K, 6
    rows = [[held(t) for t in r] for r in rows_of(offset, k, n)]
    devs = [sd(r) for r in rows]
    sbar = sum(devs, F(0)) / k
    return [col(shown(s, 6, 's') for s in devs[:SHOWN]), shown(rnd(factor(B4, n) * sbar, 12), 8, 'UCL'),
            shown(sbar, 8, 'CL'), shown(rnd(factor(B3, n) * sbar, 12), 8, 'LCL')]


def samples(offset, k, n):
    """The sample values of a time-weighted chart: the row means of k rows of n values."""
    return [mean([held(t) for t in r]) for r in rows_of(offset, k, n)]


def read_back(q):
    """The number a chart reads back from the grid text of q."""
    return held(text(q, 'x'))


def target_of(offset):
    return held(str(Decimal(offset) + Decimal('0.5')))


def cusum(offset, k, n):
    xs = samples(offset, k, n)
    T, sigma, kk, h = target_of(offset), F(0.3), F(0.5), F(4)
    hd = rnd(sigma * h, 8)
    cp = cm = F(0)
    npos = nneg = 0
    cps, cms, runs, us, ls = [], [], [], [], []
    for x in xs:
        # The distances as their 8-decimal doubles show them, summed as the decimals they stand for.
        u = round_half_even(rnd(x - T - kk * sigma, 8), 8)
        lo = round_half_even(rnd(T - kk * sigma - x, 8), 8)
        up, down = cp + u, cm + lo
        cp, npos = (up, npos + 1) if up > 0 else (F(0), 0)
        cm, nneg = (down, nneg + 1) if down > 0 else (F(0), 0)
        cps.append(text(cp, 'C+'))
        cms.append(text(cm, 'C-'))
        us.append(text(u, 'U'))
        ls.append(text(lo, 'L'))
        runs.append('%d/%d' % (npos, nneg))
    return [col(text(x, 'x') for x in xs), col(cps), col(cms), col(runs), text(hd), col(us), col(ls)]


def ewma(offset, k, n):
    xs = [read_back(x) for x in samples(offset, k, n)]
    T, sigma, L, lam = target_of(offset), F(0.3), F(3), F(0.2)
    z = T
    zs, ucls, lcls = [], [], []
    for i, x in enumerate(xs, start=1):
        z = rnd(lam * x + (1 - lam) * z, 8)
        w = frac(mp.sqrt(mpf(lam / (2 - lam)) * (1 - mpf(1 - lam) ** (2 * i))))
        zs.append(text(z, 'z'))
        ucls.append(shown(T + L * sigma * w, 8, 'UCL'))
        lcls.append(shown(T - L * sigma * w, 8, 'LCL'))
    return [col(text(x) for x in xs), col(zs), col(ucls), col(lcls)]


def moving_average(offset, k, n, span, first_shown=1):
    xs = [read_back(x) for x in samples(offset, k, n)]
    T, sigma = target_of(offset), F(0.3)
    zs, ucls, lcls = [], [], []
    for i in range(1, k + 1):
        m = min(i, span)
        z = rnd(sum(xs[i - m:i], F(0)) / m, 8)
        half = 3 * sigma / sqrt(F(m))
        if i >= first_shown:
            zs.append(text(z, 'MA'))
            ucls.append(shown(T + half, 8, 'UCL'))
            lcls.append(shown(T - half, 8, 'LCL'))
    return [col(text(x) for x in xs[first_shown - 1:]), col(zs), col(ucls), col(lcls)]


def estimated_sigma(offset, k, n):
    """The estimate of the process sigma as the chart headers show it (8 decimals)."""
    if n == 1:
        xs = [held(typed(offset, i)) for i in range(k)]
        s = sum((abs(data_difference(xs[i], xs[i - 1])) for i in range(1, k)), F(0)) / (k - 1) / F(1.128)
    else:
        rows = [[held(t) for t in r] for r in rows_of(offset, k, n)]
        s = sum((sd(r) for r in rows), F(0)) / k / c4(n) / sqrt(F(n))
    return shown(s, 8, 'sigma')


def cvs(offset):
    rows = [[held(t) for t in r] for r in rows_of(offset, 10, 5)]
    return col(shown(sd(r) / mean(r), 6, 'CV') for r in rows)


def cpp(items):
    return '{ ' + ', '.join('"%s"' % t for t in items) + ' }'


if __name__ == '__main__':
    tables = [('xbar-R: 1000 subgroups of 5; means and ranges of the first 10, then xbar UCL, CL, LCL and R UCL, '
               'CL, LCL', xbar_r),
              ('xbar: 1000 subgroups of 5; means of the first 10, then UCL, CL, LCL', xbar_alone),
              ('R: 1000 subgroups of 7; ranges of the first 10, then UCL, CL, LCL', r_alone),
              ('x-MR: 1001 values; x UCL, CL, LCL, the first 10 moving ranges, MR UCL, CL', x_mr),
              ('MR: 1001 values; UCL, CL', mr_alone),
              ('xbar-s: 1000 subgroups of 5; means and s of the first 10, then the six limits', xbar_s),
              ('xbar-s: 1000 subgroups of 4, 5, 6, ...; means, s and the six limits of the first 10',
               xbar_s_varying),
              ('s: 1000 subgroups of 6; s of the first 10, then UCL, CL, LCL', s_alone),
              ('CUSUM T = offset + 0.5, sigma 0.3, k 0.5, h 4: 30 values; x, C+, C-, N+/N-, H, U, L',
               lambda o: cusum(o, 30, 1)),
              ('CUSUM, 10 subgroups of 5', lambda o: cusum(o, 10, 5)),
              ('EWMA T = offset + 0.5, sigma 0.3, L 3, lambda 0.2: 30 values; x, z, UCL, LCL',
               lambda o: ewma(o, 30, 1)),
              ('EWMA, 10 subgroups of 5', lambda o: ewma(o, 10, 5)),
              ('MA T = offset + 0.5, sigma 0.3, span 4: 30 values; x, MA, UCL, LCL',
               lambda o: moving_average(o, 30, 1, 4)),
              ('MA span 70 over 400 values, the MA of samples 361 to 400',
               lambda o: [moving_average(o, 400, 1, 70, 361)[1]]),
              ('MA, 10 subgroups of 5, span 3', lambda o: moving_average(o, 10, 5, 3)),
              ('estimated sigma: 1001 values; 250 subgroups of 4',
               lambda o: [estimated_sigma(o, SINGLES, 1), estimated_sigma(o, 250, 4)]),
              ('CV: 10 subgroups of 5', lambda o: [cvs(o)])]
    for title, fn in tables:
        print('//', title)
        for off in OFFSETS:
            print('{ "%s", %s },' % (off, cpp(fn(off))))
    for w in WARNINGS:
        print('WARNING', w)
    for w in NOT_IN_A_DOUBLE:
        print('NO DOUBLE SHOWS THE EXACT TEXT', w)
