#!/usr/bin/env python3
"""Reference texts for the shifted-data tables of the regression, the correlation, the normality test
(RegressionShiftedTest.cpp) and the scatterplot (tests/graphs/ScatterShiftedTest.cpp).

The data are decimal texts with a common offset, made by the generator of tests/ShiftedTexts.h:
36 pairs x = 25 k + 0.000..1.000, y = 2 + x + noise (noise -1.5..1.5), k = 0..35, a close line whose F
is near 3e6 (the regression shows it with 8 decimals, 15 significant digits); 40 values 0.1..0.3 for
the normality test. Every statistic is computed with exact fractions of the doubles the texts read as;
square roots, logarithms, the normal scores (E[X(i)] by quadrature of x phi(x) Phi^(i-1) (1-Phi)^(n-i))
and p-values with mpmath at 40 digits. Nothing here uses the program. The texts follow the number
rules of the reports (see tests/statistics/shifted_reference.py); a value whose text would differ from
its exactly rounded one is reported as a boundary case.

Run: python3 tests/regression/shifted_reference.py
"""
from fractions import Fraction as Fr
from pathlib import Path
import struct
import sys

import mpmath as mp

sys.path.insert(0, str(Path(__file__).resolve().parent.parent / 'statistics'))
from shifted_reference import (OFFSETS, WARNINGS, fixed6, mpf, number_text, rhe, shown, stream,  # noqa: E402
                               t_upper, texts)

mp.mp.dps = 40


def pairs(offset):
    steps = stream(3, 36, 500, 500)
    noise = stream(6, 36, 0, 1500)
    xs = [25000 * k + steps[k] for k in range(36)]
    ys = [2000 + xs[k] + noise[k] for k in range(36)]
    return [float(t) for t in texts(offset, xs)], [float(t) for t in texts(offset, ys)]


SCORES = {}


def normal_scores(n):
    if n not in SCORES:
        def score(i):
            c = mp.factorial(n) / (mp.factorial(i - 1) * mp.factorial(n - i))
            return c * mp.quad(lambda x: x * mp.npdf(x) * mp.ncdf(x) ** (i - 1) * mp.ncdf(-x) ** (n - i),
                               [-mp.inf, -3, 0, 3, mp.inf])
        lower = [score(i) for i in range(1, n // 2 + 1)]
        SCORES[n] = lower + ([mp.mpf(0)] if n % 2 else []) + [-v for v in reversed(lower)]
    return SCORES[n]


def w_statistic(values):
    """W' of the values: the squared correlation of the ascending values with their normal scores."""
    xs = sorted(Fr(v) for v in values)
    m = normal_scores(len(xs))
    n = len(xs)
    mx = sum(xs) / n
    dx = [mpf(v - mx) for v in xs]
    mm = sum(m) / n
    dm = [v - mm for v in m]
    qxm = sum(a * b for a, b in zip(dx, dm))
    return qxm * qxm / (sum(b * b for b in dm) * sum(a * a for a in dx))


def co_moments(x, y):
    qx, qy = [Fr(v) for v in x], [Fr(v) for v in y]
    n = len(qx)
    mx, my = sum(qx) / n, sum(qy) / n
    sxx = sum((v - mx) ** 2 for v in qx)
    syy = sum((v - my) ** 2 for v in qy)
    sxy = sum((u - mx) * (v - my) for u, v in zip(qx, qy))
    return n, qx, qy, mx, my, sxx, syy, sxy


def regression(offset):
    x, y = pairs(offset)
    n, qx, qy, mx, my, sxx, syy, sxy = co_moments(x, y)
    b = sxy / sxx
    a = my - b * mx
    ssr = sxy * sxy / sxx
    sse = syy - ssr
    mse = sse / (n - 2)
    f = ssr / mse
    r2 = ssr / syy
    adj = 1 - mse / (syy / (n - 1))
    r = mp.sqrt(mpf(r2))
    rows = []
    for k in range(6):
        fit = a + b * qx[k]
        rows.append(('row %d' % (k + 1), '|'.join([shown(qx[k], 8, 'x'), shown(qy[k], 8, 'y'),
                                                   shown(fit, 8, 'fitted'), shown(qy[k] - fit, 8, 'residual')])))
    p = float(f_upper(f, 1, n - 2))
    rows += [('SSR', shown(ssr, 8, 'SSR')), ('F', shown(f, 8, 'F')), ('p', number_text(rhe(p, 15))),
             ('SSE', shown(sse, 8, 'SSE')), ('MSE', shown(mse, 8, 'MSE')), ('Syy', shown(syy, 8, 'Syy')),
             ('residual header', 'R^2 = %s   Adjusted R^2 = %s' % (shown(r2, 12, 'R2'), shown(adj, 8, 'adj'))),
             ('scatter header', 'Scatterplot ( fitted regression line : Y = %s + %s X,   correlation '
              'coefficient(r) = %s )' % (shown(a, 8, 'a'), shown(b, 8, 'b'), shown(r, 12, 'r'))),
             ('sums', '|'.join(shown(v, 6, 'sum') for v in [mx, my, 0, 0, sxy, sxx]))]
    residuals = [qy[k] - (a + b * qx[k]) for k in range(n)]
    rows.append(('residual W', 'W = ' + shown(w_statistic(residuals), 6, 'residual W')))
    return rows


# Three close pairs near 10,000: SSR is Sxy^2 / Sxx to double-double precision, and F = SSR / MSE
# shows its 15th digit only from both parts of that pair; p is the F distribution's small upper tail.
THREE_PAIRS = [('10000.0316', '10000.096921'), ('10000.0897', '10000.973538'), ('10000.0287', '10000.052127')]


def three_pairs():
    x = [float(a) for a, b in THREE_PAIRS]
    y = [float(b) for a, b in THREE_PAIRS]
    n, qx, qy, mx, my, sxx, syy, sxy = co_moments(x, y)
    ssr = sxy * sxy / sxx
    f = ssr / ((syy - ssr) / (n - 2))
    return [('F', shown(f, 8, 'F')), ('p', number_text(rhe(float(f_upper(f, 1, n - 2)), 15)))]


def f_upper(f, d1, d2):
    f = mpf(f) if isinstance(f, Fr) else mp.mpf(f)
    return mp.betainc(mp.mpf(d2) / 2, mp.mpf(d1) / 2, 0, d2 / (d2 + d1 * f), regularized=True)


def correlation(offset):
    x, y = pairs(offset)
    n, qx, qy, mx, my, sxx, syy, sxy = co_moments(x, y)
    r2 = sxy * sxy / (sxx * syy)
    r = mp.sqrt(mpf(r2)) * (1 if sxy > 0 else -1)
    rows = [('r', 'r = ' + shown(r, 8, 'r')),
            ('covariance', shown(sxy / (n - 1), 8, 'cov')),
            ('variance 1', shown(sxx / (n - 1), 8, 'var1')),
            ('variance 2', shown(syy / (n - 1), 8, 'var2'))]
    t = r * mp.sqrt(n - 2) / mp.sqrt(mpf(1 - r2))
    upper = t_upper(t, n - 2)
    rows.append(('t', 't = ' + fixed6(float(t), 8)))
    rows.append(('t p', fixed6(float(2 * min(upper, 1 - upper)), 8)))
    return rows


def fisher(offset, rho_single):
    x, y = pairs(offset)
    n, qx, qy, mx, my, sxx, syy, sxy = co_moments(x, y)
    r = mp.sqrt(mpf(sxy * sxy / (sxx * syy)))
    z = (mp.atanh(r) - mp.atanh(mp.mpf(rho_single))) * mp.sqrt(n - 3)
    lower = mp.ncdf(z)
    return [('Z', 'Z = ' + fixed6(float(z), 8)), ('Z p', fixed6(float(2 * min(lower, 1 - lower)), 8))]


def normality(offset):
    values = [float(t) for t in texts(offset, stream(5, 40))]
    q = [Fr(v) for v in values]
    n = len(q)
    m = sum(q) / n
    s = mp.sqrt(mpf(sum((v - m) ** 2 for v in q) / (n - 1)))
    return [('W', 'W = ' + shown(w_statistic(values), 8, 'W')),
            ('line', '|'.join(repr(float(mpf(m) + k * mp.mpf(2.3263) * s)) for k in (-1, 0, 1)))]


def scatter(offset):
    x, y = pairs(offset)
    n, qx, qy, mx, my, sxx, syy, sxy = co_moments(x, y)
    b = sxy / sxx
    a = my - b * mx
    r = mp.sqrt(mpf(sxy * sxy / (sxx * syy)))
    assert b > 0
    rows = [('header', 'Scatterplot ( fitted regression line : Y = %s + %s X,   correlation coefficient(r) = %s )'
             % (shown(a, 6, 'a'), shown(b, 6, 'b'), shown(r, 12, 'r')))]
    for k in range(3):
        dx, dy = qx[k] - mx, qy[k] - my
        rows.append(('row %d' % (k + 1), '|'.join(shown(v, 6, 'row') for v in [qx[k], qy[k], dx, dy, dx * dy, dx * dx])))
    rows.append(('sums', 'Sum|' + '|'.join(shown(v, 6, 'sum') for v in [mx, my, 0, 0, sxy, sxx])))
    lo, hi = min(qx), max(qx)
    rows.append(('line', '|'.join('%.15g:%.15g' % (float(v), rhe(float(a + b * v), 6)) for v in (lo, hi))))
    return rows


def emit(title, rows_of):
    print('// ' + title)
    for name, offset in OFFSETS:
        print('    { "%s", %d,' % (name, offset))
        print('        {')
        for label, text in rows_of(offset):
            print('            { "%s", "%s" },' % (label, text))
        print('        } },')


if __name__ == '__main__':
    emit('regression', regression)
    # 0.99999 as the single-precision dialog box holds it.
    rho = struct.unpack('f', struct.pack('f', 0.99999))[0]
    emit('correlation', lambda off: correlation(off) + fisher(off, rho))
    emit('normality', normality)
    emit('scatterplot', scatter)
    print('// three close pairs near 10,000:', three_pairs())
    for w in WARNINGS:
        print('// boundary:', w)
