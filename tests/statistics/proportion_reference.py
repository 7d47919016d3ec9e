#!/usr/bin/env python3
"""Independent reference values for the proportion intervals and tests with a sample size that has a fraction.

Normal-approximation intervals p +- z sqrt(p (1 - p) / n) (one sample) and d +- z sqrt(p1 q1 / n1 + p2 q2 / n2)
(difference), z = 1.645, 1.96, 2.575; the one-sample z test on counts and the pooled two-sample z test, with
the normal distribution function of mpmath. Everything at 40 digits from the typed decimal texts; nothing here
uses the program. Prints every number the tests compare, rounded half to even as the reports show them
(a negative lower end of the one-sample interval is shown as 0.000000).
"""
from decimal import Decimal as D, ROUND_HALF_EVEN
import mpmath as mp

mp.mp.dps = 40
Z = ['1.645', '1.96', '2.575']


def r8(x):
    return D(mp.nstr(x, 35)).quantize(D('1e-8'), rounding=ROUND_HALF_EVEN).normalize()


def interval_one(n, x):
    n, x = mp.mpf(n), mp.mpf(x)
    p = x / n
    print('1-sample interval, n', n, 'x', x, 'estimate', r8(p))
    for z in Z:
        se = mp.sqrt(p * (1 - p) / n)
        print('  z', z, r8(p - mp.mpf(z) * se), r8(p + mp.mpf(z) * se))


def interval_two(n1, x1, n2, x2):
    n1, x1, n2, x2 = map(mp.mpf, (n1, x1, n2, x2))
    p1, p2 = x1 / n1, x2 / n2
    print('2-sample interval, estimates', r8(p1), r8(p2))
    for z in Z:
        se = mp.sqrt(p1 * (1 - p1) / n1 + p2 * (1 - p2) / n2)
        print('  z', z, r8(p1 - p2 - mp.mpf(z) * se), r8(p1 - p2 + mp.mpf(z) * se))


def tails(z):
    lower = mp.ncdf(z)
    upper = 1 - lower
    return 2 * min(lower, upper), upper, lower


def test_one(p0, n, x):
    p0, n, x = map(mp.mpf, (p0, n, x))
    z = (x - n * p0) / mp.sqrt(n * p0 * (1 - p0))
    print('1-sample test Z', mp.nstr(z, 12), 'p (two-sided, greater, less)', [mp.nstr(t, 8) for t in tails(z)])


def test_two(n1, x1, n2, x2, d0):
    n1, x1, n2, x2, d0 = map(mp.mpf, (n1, x1, n2, x2, d0))
    pooled = (x1 + x2) / (n1 + n2)
    z = (x1 / n1 - x2 / n2 - d0) / mp.sqrt(pooled * (1 - pooled) * (1 / n1 + 1 / n2))
    print('2-sample test Z', mp.nstr(z, 12), 'p (two-sided, greater, less)', [mp.nstr(t, 8) for t in tails(z)])


interval_one('12.6', '3')
interval_two('12.6', '5', '20', '3')
test_one('0.2', '12.6', '5')
test_two('12.6', '5', '20', '2', '0')
