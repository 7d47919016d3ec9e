#!/usr/bin/env python3
"""Reference texts for ShiftedSamples.IntervalsAndTestsShowTheExactStatistics (EstimationShiftedTest.cpp).

The samples are the same decimal texts the test builds: a common offset plus thousandths drawn from a
64-bit linear congruential generator. Every statistic is computed with exact fractions of the doubles the
texts read as (Fraction(float(text))); square roots, the t, chi-square and F points and the p-values with
mpmath at 40 digits. Nothing here uses the program. Each number is then written as the reports write
it: the double nearest the exact value, rounded half to even to the report's decimals on the binary
double, at most 15 significant digits. A value whose exactly rounded text differs from that (a tie
within the double's reach) is reported, so that no row rests on a rounding boundary.

Run: python3 tests/statistics/shifted_reference.py
"""
from decimal import Decimal
from fractions import Fraction as Fr
import math

import mpmath as mp

mp.mp.dps = 40
M64 = 2 ** 64


def stream(seed, n, base=200, spread=100):
    """Thousandths base - spread .. base + spread from the generator the tests use (ShiftedTexts.h)."""
    s, out = seed, []
    for _ in range(n):
        s = (s * 6364136223846793005 + 1442695040888963407) % M64
        out.append(base + (s >> 33) % (2 * spread + 1) - spread)
    return out


def texts(offset, ks):
    return ['%d.%03d' % ((offset + k) // 1000, (offset + k) % 1000) for k in ks]


# --- the number texts of the reports -------------------------------------------------------------

def rhe(x, d):
    """Half to even on the binary double, as the program rounds: rint(x 10^d) / 10^d."""
    scale = 10.0 ** d
    s = x * scale
    if not math.isfinite(s) or abs(s) >= 9.0e15:
        return x
    return round(s) / scale


def number_text(x):
    """Shortest text of at most 15 significant digits, plain for decimal exponents -10 to 14."""
    if x == 0:
        return '0'
    y = float('%.14e' % x)
    d = Decimal(repr(y))
    digits = ''.join(map(str, d.as_tuple().digits)).strip('0')
    exponent = d.adjusted()
    neg = '-' if y < 0 else ''
    if exponent >= 15 or exponent < -10:
        m = digits[0] + ('.' + digits[1:] if len(digits) > 1 else '')
        return '%s%sE%s%02d' % (neg, m, '-' if exponent < 0 else '+', abs(exponent))
    if exponent < 0:
        return neg + '0.' + '0' * (-exponent - 1) + digits
    if len(digits) <= exponent + 1:
        return neg + digits + '0' * (exponent + 1 - len(digits))
    return neg + digits[:exponent + 1] + '.' + digits[exponent + 1:]


def fixed6(x, decimals):
    """Rounded half to even to `decimals`, then half away from zero to six decimals."""
    r = rhe(x, decimals)
    extra = max(decimals - 6, 0)
    k = math.floor(abs(Fr(r)) * 10 ** (6 + extra) + Fr(1, 2))
    div = 10 ** extra
    k = (k + div // 2) // div
    neg = '-' if r < 0 and k != 0 else ''
    return '%s%d.%06d' % (neg, k // 1000000, k % 1000000)


def exact_text(v, d):
    """v (exact or mpf) rounded half to even to d decimals, then to 15 significant digits."""
    q = Fr(mp.nstr(v, 45)) if isinstance(v, mp.mpf) else Fr(v)
    scaled = q * 10 ** d
    n = math.floor(scaled)
    frac = scaled - n
    if frac > Fr(1, 2) or (frac == Fr(1, 2) and n % 2 == 1):
        n += 1
    return number_text(float(Fr(n, 10 ** d)))


WARNINGS = []


def shown(v, d, label):
    """The report's text of the statistic v at d decimals, checked against its exact rounding."""
    x = float(Fr(mp.nstr(v, 45))) if isinstance(v, mp.mpf) else float(v)
    t = number_text(rhe(x, d))
    if t != exact_text(v, d):
        WARNINGS.append('%s: %s against exactly rounded %s' % (label, t, exact_text(v, d)))
    return t


def mpf(q):
    return mp.mpf(q.numerator) / q.denominator


# --- distributions ------------------------------------------------------------------------------

def solve(f, lo, hi):
    """The root of f between lo and hi (f changes sign there), by bisection to 40 digits."""
    lo, hi = mp.mpf(lo), mp.mpf(hi)
    flo = f(lo)
    for _ in range(200):
        mid = (lo + hi) / 2
        fm = f(mid)
        if (fm < 0) == (flo < 0):
            lo, flo = mid, fm
        else:
            hi = mid
    return (lo + hi) / 2


def t_upper(t, df):
    t = mp.mpf(t)
    tail = mp.betainc(mp.mpf(df) / 2, mp.mpf(1) / 2, 0, df / (df + t * t), regularized=True) / 2
    return tail if t >= 0 else 1 - tail


def t_point(df, tail):
    """The t with upper tail `tail`; the normal point for df None."""
    if df is None:
        return mp.sqrt(2) * mp.erfinv(1 - 2 * mp.mpf(tail))
    return solve(lambda t: t_upper(t, df) - tail, 0, 100)


def chi_upper(x, df):
    return mp.gammainc(mp.mpf(df) / 2, mp.mpf(x) / 2, mp.inf, regularized=True)


def chi_point(df, tail):
    return solve(lambda x: chi_upper(x, df) - tail, 0, 10 * df + 100)


def f_upper(f, d1, d2):
    f = mp.mpf(f)
    return mp.betainc(mp.mpf(d2) / 2, mp.mpf(d1) / 2, 0, d2 / (d2 + d1 * f), regularized=True)


def f_point(d1, d2, tail):
    return solve(lambda f: f_upper(f, d1, d2) - tail, 0, 1000)


def normal_lower(z):
    return mp.ncdf(mp.mpf(z))


def two_sided(lower):
    return 2 * min(lower, 1 - lower)


T_BANDS = [40, 50, 60, 80, 100, 120, 1000]


def t_table_df(df):
    if df <= 30:
        return df
    for b in T_BANDS:
        if df <= b:
            return b
    return None


def tail_of(fraction):
    return (1.0 - fraction) / 2.0  # as the library takes it, in doubles


LEVELS = [(3, 0.90), (4, 0.95), (7, 0.99)]
Z = {3: 1.645, 4: 1.96, 7: 2.575}
RATIO_LEVELS = [0.90, 0.95, 0.98]


# --- the statistics -----------------------------------------------------------------------------

def moments(vals):
    q = [Fr(v) for v in vals]
    n = len(q)
    m = sum(q) / n
    var = sum((v - m) ** 2 for v in q) / (n - 1)
    return n, m, var


def descriptive(prefix, vals, mean_decimals=12):
    n, m, var = moments(vals)
    m_d = float(m)
    v12 = rhe(float(var), 12)
    rows = [(prefix + 'N', str(n)),
            (prefix + 'Mean', number_text(rhe(rhe(m_d, mean_decimals), 8))),
            (prefix + 'Standard deviation', number_text(rhe(math.sqrt(v12), 8))),
            (prefix + 'Variance', number_text(rhe(v12, 8)))]
    # The exactly rounded mean, to flag a boundary case.
    if rows[1][1] != exact_text(m, 8) and mean_decimals == 12:
        WARNINGS.append('%sMean %s against %s' % (prefix, rows[1][1], exact_text(m, 8)))
    return rows


def interval(label, centre, half):
    lo = shown(mpf(centre) - half, 8, label + ' low')
    hi = shown(mpf(centre) + half, 8, label + ' high')
    return (label, '(%s , %s)' % (lo, hi))


def reference(name, offset):
    a = [float(t) for t in texts(offset, stream(12, 1001))]
    b = [float(t) for t in texts(offset, stream(2, 12))]
    mu0 = float(texts(offset, [200])[0])
    rows = []
    n, m, var = moments(a)
    s = mp.sqrt(mpf(var))
    # One-sample mean: t and z intervals.
    for code, frac in LEVELS:
        t = t_point(t_table_df(n - 1), tail_of(frac))
        rows.append(interval('mean t %d' % code, m, t * s / mp.sqrt(n)))
    for code, frac in LEVELS:
        rows.append(interval('mean z %d' % code, m, mp.mpf(Z[code]) * mp.mpf(0.05) / mp.sqrt(n)))
    rows += descriptive('', a)
    # One-sample variance.
    ss = (n - 1) * mpf(var)
    for code, frac in LEVELS:
        lo = shown(ss / chi_point(n - 1, tail_of(frac)), 8, 'variance low')
        hi = shown(ss / chi_point(n - 1, 1 - tail_of(frac)), 8, 'variance high')
        rows.append(('variance %d' % code, '(%s , %s)' % (lo, hi)))
    # Two samples: the pooled interval and the descriptive blocks.
    n2, m2, var2 = moments(b)
    df = n + n2 - 2
    sp2 = ((n - 1) * var + (n2 - 1) * var2) / df
    for code, frac in LEVELS:
        t = t_point(t_table_df(df), tail_of(frac))
        rows.append(interval('two means %d' % code, m - m2, t * mp.sqrt(mpf(sp2 * (Fr(1, n) + Fr(1, n2))))))
    rows += descriptive('sample 2 ', b)
    # Paired: the first 12 values of a against b.
    x = a[:12]
    d = [Fr(u) - Fr(v) for u, v in zip(x, b)]
    nd = len(d)
    md = sum(d) / nd
    vd = sum((v - md) ** 2 for v in d) / (nd - 1)
    sd = mp.sqrt(mpf(vd))
    for code, frac in LEVELS:
        t = t_point(t_table_df(nd - 1), tail_of(frac))
        rows.append(interval('paired %d' % code, md, t * sd / mp.sqrt(nd)))
    rows += descriptive('paired 1 ', x)
    rows += descriptive('paired 2 ', b, 7)
    # Variance ratio.
    ratio = mpf(var / var2)
    for i, frac in enumerate(RATIO_LEVELS):
        tail = tail_of(frac)
        lo = shown(ratio / f_point(n - 1, n2 - 1, tail), 8, 'ratio low')
        hi = shown(ratio * f_point(n2 - 1, n - 1, tail), 8, 'ratio high')
        rows.append(('ratio %d' % (i + 1), '(%s , %s)' % (lo, hi)))
    # The tests: statistic and two-sided p-value.
    t = mpf(m - Fr(mu0)) / (s / mp.sqrt(n))
    rows.append(('t', 't = ' + shown(t, 8, 't')))
    rows.append(('t p', fixed6(float(two_sided(1 - t_upper(t, n - 1))), 8)))
    z = mpf(m - Fr(mu0)) / (mp.mpf(0.05) / mp.sqrt(n))
    rows.append(('z', 'Z = ' + shown(z, 8, 'z')))
    rows.append(('z p', fixed6(float(two_sided(normal_lower(z))), 8)))
    chi = ss / mpf(Fr(0.0034))
    rows.append(('chi', 'Chi-Square = ' + shown(chi, 6, 'chi')))
    rows.append(('chi p', fixed6(float(two_sided(1 - chi_upper(chi, n - 1))), 8)))
    tp = mpf(m - m2) / mp.sqrt(mpf(sp2 * (Fr(1, n) + Fr(1, n2))))
    rows.append(('pooled', 't = ' + fixed6(float(tp), 6)))
    rows.append(('pooled p', fixed6(float(two_sided(1 - t_upper(tp, df))), 8)))
    a1, a2 = var / n, var2 / n2
    tw = mpf(m - m2) / mp.sqrt(mpf(a1 + a2))
    wdf = mpf((a1 + a2) ** 2 / (a1 * a1 / (n - 1) + a2 * a2 / (n2 - 1)))
    rows.append(('welch', 't = ' + fixed6(float(tw), 8)))
    rows.append(('welch p', fixed6(float(two_sided(1 - t_upper(tw, wdf))), 8)))
    tpair = mpf(md) / (sd / mp.sqrt(nd))
    rows.append(('paired t', 't = ' + fixed6(float(tpair), 6)))
    rows.append(('paired t p', fixed6(float(two_sided(1 - t_upper(tpair, nd - 1))), 8)))
    f = mpf(var / var2)
    rows.append(('F', 'F = ' + fixed6(float(f), 6)))
    rows.append(('F p', fixed6(float(two_sided(1 - f_upper(f, n - 1, n2 - 1))), 8)))
    print('    { "%s", %d,' % (name, offset))
    print('        {')
    for label, text in rows:
        print('            { "%s", "%s" },' % (label, text))
    print('        } },')


OFFSETS = [('offset 0', 0), ('offset 1e6', 1000000000), ('offset 1e7 + 0.1', 10000000100),
           ('offset 1e12', 1000000000000000)]

if __name__ == '__main__':
    for name, offset in OFFSETS:
        reference(name, offset)
    for w in WARNINGS:
        print('// boundary:', w)
