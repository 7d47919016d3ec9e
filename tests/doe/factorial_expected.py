#!/usr/bin/env python3
"""Expected figures of the factorial-analysis tests, from an independent linear-model fit.

The responses are the texts the test writes (same formula), read as binary doubles and turned into exact
fractions. The full 2^k model (intercept and every effect column of +1/-1) is fitted by exact least
squares (normal equations solved by Gauss-Jordan elimination on fractions). Effect = 2 x coefficient;
SS of an effect = N x coefficient^2 (orthogonal columns); error SS = residual sum of squares; percent
contribution = SS / total SS x 100; p-values from mpmath's regularised incomplete beta. Printed with the
report's roundings (half to even) as the shortest text with at most 15 significant digits.
"""
from fractions import Fraction as Fr
from itertools import combinations
import mpmath as mp

mp.mp.dps = 40


def text(x):
    x = float(x)
    if x == int(x) and abs(x) < 1e15:
        return str(int(x))
    return "%.15g" % x


def rnd(x, d):
    return round(float(x) * 10**d) / 10**d


def response(k, t, j):
    # the same formula as FactorialDesignTest.cpp: run t from 1, replicate j from 1
    a, b, c = (t - 1) & 1, ((t - 1) >> 1) & 1, ((t - 1) >> 2) & 1
    v = 50 + 2.5 * a + 1.2 * b * c + ((t * 37 + j * 11 + t * t * 3 + k) % 23) * 0.07
    return "%.2f" % v


def labels(k):
    out = []
    for order in range(1, k + 1):
        for combo in combinations(range(k), order):
            out.append(("Factor " + "ABCDE"[combo[0]]) if order == 1 else "*".join("ABCDE"[c] for c in combo))
    return out, [c for order in range(1, k + 1) for c in combinations(range(k), order)]


def solve(a, b):
    n = len(a)
    m = [row[:] + [bb] for row, bb in zip(a, b)]
    for c in range(n):
        p = next(r for r in range(c, n) if m[r][c] != 0)
        m[c], m[p] = m[p], m[c]
        pv = m[c][c]
        m[c] = [x / pv for x in m[c]]
        for r in range(n):
            if r != c and m[r][c] != 0:
                f = m[r][c]
                m[r] = [x - f * y for x, y in zip(m[r], m[c])]
    return [m[r][n] for r in range(n)]


def run(k, r, responses=None):
    """responses[t - 1][j - 1]: the texts of run t, replicate j; the test's formula when not given."""
    names, combos = labels(k)
    n = 2 ** k
    rows, ys = [], []
    for t in range(1, n + 1):
        level = [((t - 1) >> f) & 1 for f in range(k)]
        x = [1] + [1 if sum(1 - level[f] for f in c) % 2 == 0 else -1 for c in combos]
        for j in range(1, r + 1):
            rows.append([Fr(v) for v in x])
            ys.append(Fr(float(responses[t - 1][j - 1] if responses else response(k, t, j))))
    p = len(rows[0])
    xtx = [[sum(rows[i][a] * rows[i][b] for i in range(len(rows))) for b in range(p)] for a in range(p)]
    xty = [sum(rows[i][a] * ys[i] for i in range(len(rows))) for a in range(p)]
    beta = solve(xtx, xty)
    N = len(ys)
    fitted = [sum(b * x for b, x in zip(beta, row)) for row in rows]
    sse = sum(((y - f) ** 2 for y, f in zip(ys, fitted)), Fr(0))
    mean = sum(ys, Fr(0)) / N
    sst = sum(((y - mean) ** 2 for y in ys), Fr(0))
    dfe = n * (r - 1)
    mse = sse / dfe
    d = 4 if k == 4 else 6
    print("== k", k, "r", r)
    for e, name in enumerate(names, 1):
        b = beta[e]
        ss = N * b * b
        f0 = ss / mse
        x = mp.mpf(float(f0)) / (mp.mpf(float(f0)) + dfe)
        pv = 1 - mp.betainc(mp.mpf(1) / 2, mp.mpf(dfe) / 2, 0, x, regularized=True)
        print("anova|%s|%s|1|%s|%s|%s" % (name, text(rnd(ss, 6)), text(rnd(ss, d)), text(rnd(f0, d)),
                                         text(rnd(pv, 15))))
    print("error|%s| %d|%s" % (text(rnd(sse, d)), dfe, text(rnd(mse, 6))))
    print("total|%s|%d" % (text(rnd(sst, 12)), N - 1))
    for e, name in enumerate(names, 1):
        b = beta[e]
        ss = N * b * b
        print("effect|%s|%s|%s|%s" % (name, text(rnd(2 * b, 6)), text(rnd(ss, 6)), text(rnd(ss / sst * 100, 6))))
    for f in range(k):
        lo = [y for i, y in enumerate(ys) if not (((i // r) >> f) & 1)]
        hi = [y for i, y in enumerate(ys) if ((i // r) >> f) & 1]
        print("means|%s|%s" % (text(rnd(sum(lo) / len(lo), 6)), text(rnd(sum(hi) / len(hi), 6))))


for k, r in ((2, 3), (3, 2), (4, 2), (5, 2)):
    run(k, r)
# The worked example: runs (1, 3), (2, 4), (5, 7), (6, 8).
run(2, 2, [["1", "3"], ["2", "4"], ["5", "7"], ["6", "8"]])