#!/usr/bin/env python3
"""Expected texts of ShiftedDesignTest.cpp: one-way, two-way and 2^3 factorial design sheets whose
responses share a large offset.

Every figure is the exact statistic of the doubles the sheet holds (Fraction(float(text))), computed
with fractions: the one-way and two-way tables are those of tests/anova/anova_shifted_reference.py on
the same responses (its helpers, cell-text rule and tie check serve here too); the factorial effects
are contrasts of the run totals. The F survival function comes from mpmath. Nothing here uses the
program.

Run: python3 tests/doe/design_shifted_expected.py   (prints the C++ table of the test)
"""
import os
import sys
from fractions import Fraction as Fr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'anova'))
from anova_shifted_reference import cpp, f_upper, flags, held, layout, mean, oneway, pnum, ssq, text, twoway  # noqa

OFFSETS = [('0', 0), ('1000000', 0), ('10000000', 100), ('1000000000000', 37)]


def design_lines(lines):
    """The one-way and two-way reports of a design sheet: those of the worksheet analyses less their empty
    last column, with the sums' row named "Total"."""
    out = []
    for line in lines:
        line = line.rstrip('|')
        out.append('Total' + line[3:] if line.startswith('Sum|') else line)
    return out


FACTORIAL_LABELS = ['Factor A', 'Factor B', 'Factor C', 'A*B', 'A*C', 'B*C', 'A*B*C']
FACTORIAL_MASKS = [1, 2, 4, 3, 5, 6, 7]


def factorial_response(whole, base, t, j):
    """Run t (standard order from 1), replicate j: the texts ShiftedDesignTest.cpp writes. The A effect of
    25.7 makes the total sum of squares near 4000, which the report shows to 15 significant digits."""
    a, b, c = (t - 1) & 1, ((t - 1) >> 1) & 1, ((t - 1) >> 2) & 1
    th = base + 300 + 25700 * a + 3200 * b * c + ((t * 37 + j * 11 + t * t * 3) % 23) * 7
    return '%d.%03d' % (int(whole) + th // 1000, th % 1000)


def factorial(whole, base, w, k=3, r=3):
    n = 1 << k
    runs = [[held(factorial_response(whole, base, t, j)) for j in range(1, r + 1)] for t in range(1, n + 1)]
    ys = [v for run in runs for v in run]
    totals = [sum(run, Fr(0)) for run in runs]
    ssT = ssq(ys)
    ssE = sum((ssq(run) for run in runs), Fr(0))
    dfE = n * (r - 1)
    mse = ssE / dfE
    lines, ps, effects = [], [], []
    for label, mask in zip(FACTORIAL_LABELS, FACTORIAL_MASKS):
        c = Fr(0)
        for t in range(n):
            minus = bin(mask & ~t).count('1')
            c += totals[t] if minus % 2 == 0 else -totals[t]
        ss = c * c / (n * r)
        F = ss / mse
        ps.append(f_upper(F, 1, dfE))
        lines.append('%s|%s|1|%s|%s' % (label, text(ss, 6, w), text(ss, 6, w), text(F, 6, w)))
        effects.append('%s|%s|%s|%s' % (label, text(c / (n // 2 * r), 6, w), text(ss, 6, w),
                                        text(ss / ssT * 100, 6, w)))
    lines.append('Error|%s| %d|%s' % (text(ssE, 6, w), dfE, text(mse, 6, w)))
    lines.append('Total|%s|%d' % (text(ssT, 12, w), n * r - 1))
    means = []
    for f in range(k):
        low = [v for t in range(n) if not t & (1 << f) for v in runs[t]]
        high = [v for t in range(n) if t & (1 << f) for v in runs[t]]
        means += [text(mean(low), 6, w), text(mean(high), 6, w)]
    return lines + effects, ps, means


if __name__ == '__main__':
    for whole, base in OFFSETS:
        w = '%s+0.%03d' % (whole, base)
        rows = layout(whole, base)
        one, p1 = oneway([(i, y) for i, j, y in rows], w, 'Factors', 6)
        two, p2 = twoway(rows, 3, 2, w)
        one, two = design_lines(one), design_lines(two)
        fac, p3, means = factorial(whole, base, w + ' factorial')
        print('        { "%s", %d,' % (whole, base))
        print('            %s,' % cpp(one, '            '))
        print('            { %s },' % pnum(p1[0]))
        print('            %s,' % cpp(two, '            '))
        print('            { %s },' % ', '.join(pnum(p) for p in p2))
        print('            %s,' % cpp(fac, '            '))
        print('            { %s },' % ', '.join(pnum(p) for p in p3))
        print('            { %s } },' % ', '.join('"%s"' % m for m in means))
    for f in flags:
        print('FLAG', f)
