#!/usr/bin/env python3
"""Expected texts of ShiftedDataTest.cpp: one-way and two-way ANOVA on data sharing a large offset.

Every figure is the exact statistic of the doubles the worksheet holds (Fraction(float(text)): the
typed decimal as the nearest binary double), computed with fractions; the F survival function and the
95 % t point (at the degrees of freedom of the program's t table row) come from mpmath at 50 digits.
Each figure is rounded half to even to the decimals the report shows, and to at most 15 significant
digits, the way a cell writes a number. Figures within 2 units in the last place of a double of a rounding tie are flagged: a
test must not rest on them. Nothing here uses the program.

Run: python3 tests/anova/anova_shifted_reference.py   (prints the C++ tables of the test)
"""
from fractions import Fraction as Fr
import math
import mpmath as mp

mp.mp.dps = 50
flags = []


def held(text):
    return Fr(float(text))


def to_fr(x):
    if isinstance(x, Fr):
        return x
    sign, m, e, _ = mp.mpf(x)._mpf_
    return (-1) ** sign * Fr(int(m)) * (Fr(2) ** int(e))


def round_half_even(x, k):
    s = Fr(10) ** k
    y = x * s
    f = math.floor(y)
    d = y - f
    if d > Fr(1, 2) or (d == Fr(1, 2) and f % 2 == 1):
        f += 1
    return Fr(f) / s, abs(d - Fr(1, 2))


def text(x, decimals, where=''):
    """The cell text of x rounded to the given decimals, at most 15 significant digits."""
    x = to_fr(x)
    if x == 0:
        return '0'
    digits = len(str(abs(math.floor(abs(x))))) if abs(x) >= 1 else 0
    k = min(decimals, 15 - digits) if digits else decimals
    r, margin = round_half_even(x, k)
    # A double near x is off by up to half its unit in the last place; the program's figure by a few.
    if margin * Fr(10) ** -k < 2 * Fr(math.ulp(float(x))) or margin < Fr(1, 10000):
        flags.append('%s: %s within %.4f of a tie' % (where, float(x), float(margin)))
    if r == 0:
        return '0'
    sign = '-' if r < 0 else ''
    r = abs(r)
    whole = math.floor(r)
    frac = r - whole
    s = str(whole)
    if k > 0 and frac:
        f = str(int(frac * 10 ** k)).rjust(k, '0').rstrip('0')
        s += '.' + f
    return sign + s


def t_row_df(df):
    if df <= 30:
        return df
    for band in (40, 50, 60, 80, 100, 120, 1000):
        if df <= band:
            return band
    return None


def t975(df):
    d = t_row_df(df)
    if d is None:
        return mp.sqrt(2) * mp.erfinv(mp.mpf('0.95'))
    cdf = lambda t: 1 - mp.betainc(mp.mpf(d) / 2, mp.mpf(1) / 2, 0, d / (d + t * t), regularized=True) / 2
    return mp.findroot(lambda t: cdf(t) - mp.mpf('0.975'), 2)


def f_upper(f, d1, d2):
    f = mp.mpf(f.numerator) / f.denominator
    return mp.betainc(mp.mpf(d2) / 2, mp.mpf(d1) / 2, 0, d2 / (d2 + d1 * f), regularized=True)


def mpf(x):
    return mp.mpf(x.numerator) / x.denominator


def mean(v):
    return sum(v, Fr(0)) / len(v)


def ssq(v):
    m = mean(v)
    return sum(((x - m) ** 2 for x in v), Fr(0))


def interval(m, half, n, where):
    lo, hi = mpf(m) - half, mpf(m) + half
    return '%s|%s|%s' % (text(lo, 6, where), text(m, 6, where), text(hi, 6, where))


def oneway(rows, name, factor='Factor', difference_decimals=4):
    """rows: (code, response text). Returns the report lines from row 3 on and the p-value."""
    levels = {}
    for code, y in rows:
        levels.setdefault(code, []).append(held(y))
    ys = [v for vs in levels.values() for v in vs]
    N, a = len(ys), len(levels)
    ssT = ssq(ys)
    ssE = sum((ssq(vs) for vs in levels.values()), Fr(0))
    ssA = ssT - ssE
    dfA, dfE = a - 1, N - a
    F = (ssA / dfA) / (ssE / dfE)
    t = t975(dfE)
    mse = mpf(ssE / dfE)
    w = name + ' one-way'
    lines = ['%s|%s|%d|%s|%s|' % (factor, text(ssA, 6, w), dfA, text(ssA / dfA, 6, w), text(F, 6, w)),
             'Error|%s|%d|%s||' % (text(ssE, 6, w), dfE, text(ssE / dfE, 6, w)),
             'Total|%s|%d|||' % (text(ssT, 6, w), N - 1)]
    codes = sorted(levels)
    means = {c: mean(levels[c]) for c in codes}
    for c in codes:
        n = len(levels[c])
        lines.append('%d|%s|%d|' % (c, interval(means[c], t * mp.sqrt(mse / n), n, w), n))
    for i in range(a):
        for j in range(i + 1, a):
            ci, cj = codes[i], codes[j]
            d = means[ci] - means[cj]
            half = t * mp.sqrt(mse * (mp.mpf(1) / len(levels[ci]) + mp.mpf(1) / len(levels[cj])))
            lines.append('(%d - %d)|%s|%s|%s||' % (ci, cj, text(mpf(d) - half, 6, w),
                                                  text(d, difference_decimals, w), text(mpf(d) + half, 6, w)))
    return lines, [f_upper(F, dfA, dfE)]


def twoway(rows, a, b, name):
    cells = {}
    for i, j, y in rows:
        cells.setdefault((i, j), []).append(held(y))
    r = len(cells[(1, 1)])
    ys = [v for vs in cells.values() for v in vs]
    N = len(ys)
    g = mean(ys)
    cm = {k: mean(v) for k, v in cells.items()}
    am = {i: sum((cm[(i, j)] for j in range(1, b + 1)), Fr(0)) / b for i in range(1, a + 1)}
    bm = {j: sum((cm[(i, j)] for i in range(1, a + 1)), Fr(0)) / a for j in range(1, b + 1)}
    ssT = ssq(ys)
    ssA = b * r * sum(((m - g) ** 2 for m in am.values()), Fr(0))
    ssB = a * r * sum(((m - g) ** 2 for m in bm.values()), Fr(0))
    ssAB = r * sum(((cm[(i, j)] - am[i] - bm[j] + g) ** 2 for i in range(1, a + 1) for j in range(1, b + 1)),
                   Fr(0))
    ssE = sum((ssq(vs) for vs in cells.values()), Fr(0))
    assert ssA + ssB + ssAB + ssE == ssT
    dfA, dfB, dfAB, dfE = a - 1, b - 1, (a - 1) * (b - 1), a * b * (r - 1)
    mse = ssE / dfE
    w = name + ' two-way'
    lines, ps = [], []
    for label, ss, df in (('A', ssA, dfA), ('B', ssB, dfB), ('A*B', ssAB, dfAB)):
        F = (ss / df) / mse
        ps.append(f_upper(F, df, dfE))
        lines.append('%s|%s|%d|%s|%s|' % (label, text(ss, 6, w), df, text(ss / df, 6, w), text(F, 6, w)))
    lines.append('Error|%s|%d|%s||' % (text(ssE, 6, w), dfE, text(mse, 6, w)))
    lines.append('Sum|%s|%d|||' % (text(ssT, 6, w), N - 1))
    t = t975(dfE)
    m = mpf(mse)
    for means, n in ((am, b * r), (bm, a * r)):
        for k in sorted(means):
            lines.append('%d|%s|%d|' % (k, interval(means[k], t * mp.sqrt(m / n), n, w), n))
    for i in range(1, a + 1):
        for j in range(1, b + 1):
            lines.append('A%dB%d|%s|%d|' % (i, j, interval(cm[(i, j)], t * mp.sqrt(m / r), r, w), r))
    return lines, ps


# The data sets, as tests/ShiftedLayout.h and ShiftedDataTest.cpp type them: the offset's whole part, then
# a decimal point and three digits, the offset's own thousandths plus the spread's.
OFFSETS = [('0', 0), ('1000000', 0), ('10000000', 100), ('1000000000000', 37)]
NOISE = [0, 41, -29, 67, -53]


def response(whole, thousandths):
    assert 0 <= thousandths < 1000
    return '%s.%03d' % (whole, thousandths)


def layout(whole, base):
    """Factor A 3 levels, B 2 levels, 3 replicates: (A, B, response text)."""
    rows = []
    for i in range(1, 4):
        for j in range(1, 3):
            for m in range(1, 4):
                c = base + 200 + 113 * i + 61 * j + 37 * ((i * j) % 3) + NOISE[(i + 2 * j + m) % 5]
                rows.append((i, j, response(whole, c)))
    return rows


def nine_groups(whole):
    """9 groups of 21: the group's centre, then 10 pairs 0.1 below and above it; the centres 0.1 apart."""
    centres = [400, 300, 500, 300, 500, 300, 500, 300, 500]
    rows = []
    for g, c in enumerate(centres, start=1):
        rows.append((g, response(whole, c)))
        for _ in range(10):
            rows.append((g, response(whole, c - 100)))
            rows.append((g, response(whole, c + 100)))
    return rows


def cpp(lines, indent):
    return '{\n' + ''.join('%s    "%s",\n' % (indent, l) for l in lines) + indent + '}'


def pnum(p):
    return mp.nstr(p, 17, min_fixed=-5, max_fixed=5)


if __name__ == '__main__':
    for whole, base in OFFSETS:
        rows = layout(whole, base)
        name = '%s+0.%03d' % (whole, base)
        one, p1 = oneway([(i, y) for i, j, y in rows], name)
        two, p2 = twoway(rows, 3, 2, name)
        print('        { "%s", %d,' % (whole, base))
        print('            %s,' % cpp(one, '            '))
        print('            { %s },' % pnum(p1[0]))
        print('            %s,' % cpp(two, '            '))
        print('            { %s } },' % ', '.join(pnum(p) for p in p2))
    for whole in ('1000000', '1000000000000'):
        lines, p = oneway(nine_groups(whole), 'nine groups ' + whole)
        print('        { "%s", %s, %s },' % (whole, cpp(lines[:3], '        '), pnum(p[0])))
    for f in flags:
        print('FLAG', f)
