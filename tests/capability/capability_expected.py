#!/usr/bin/env python3
"""Independent expected values for the capability and descriptive statistics tests.

Standard library only. Follows the published formulas directly: sample standard deviation over c4(n)
(c4 from its gamma-function definition, 4 decimals up to n = 25, 4(n-1)/(4n-3) above), the average
moving range over d2 = 1.128, the mean of s/c4 over subgroups (a last short subgroup with its own count,
one value left over dropped), normal tails from math.erfc, the histogram class rule (cube root of 16 n
plus 0.5, width rounded to the data's decimals, classes centred on the range). Rounding is half to even
on the double product, rint(x * 10^d) / 10^d. Run it to print the texts the tests expect.
"""
import math
import statistics


def rnd(x, d):
    return round(x * 10 ** d) / 10 ** d


def text(x):
    # 15 significant digits; the exponent form only from 1E+15 up and below 1E-10.
    if x == 0:
        return '0'
    s = '%.14e' % x
    mant, exp = s.split('e')
    e = int(exp)
    digits = mant.replace('-', '').replace('.', '').rstrip('0') or '0'
    sign = '-' if x < 0 else ''
    if e >= 15 or e < -10:
        m = digits[0] + ('.' + digits[1:] if len(digits) > 1 else '')
        return '%s%sE%s%02d' % (sign, m, '-' if e < 0 else '+', abs(e))
    if e < 0:
        return sign + '0.' + '0' * (-e - 1) + digits
    if len(digits) <= e + 1:
        return sign + digits + '0' * (e + 1 - len(digits))
    return sign + digits[:e + 1] + '.' + digits[e + 1:]


def c4(n):
    if n <= 25:
        return rnd(math.sqrt(2.0 / (n - 1)) * math.exp(math.lgamma(n / 2) - math.lgamma((n - 1) / 2)), 4)
    return 4 * (n - 1) / (4 * n - 3)


def sd(v):
    return statistics.stdev(v)


def norm_cdf(x, m, s):
    return 0.5 * math.erfc(-(x - m) / (s * math.sqrt(2)))


def within(values, n):
    if n is None:
        mr = [abs(values[i] - values[i - 1]) for i in range(1, len(values))]
        return sum(mr) / len(mr) / 1.128
    sig = []
    for i in range(0, len(values), n):
        g = values[i:i + n]
        if len(g) >= 2:
            sig.append(sd(g) / c4(len(g)))
    return sum(sig) / len(sig)


def r8pos(x):
    x = rnd(x, 8)
    return x if x > 0 else 0


def capability(values, usl, lsl, n=None):
    N = len(values)
    m = statistics.fmean(values)
    var = statistics.variance(values)
    sO = math.sqrt(var) / c4(N)
    sW = within(values, n)
    rows = [('N', text(N)), ('Mean', text(rnd(m, 10))), ('Variance', text(rnd(var, 10))),
            ('Standard deviation', text(rnd(sO, 10)))]
    out = sum(1 for x in values if (usl is not None and x > usl) or (lsl is not None and x < lsl))
    frac = 0
    if usl is not None:
        frac += rnd(0.5 * math.erfc((usl - m) / (sO * math.sqrt(2))), 10)
    if lsl is not None:
        frac += rnd(norm_cdf(lsl, m, sO), 10)
    if usl is not None and lsl is not None:
        Cp, Pp = r8pos((usl - lsl) / (6 * sW)), r8pos((usl - lsl) / (6 * sO))
        Cpu, Cpl = r8pos((usl - m) / (3 * sW)), r8pos((m - lsl) / (3 * sW))
        Ppu, Ppl = r8pos((usl - m) / (3 * sO)), r8pos((m - lsl) / (3 * sO))
        Cpk, Ppk = min(Cpu, Cpl), min(Ppu, Ppl)
        rows += [('Cp', text(Cp)), ('Cpk', text(Cpk)), ('Cpu', text(Cpu)), ('Cpl', text(Cpl)), ('Pp', text(Pp)),
                 ('Ppk', text(Ppk)), ('Ppu', text(Ppu)), ('Ppl', text(Ppl))]
        dist = min(usl - m, m - lsl)
    elif usl is not None:
        Cp, Cpk = 0, r8pos((usl - m) / (3 * sW))
        Pp = Ppk = r8pos((usl - m) / (3 * sO))
        rows += [('Cp', '*'), ('Cpu', text(Cpk)), ('Cpk', text(Cpk)), ('Pp', text(Pp)), ('Ppk', text(Ppk))]
        dist = usl - m
    else:
        Cp, Cpk = 0, r8pos((m - lsl) / (3 * sW))
        Pp = Ppk = r8pos((m - lsl) / (3 * sO))
        rows += [('Cp', '*'), ('Cpl', text(Cpk)), ('Cpk', text(Cpk)), ('Pp', text(Pp)), ('Ppk', text(Ppk))]
        dist = m - lsl
    lt = rnd(dist / sO, 8)
    rows += [('Nonconformity rate(ppm)', text(rnd(out / N, 8) * 1e6) + ' ppm'),
             ('Potential nonconformity rate(ppm)', text(rnd(frac, 8) * 1e6) + ' ppm'),
             ('Long-term sigma level', text(lt)), ('Short-term sigma level', text(lt + 1.5))]
    footer = 'Cp : %s   Cpk : %s   Pp : %s   Ppk : %s' % tuple(text(rnd(v, 6)) for v in (Cp, Cpk, Pp, Ppk))
    return rows, footer, m, sO


def start_decimals(s):
    dec = 0
    t = '%.15g' % abs(s)
    if 'e' in t:
        mant, exp = t.split('e')
        dec = max(0, (len(mant.split('.')[1]) if '.' in mant else 0) - int(exp))
    elif '.' in t:
        dec = len(t.split('.')[1])
    digits = '%.*f' % (dec, abs(s))
    if digits.startswith('0.'):
        digits = digits[1:]
    written = ('-' if s < 0 else ' ') + digits
    whole = math.trunc(s)
    diff = len(written) - len(str(whole))
    return diff - 1 if diff >= 2 else 1


def classes(values):
    N, S, L = len(values), min(values), max(values)
    R = L - S
    k = int(rnd(math.pow(16 * N, 1 / 3) + 0.5, 0))
    d = start_decimals(S)
    w = 0
    while w == 0:
        w = rnd(rnd(R, d) / (k - 1), d)
        if w == 0:
            d += 1
    if S - w / 2 + k * w < L:
        d += 1
        w = rnd(rnd(R, d - 1) / (k - 1), d)
    start = S - rnd((k * w - R) / 2, d)
    bounds = [start + w * i for i in range(k + 1)]
    freq = [0] * k
    for x in values:
        j = max(i for i in range(k + 1) if bounds[i] <= x) if x >= bounds[0] else 0
        freq[min(j, k - 1)] += 1
    return k, d, w, bounds, freq


def chart(values, usl, lsl, m, sO):
    k, d, w, bounds, freq = classes(values)
    mids = [(bounds[i] + bounds[i + 1]) / 2 for i in range(k)]
    ymax = 1.001 * max(freq)
    curve_lo, curve_hi = m - 4 * sO, m + 4 * sO
    lo = min([curve_lo, mids[0] - w / 2] + values + ([lsl] if lsl is not None else []))
    hi = max([curve_hi, mids[-1] + w / 2] + values + ([usl] if usl is not None else []))
    spare = (hi - lo) * 0.01
    return {'k': k, 'w': w, 'mids': [text(x) for x in mids], 'freq': freq, 'ymax': '%.15g' % ymax,
            'x': '%.15g..%.15g' % (lo - spare, hi + spare), 'curve1': '%.15g' % curve_lo,
            'peak': '%.15g' % (0.7 * (0.39894228 / 0.4) * ymax)}


def describe(values):
    N = len(values)
    s = sorted(values)
    # Unrounded moments (statistics.variance sums exactly); only the shown texts are rounded.
    mean = statistics.fmean(values)
    var = statistics.variance(values)
    sdv = math.sqrt(var)
    med = s[N // 2] if N % 2 else (s[N // 2 - 1] + s[N // 2]) / 2

    def q(p):
        f = math.floor(p)
        return s[f - 1] if p == f else s[f - 1] + (p - f) * (s[f] - s[f - 1])
    out = [text(N), text(rnd(mean, 6)), text(rnd(var, 6)), text(rnd(sdv, 6)), text(rnd(med, 6)), text(s[-1]),
           text(s[0]), text(rnd(s[-1] - s[0], 6))]
    if N >= 3:
        q1, q3 = q((N + 1) / 4), q(3 * (N + 1) / 4)
        out += [text(rnd(q1, 6)), text(rnd(q3, 6)), text(rnd(q3 - q1, 6))]
    else:
        out += ['*', '*', '*']
    out.append(text(rnd(sdv / mean * 100, 6)) + '%' if rnd(mean, 12) != 0 else '*')
    out.append(text(rnd(sum(values), 6)))
    return out


RINGS = [74.010, 73.993, 74.006, 74.005, 73.995, 74.021, 74.011, 73.998, 73.992, 74.006, 74.012, 73.997, 73.997,
         74.013, 74.014, 74.002, 74.015, 74.015, 73.979, 74.011, 73.995, 74.006, 74.022, 74.001, 74.030, 74.002,
         74.017, 73.984, 73.987, 73.995]
NEGATIVE = [-12.81, -12.80, -12.17, -13.20, -12.45, -13.19, -12.01, -12.33, -11.93, -12.58, -12.26, -12.50, -12.66,
            -12.35, -12.84, -12.52, -12.16, -12.38, -12.54, -11.63, -12.38, -12.61]
def block_cell(r, c):
    # The 30 x 5 block of thousandths around 74.000 (r, c from 1), as an exact fraction.
    from fractions import Fraction
    return Fraction(74000 + ((r * 7 + c * 3) % 11) - 5 + 2 * ((r % 4) - 1), 1000)


def block_cp(cols, n, by_rows, usl=74.03, lsl=73.97):
    # Cp and Cpk of the 30-row block of `cols` columns with subgroups of n: each row a subgroup, or runs of
    # n down the columns (columns outer). Exact deviations (fractions); square roots in doubles.
    from fractions import Fraction
    rows = [[block_cell(r, c) for c in range(1, cols + 1)] for r in range(1, 31)]
    if by_rows:
        groups = rows
    else:
        flat = [rows[r][c] for c in range(cols) for r in range(30)]
        groups = [flat[i:i + n] for i in range(0, len(flat), n)]

    def s(g):
        m = sum(g) / len(g)
        return math.sqrt(sum((x - m) ** 2 for x in g) / (len(g) - 1))
    sw = sum(s(g) / c4(len(g)) for g in groups if len(g) >= 2) / len([g for g in groups if len(g) >= 2])
    m = float(sum(sum(r) for r in rows) / (30 * cols))
    cpk = min(r8pos((usl - m) / (3 * sw)), r8pos((m - lsl) / (3 * sw)))
    return text(r8pos((usl - lsl) / (6 * sw))), text(cpk)


# Every value on a class boundary, the largest on the top one; and ten values, six of them on boundaries.
BOUNDARY_FOUR = [0.05, 0.06, 0.07, 0.08]
BOUNDARY_TEN = [0.04, 0.05, 0.06, 0.07, 0.07, 0.08, 0.11, 0.12, 0.13, 0.15]

# Values measured in small units: the spread lies below 1e-12, where a rounded variance would be 0.
SMALL_UNITS = [1.1e-7, 1.15e-7, 1.2e-7, 1.25e-7, 1.3e-7]

if __name__ == '__main__':
    for name, vals, usl, lsl, n in [('rings two-sided individuals', RINGS, 74.03, 73.97, None),
                                    ('rings two-sided n=5', RINGS, 74.03, 73.97, 5),
                                    ('rings upper only n=4', RINGS, 74.02, None, 4),
                                    ('rings lower only individuals', RINGS, None, 73.99, None),
                                    ('negative two-sided n=3', NEGATIVE, -11.5, -13.5, 3),
                                    ('negative lower only individuals', NEGATIVE, None, -13.0, None)]:
        rows, footer, m, sO = capability(vals, usl, lsl, n)
        print('==', name)
        for r in rows:
            print('  %s|%s' % r)
        print('  footer', footer)
        print('  chart', chart(vals, usl, lsl, m, sO))
    for cols, n, by_rows in [(5, 5, True), (5, 5, False), (4, 5, False)]:
        print('== block 30 x %d, n=%d, %s' % (cols, n, 'rows' if by_rows else 'columns outer'),
              block_cp(cols, n, by_rows))
    print('== classes worked', classes([9.87] + [10.0] * 98 + [10.45])[:4])
    print('== classes worked 2', classes([5] + [5.07] * 98 + [5.14])[:4])
    # Values on the class boundaries (each boundary's double is the one its text reads as): counted in the
    # class that starts there, the top one in the last class.
    for v in (BOUNDARY_FOUR, BOUNDARY_TEN):
        k, d, w, bounds, freq = classes(v)
        print('== classes on boundaries', v, [text(b) for b in bounds],
              [text((bounds[i] + bounds[i + 1]) / 2) for i in range(k)], freq,
              [x for x in v if x in bounds])
    for v in ([2, 4, 4, 4, 5, 5, 7, 9], [1, 2, 3, 4], [3, 1, 2], [5, 7], [-1, 1], [-3, -1, -2.5],
              [100000000.1, 100000000.2, 100000000.4], [99.9, 99.9, 99.9], [0.1234567891, 0.2, 0.3], RINGS,
              SMALL_UNITS):
        print('== describe', v[:8], describe(v))
