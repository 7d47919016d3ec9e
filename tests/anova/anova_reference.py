#!/usr/bin/env python3
"""Independent reference values for the analysis-of-variance tests.

Textbook one-way and balanced two-way ANOVA (Montgomery, Design and Analysis of Experiments, ch. 3 and 5)
computed with exact fractions from the decimal texts of the worksheet, p-values from the F distribution
and the 95 % t multiplier from Student's t, both with mpmath at 30 digits. Nothing here uses the program.
Prints every number the tests compare, rounded half to even as the reports show them.
"""
from fractions import Fraction as Fr
import mpmath as mp

mp.mp.dps = 30


def fsurv(f, d1, d2):
    # P(F > f) = I_{d2/(d2+d1 f)}(d2/2, d1/2)
    f = mp.mpf(f)
    return mp.betainc(mp.mpf(d2) / 2, mp.mpf(d1) / 2, 0, d2 / (d2 + d1 * f), regularized=True)


def tq(df):
    # two-sided 95 %: P(T <= t) = 0.975
    cdf = lambda t: 1 - mp.betainc(mp.mpf(df) / 2, mp.mpf(1) / 2, 0, df / (df + t * t), regularized=True) / 2
    return mp.findroot(lambda t: cdf(t) - mp.mpf('0.975'), 2)


def rnd(x, d):
    return round(float(x) * 10 ** d) / 10 ** d


def txt(x):
    s = '%.15g' % x
    return s


def oneway(rows):
    levels = {}
    for code, y in rows:
        levels.setdefault(code, []).append(Fr(y))
    ys = [v for vs in levels.values() for v in vs]
    N, a = len(ys), len(levels)
    g = sum(ys) / N
    ssT = sum((v - g) ** 2 for v in ys)
    ssE = sum((v - sum(vs) / len(vs)) ** 2 for vs in levels.values() for v in vs)
    ssA = ssT - ssE
    dfA, dfE = a - 1, N - a
    F = (ssA / dfA) / (ssE / dfE)
    p = fsurv(mp.mpf(F.numerator) / F.denominator, dfA, dfE)
    t = tq(dfE)
    mse = mp.mpf((ssE / dfE).numerator) / (ssE / dfE).denominator
    print('oneway N=%d a=%d dfA=%d dfE=%d dfT=%d' % (N, a, dfA, dfE, N - 1))
    print('  SS_A', txt(rnd(ssA, 6)), 'MS_A', txt(rnd(ssA / dfA, 6)), 'F', txt(rnd(F, 6)), 'p', mp.nstr(p, 20))
    print('  SS_E', txt(rnd(ssE, 6)), 'MS_E', txt(rnd(ssE / dfE, 6)), 'SS_T', txt(rnd(ssT, 6)), 't', mp.nstr(t, 20))
    print('  p shown to 15 decimals', txt(rnd(p, 15)))
    codes = sorted(levels)
    means = {}
    for c in codes:
        vs = levels[c]
        m = sum(vs) / len(vs)
        means[c] = m
        se = mp.sqrt(mse / len(vs))
        mm = mp.mpf(m.numerator) / m.denominator
        print('  level', c, txt(rnd(mm - t * se, 6)), txt(rnd(m, 6)), txt(rnd(mm + t * se, 6)), len(vs))
    for i in range(a):
        for j in range(i + 1, a):
            ci, cj = codes[i], codes[j]
            d = means[ci] - means[cj]
            dd = mp.mpf(d.numerator) / d.denominator
            se = mp.sqrt(mse * (mp.mpf(1) / len(levels[ci]) + mp.mpf(1) / len(levels[cj])))
            print('  pair (%s - %s)' % (ci, cj), txt(rnd(dd - t * se, 6)), txt(rnd(d, 4)), txt(rnd(dd + t * se, 6)))


def twoway(rows, a, b):
    cells = {}
    for i, j, y in rows:
        cells.setdefault((i, j), []).append(Fr(y))
    r = len(cells[(1, 1)])
    ys = [v for vs in cells.values() for v in vs]
    N = len(ys)
    g = sum(ys) / N
    cm = {k: sum(v) / r for k, v in cells.items()}
    am = {i: sum(cm[(i, j)] for j in range(1, b + 1)) / b for i in range(1, a + 1)}
    bm = {j: sum(cm[(i, j)] for i in range(1, a + 1)) / a for j in range(1, b + 1)}
    ssT = sum((v - g) ** 2 for v in ys)
    ssA = b * r * sum((m - g) ** 2 for m in am.values())
    ssB = a * r * sum((m - g) ** 2 for m in bm.values())
    ssAB = r * sum((cm[(i, j)] - am[i] - bm[j] + g) ** 2 for i in range(1, a + 1) for j in range(1, b + 1))
    ssE = sum((v - cm[k]) ** 2 for k, vs in cells.items() for v in vs)
    dfA, dfB, dfAB, dfE = a - 1, b - 1, (a - 1) * (b - 1), a * b * (r - 1)
    mse = ssE / dfE
    print('twoway a=%d b=%d r=%d dfE=%d dfT=%d' % (a, b, r, dfE, N - 1))
    for name, ss, df in (('A', ssA, dfA), ('B', ssB, dfB), ('A*B', ssAB, dfAB)):
        F = (ss / df) / mse
        p = fsurv(mp.mpf(F.numerator) / F.denominator, df, dfE)
        print('  %s SS %s df %d MS %s F %s p %s' % (name, txt(rnd(ss, 6)), df, txt(rnd(ss / df, 6)), txt(rnd(F, 6)), mp.nstr(p, 20)))
    print('  Error SS %s MS %s  Sum SS %s' % (txt(rnd(ssE, 6)), txt(rnd(mse, 6)), txt(rnd(ssT, 6))))
    t = tq(dfE)
    m = mp.mpf(mse.numerator) / mse.denominator
    print('  t', mp.nstr(t, 20))
    for label, means, n in (('A', am, b * r), ('B', bm, a * r)):
        se = mp.sqrt(m / n)
        for k in sorted(means):
            mm = mp.mpf(means[k].numerator) / means[k].denominator
            print('  %s%d' % (label, k), txt(rnd(mm - t * se, 6)), txt(rnd(means[k], 6)), txt(rnd(mm + t * se, 6)), n)
    se = mp.sqrt(m / r)
    for i in range(1, a + 1):
        for j in range(1, b + 1):
            mm = mp.mpf(cm[(i, j)].numerator) / cm[(i, j)].denominator
            print('  A%dB%d' % (i, j), txt(rnd(mm - t * se, 6)), txt(rnd(cm[(i, j)], 6)), txt(rnd(mm + t * se, 6)), r)


print('== O0 worked example')
oneway([(1, '1'), (1, '2'), (1, '3'), (2, '4'), (2, '5'), (2, '6'), (3, '7'), (3, '8'), (3, '9')])
print('== O1 unequal sizes, codes 12, 3, 7')
oneway([(7, '74.012'), (3, '74.002'), (12, '73.995'), (3, '74.006'), (7, '74.010'), (12, '73.998'), (3, '73.999'),
        (7, '74.015'), (12, '74.001'), (3, '74.004'), (7, '74.009'), (12, '73.992'), (12, '73.997')])
print('== O2 large offset')
oneway([(1, '100000000.1'), (1, '100000000.2'), (1, '100000000.4'), (2, '100000000.3'), (2, '100000000.5'),
        (2, '100000000.6')])
print('== O3 a small p-value, from the upper tail itself (1 less the lower one shows 0.000000016208836)')
oneway([(1, '10.012'), (1, '9.986'), (1, '9.958'), (1, '10.043'), (2, '10.86'), (2, '11.158'), (2, '11.368'),
        (2, '11.449'), (3, '12.464'), (3, '12.657'), (3, '12.717'), (3, '12.512')])
print('== T1 2x3x2 with interaction')
T1 = [(1, 1, '10.2'), (1, 1, '9.8'), (1, 2, '12.1'), (1, 2, '12.5'), (1, 3, '14.0'), (1, 3, '13.6'),
      (2, 1, '11.0'), (2, 1, '11.4'), (2, 2, '11.9'), (2, 2, '12.3'), (2, 3, '10.5'), (2, 3, '10.1')]
twoway(T1, 2, 3)
print('== T2 3x2x3, negative responses')
T2 = [(1, 1, '-2.31'), (1, 1, '-2.35'), (1, 1, '-2.28'), (1, 2, '-1.90'), (1, 2, '-1.97'), (1, 2, '-1.88'),
      (2, 1, '-2.50'), (2, 1, '-2.44'), (2, 1, '-2.58'), (2, 2, '-2.02'), (2, 2, '-2.10'), (2, 2, '-1.99'),
      (3, 1, '-2.20'), (3, 1, '-2.27'), (3, 1, '-2.21'), (3, 2, '-2.40'), (3, 2, '-2.33'), (3, 2, '-2.45')]
twoway(T2, 3, 2)
print('== T3 eight-row report example')
twoway([(1, 1, '1'), (1, 1, '3'), (1, 2, '5'), (1, 2, '7'), (2, 1, '2'), (2, 1, '4'), (2, 2, '10'), (2, 2, '12')], 2, 2)
