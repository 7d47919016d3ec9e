#!/usr/bin/env python3
"""Expected texts of the capability and descriptive statistics on data far from zero.

Every value is the exact statistic of the doubles the worksheet holds: each typed text is read as the
double Python's float() gives (the same correctly rounded value the program reads), and everything after
that is exact rational arithmetic (fractions.Fraction). Square roots and the normal distribution use mpmath
at 60 digits. The exact value is then held as its nearest double and shown as the program's rules show a
double: rounded half to even to the report's decimals as rint(x * 10^d) / 10^d (a value whose scaled form
reaches 9e15 is left as it is), and written with at most 15 significant digits. Where that text differs
from the exact decimal rounding, no double could show the latter; such values are listed when it runs.
A range or a moving range of two values is their exact difference rounded at the decimals of the two
values' shortest texts (data_difference), as the program takes every difference of two data values.

The data sets: value i (from 0) is the offset plus u(i) hundredths, u(i) = (37 i^2 + 11 i + 5) mod 97, for
the offsets 0, 1000000, 10000000.1 and 1000000000000. Run it to print the tables of the test; it also warns
of any shown value whose text changes a unit of the last place away, which only a correctly rounded
computation shows.
"""
from decimal import Decimal
from fractions import Fraction as F
import math

import mpmath as mp

from capability_expected import text as number_text

mp.mp.dps = 60

OFFSETS = ['0', '1000000', '10000000.1', '1000000000000']
WARNINGS = []
NOT_IN_A_DOUBLE = []


def pattern(i):
    return (37 * i * i + 11 * i + 5) % 97


def typed(offset, i):
    """The text typed into the sheet for value i: the exact decimal offset + u(i) / 100."""
    return str(Decimal(offset) + Decimal(pattern(i)) / 100)


def held(text):
    return F(float(text))


def frac(x):
    """An mpmath number as an exact fraction (its binary value)."""
    if isinstance(x, F):
        return x
    if isinstance(x, int):
        return F(x)
    man, exp = mp.mpf(x).man_exp
    return F(int(man)) * F(2) ** int(exp)


def mpf(q):
    q = frac(q)
    return mp.mpf(q.numerator) / q.denominator


def sqrt(q):
    return frac(mp.sqrt(mpf(q)))


def round_half_even(q, d):
    s = q * F(10) ** d
    n = math.floor(s)
    r = s - n
    if r > F(1, 2) or (r == F(1, 2) and n % 2 == 1):
        n += 1
    return F(n) / F(10) ** d


def rounded(x, d):
    """The program's rounding of the double x to d decimals: rint(x * 10^d) / 10^d in doubles, half to even;
    a value whose scaled form reaches 9e15 is left as it is."""
    s = x * 10.0 ** d
    if not math.isfinite(s) or abs(s) >= 9e15:
        return x
    return round(s) / 10.0 ** d


def rnd(q, d):
    """q as the program holds it, its nearest double, rounded as the program rounds it."""
    return F(rounded(float(frac(q)), d))


def shown(q, d=None, what='value'):
    """The text of the nearest double of q, rounded to d decimals first unless d is None. Listed: values whose
    exact decimal rounding reads otherwise (no double shows it), and values whose text changes one unit of
    the last place away (only a correctly rounded computation shows them)."""
    q = frac(q)
    x = float(q)
    expected = number_text(rounded(x, d) if d is not None else x)
    if q == 0:
        return expected
    # The exact value rounded as the text is: to d decimals, then to the 15 significant digits it shows.
    exact = round_half_even(q, d) if d is not None and abs(x) * 10.0 ** d < 9e15 else q
    if round_half_even(exact, 14 - Decimal(expected).adjusted()) != F(Decimal(expected)):
        NOT_IN_A_DOUBLE.append('%s: %s, exactly %s' % (what, expected, Decimal(exact.numerator) / exact.denominator))
    for y in (math.nextafter(x, -math.inf), math.nextafter(x, math.inf)):
        if number_text(rounded(y, d) if d is not None else y) != expected:
            WARNINGS.append('%s: %.17g (%s) is within a unit of the last place' % (what, x, expected))
            break
    return expected


def text(q, what='value'):
    return shown(q, None, what)


def data_difference(a, b):
    """a - b of two held doubles (fractions) as the program takes a range or a moving range: the exact
    difference rounded half to even at the decimals of the two values' shortest texts (repr), held as its
    nearest double."""
    def decimals(x):
        return max(0, -Decimal(repr(float(x))).as_tuple().exponent)
    return F(float(round_half_even(F(a) - F(b), max(decimals(a), decimals(b)))))


C4 = [0.7979, 0.8862, 0.9213, 0.94, 0.9515, 0.9594, 0.965, 0.9693, 0.9727, 0.9754, 0.9776, 0.9794, 0.981, 0.9823,
      0.9835, 0.9845, 0.9854, 0.9862, 0.9869, 0.9876, 0.9882, 0.9887, 0.9892, 0.9896]


def c4(n):
    return F(C4[n - 2]) if n <= 25 else F(4 * (n - 1), 4 * n - 3)


def mean(xs):
    return sum(xs, F(0)) / len(xs)


def variance(xs):
    m = mean(xs)
    return sum(((x - m) ** 2 for x in xs), F(0)) / (len(xs) - 1)


def phi(q):
    return frac(mp.ncdf(mpf(q)))


def capability(values, usl, lsl, n):
    """The report rows and the chart footer: usl/lsl None when not given; n None for individuals."""
    N = len(values)
    m = mean(values)
    var = variance(values)
    sO = sqrt(var) / c4(N)
    if n is None:
        mr = [abs(data_difference(values[i], values[i - 1])) for i in range(1, N)]
        sW = sum(mr, F(0)) / len(mr) / F(1.128)
    else:
        groups = [values[i:i + n] for i in range(0, N, n)]
        sig = [sqrt(variance(g)) / c4(len(g)) for g in groups if len(g) >= 2]
        sW = sum(sig, F(0)) / len(sig)

    shown_idx = {}

    def r8pos(q, what):
        r = rnd(q, 8)
        shown_idx[what] = shown(q, 8, what) if r > 0 else '0'
        return r if r > 0 else F(0)
    rows = [str(N), shown(m, 10, 'mean'), shown(var, 10, 'variance'), shown(sO, 10, 'sigma')]
    idx = {}
    if usl is not None and lsl is not None:
        idx['Cp'] = r8pos((usl - lsl) / (6 * sW), 'Cp')
        idx['Pp'] = r8pos((usl - lsl) / (6 * sO), 'Pp')
        idx['Cpu'] = r8pos((usl - m) / (3 * sW), 'Cpu')
        idx['Cpl'] = r8pos((m - lsl) / (3 * sW), 'Cpl')
        idx['Ppu'] = r8pos((usl - m) / (3 * sO), 'Ppu')
        idx['Ppl'] = r8pos((m - lsl) / (3 * sO), 'Ppl')
        idx['Cpk'] = min(idx['Cpu'], idx['Cpl'])
        idx['Ppk'] = min(idx['Ppu'], idx['Ppl'])
        rows += [shown_idx[k] if k in shown_idx else text(idx[k]) for k in ('Cp', 'Cpk', 'Cpu', 'Cpl', 'Pp', 'Ppk', 'Ppu', 'Ppl')]
        dist = min(usl - m, m - lsl)
    elif usl is not None:
        idx['Cp'] = F(0)
        idx['Cpk'] = r8pos((usl - m) / (3 * sW), 'Cpu')
        idx['Pp'] = idx['Ppk'] = r8pos((usl - m) / (3 * sO), 'Pp')
        rows += ['*', text(idx['Cpk']), text(idx['Cpk']), text(idx['Pp']), text(idx['Ppk'])]
        dist = usl - m
    else:
        idx['Cp'] = F(0)
        idx['Cpk'] = r8pos((m - lsl) / (3 * sW), 'Cpl')
        idx['Pp'] = idx['Ppk'] = r8pos((m - lsl) / (3 * sO), 'Pp')
        rows += ['*', text(idx['Cpk']), text(idx['Cpk']), text(idx['Pp']), text(idx['Ppk'])]
        dist = m - lsl
    out = sum(1 for x in values if (usl is not None and x > usl) or (lsl is not None and x < lsl))
    tail = F(0)
    if usl is not None:
        tail += rnd(1 - phi((usl - m) / sO), 10)
    if lsl is not None:
        tail += rnd(phi((lsl - m) / sO), 10)
    lt = rnd(dist / sO, 8)
    shown(dist / sO, 8, 'sigma level')
    rows += [text(rnd(F(out, N), 8) * 10 ** 6) + ' ppm', text(rnd(tail, 8) * 10 ** 6) + ' ppm', text(lt),
             text(lt + F(3, 2))]
    footer = 'Cp : %s   Cpk : %s   Pp : %s   Ppk : %s' % tuple(
        text(rnd(idx[k], 6)) for k in ('Cp', 'Cpk', 'Pp', 'Ppk'))
    return rows, footer


def describe(values):
    """The thirteen texts of the descriptive statistics (N from 3 up)."""
    N = len(values)
    s = sorted(values)
    m = mean(values)
    var = variance(values)
    sd = sqrt(var)
    med = s[N // 2] if N % 2 else (s[N // 2 - 1] + s[N // 2]) / 2

    def q(p):
        f = math.floor(p)
        return s[f - 1] if p == f else s[f - 1] + (p - f) * (s[f] - s[f - 1])
    q1, q3 = q(F(N + 1, 4)), q(F(3 * (N + 1), 4))
    return [str(N), shown(m, 6, 'mean'), shown(var, 6, 'variance'), shown(sd, 6, 'sd'), shown(med, 6, 'median'),
            text(s[-1]), text(s[0]), shown(data_difference(s[-1], s[0]), 6, 'range'), shown(q1, 6, 'Q1'), shown(q3, 6, 'Q3'),
            shown(q3 - q1, 6, 'IQR'), shown(sd / m * 100, 6, 'CV') + '%', shown(sum(values, F(0)), 6, 'sum')]


def cpp_list(items):
    return '{ ' + ', '.join('"%s"' % t for t in items) + ' }'


if __name__ == '__main__':
    print('// capability: 60 values; two-sided individuals, then subgroups of 7 with the lower limit only')
    for off in OFFSETS:
        xs = [held(typed(off, i)) for i in range(60)]
        usl, lsl = held(str(Decimal(off) + Decimal('1.05'))), held(str(Decimal(off) + Decimal('0.05')))
        a, fa = capability(xs, usl, lsl, None)
        b, fb = capability(xs, None, lsl, 7)
        print('{ "%s", %s, "%s",\n    %s, "%s" },' % (off, cpp_list(a), fa, cpp_list(b), fb))
    print('// descriptive statistics: 62 and 65 values')
    for off in OFFSETS:
        for count in (62, 65):
            print('{ "%s", %d, %s },' % (off, count, cpp_list(describe([held(typed(off, i)) for i in range(count)]))))
    for w in WARNINGS:
        print('WARNING', w)
    for w in NOT_IN_A_DOUBLE:
        print('NO DOUBLE SHOWS THE EXACT TEXT', w)
