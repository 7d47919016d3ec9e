#!/usr/bin/env python3
"""Expected figures of the design-analysis tests, computed independently of the program.

Exact rational arithmetic (fractions) on the values as stored in binary doubles, textbook one-way and
two-way ANOVA formulas (sums of squared deviations about the means), mpmath for the F distribution
(regularised incomplete beta) and the two-sided 95 % t quantile. Figures are rounded half to even to
the report's decimals and printed as the shortest text with at most 15 significant digits.
"""
from fractions import Fraction as Fr
import mpmath as mp

mp.mp.dps = 40


def text(x):
    x = float(x)
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    s = "%.15g" % x
    return s


def rnd(x, d):
    # half to even on the binary double, as the program's rule: rint(x * 10^d) / 10^d
    return round(float(x) * 10**d) / 10**d


def f_upper(f0, d1, d2):
    f0 = mp.mpf(float(f0))
    x = d1 * f0 / (d1 * f0 + d2)
    return 1 - mp.betainc(mp.mpf(d1) / 2, mp.mpf(d2) / 2, 0, x, regularized=True)


def t975(df):
    cdf = lambda t: 1 - mp.betainc(mp.mpf(df) / 2, mp.mpf(1) / 2, 0, df / (df + t * t), regularized=True) / 2
    return float(mp.findroot(lambda t: cdf(t) - mp.mpf("0.975"), 2))


def mean(v):
    return sum(v, Fr(0)) / len(v)


def ss(v):
    m = mean(v)
    return sum(((x - m) ** 2 for x in v), Fr(0))


def oneway(name, levels):
    levels = [[Fr(float(x)) for x in l] for l in levels]
    a, r = len(levels), len(levels[0])
    allv = [x for l in levels for x in l]
    g = mean(allv)
    sst = ss(allv)
    sse = sum((ss(l) for l in levels), Fr(0))
    ssf = r * sum(((mean(l) - g) ** 2 for l in levels), Fr(0))
    dff, dfe, dft = a - 1, a * (r - 1), a * r - 1
    msf, mse = ssf / dff, sse / dfe
    f0 = msf / mse
    p = f_upper(f0, dff, dfe)
    t = t975(dfe)
    print("== one-way", name)
    print("Factors", text(rnd(ssf, 6)), dff, text(rnd(msf, 6)), text(rnd(f0, 6)), text(rnd(p, 15)))
    print("Error", text(rnd(sse, 6)), dfe, text(rnd(mse, 6)))
    print("Total", text(rnd(sst, 6)), dft)
    h = t * float(mp.sqrt(float(mse) / r))
    for i, l in enumerate(levels, 1):
        m = float(mean(l))
        print("level", i, text(rnd(m - h, 6)), text(rnd(m, 6)), text(rnd(m + h, 6)))
    hd = t * float(mp.sqrt((1.0 / r + 1.0 / r) * float(mse)))
    for i in range(a):
        for j in range(i + 1, a):
            d = float(mean(levels[i])) - float(mean(levels[j]))
            print("pair (%d - %d)" % (i + 1, j + 1), text(rnd(d - hd, 6)), text(rnd(d, 6)), text(rnd(d + hd, 6)))


def twoway(name, cells):
    """cells[i][j] = list of r values at level i+1 of A and j+1 of B."""
    cells = [[[Fr(float(x)) for x in c] for c in row] for row in cells]
    a, b, r = len(cells), len(cells[0]), len(cells[0][0])
    allv = [x for row in cells for c in row for x in c]
    g = mean(allv)
    ma = [mean([x for c in cells[i] for x in c]) for i in range(a)]
    mb = [mean([x for i in range(a) for x in cells[i][j]]) for j in range(b)]
    mc = [[mean(cells[i][j]) for j in range(b)] for i in range(a)]
    sst = ss(allv)
    ssa = b * r * sum(((m - g) ** 2 for m in ma), Fr(0))
    ssb = a * r * sum(((m - g) ** 2 for m in mb), Fr(0))
    ssab = r * sum(((mc[i][j] - ma[i] - mb[j] + g) ** 2 for i in range(a) for j in range(b)), Fr(0))
    sse = sum((ss(cells[i][j]) for i in range(a) for j in range(b)), Fr(0))
    dfa, dfb, dfab, dfe, dft = a - 1, b - 1, (a - 1) * (b - 1), a * b * (r - 1), a * b * r - 1
    mse = sse / dfe
    print("== two-way", name)
    for nm, s, d in (("A", ssa, dfa), ("B", ssb, dfb), ("A*B", ssab, dfab)):
        f0 = (s / d) / mse
        p = f_upper(f0, d, dfe)
        print(nm, text(rnd(s, 6)), d, text(0 if s == 0 else rnd(s / d, 6)), text(rnd(f0, 6)), text(rnd(p, 15)), float(p))
    print("Error", text(rnd(sse, 6)), dfe, text(rnd(mse, 6)))
    print("Total", text(rnd(sst, 6)), dft)
    t = t975(dfe)
    for label, means, n in (("A", ma, r * b), ("B", mb, r * a)):
        h = t * float(mp.sqrt(float(mse) / n))
        for k, m in enumerate(means, 1):
            m = float(m)
            print(label, k, text(rnd(m - h, 6)), text(rnd(m, 6)), text(rnd(m + h, 6)), n)
    h = t * float(mp.sqrt(float(mse) / r))
    for i in range(a):
        for j in range(b):
            m = float(mc[i][j])
            print("A%dB%d" % (i + 1, j + 1), text(rnd(m - h, 6)), text(rnd(m, 6)), text(rnd(m + h, 6)), r)


oneway("worked", [["1", "3"], ["5", "7"]])
oneway("gauge", [["74.002", "74.004", "73.998", "74.001"], ["74.010", "74.008", "74.012", "74.009"],
                 ["73.995", "73.999", "73.997", "74.000"]])
oneway("large offset", [["100000000.1", "100000000.2", "100000000.4"],
                        ["100000000.3", "100000000.5", "100000000.7"]])
oneway("p below a tenth", [["0", "1"], ["2.5", "3.5"]])
twoway("worked", [[["1", "3"], ["5", "7"]], [["2", "4"], ["10", "12"]]])
twoway("three by two with a zero", [[["4.1", "3.9"], ["5.2", "0"]], [["6.3", "6.0"], ["7.1", "7.4"]],
                                    [["5.0", "5.5"], ["8.8", "9.1"]]])
