#!/usr/bin/env python3
"""Expected texts of GageStudyTest's shifted-data table: a 5 parts x 3 appraisers x 2 replicates study
whose readings share a large offset; and of its whole-shift case, a 5 parts x 2 appraisers x 2 replicates
study near 10,000,000 whose 10th decimals show only when the readings less a whole number are exact.

The average-and-range study computed with exact fractions on the doubles the sheet holds
(Fraction(float(text))), every rounding of the method applied exactly where it stands (half to even:
readings, averages and ranges to 12 decimals, EV, AV, GRR, PV and TV to 10, the report's figures to 8
and 10), square roots from mpmath at 50 digits. Figures rounded to 10 decimals or fewer within two units
in the last place of a double of a rounding tie are flagged (the cell-text rule and the tie check are those of
tests/anova/anova_shifted_reference.py). Nothing here uses the program.

Run: python3 tests/gage/gage_shifted_expected.py   (prints the C++ table of the test)
"""
import math
import os
import sys
from fractions import Fraction as Fr

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', 'anova'))
from anova_shifted_reference import cpp, flags, held, mp, round_half_even, text, to_fr  # noqa

P, A, R = 5, 3, 2
# d2* for ranges of 2 values (15 of them, or 10 with two appraisers), for 3 and 2 appraisers, for 5 parts.
D2_RANGES = {15: Fr('1.150'), 10: Fr('1.160')}
D2_APPRAISERS = {3: Fr('1.912'), 2: Fr('1.414')}
D2_PARTS = Fr('2.481')
OFFSETS = [('0', 0), ('1000000', 0), ('10000000', 100), ('1000000000000', 37)]
# The whole-shift case: part j's column holds appraiser 1's two readings, then appraiser 2's; thousandths
# of 10000000.
WHOLE_SHIFT = [[386, 665, 97, 192], [543, 686, 257, 726], [501, 232, 567, 469], [231, 554, 586, 713],
               [115, 753, 525, 931]]


def reading_text(whole, base, j, a, t):
    """Part j, appraiser a, replicate t (from 1): the texts GageStudyTest.cpp writes."""
    th = base + 200 + ((j * 7) % 11) * 45 + (a - 1) * 15 + (((j * 5 + a * 3 + t * 2) % 7) - 3) * 6
    assert 0 <= th < 1000
    return '%s.%03d' % (whole, th)


def rnd(x, k, where):
    r, margin = round_half_even(x, k)
    # The 12-decimal steps move a figure by at most 5E-13, far below the shown digits (checked at the end).
    if k < 12 and (margin * Fr(10) ** -k < 2 * Fr(math.ulp(float(x))) or margin < Fr(1, 1000)):
        flags.append('%s: %s within %.4f of a tie at %d decimals' % (where, float(x), float(margin), k))
    return r


def root(x):
    return to_fr(mp.sqrt(mp.mpf(x.numerator) / x.denominator))


def study(whole, base):
    w = '%s+0.%03d' % (whole, base)
    return report({(j, a, t): reading_text(whole, base, j, a, t)
                   for j in range(1, P + 1) for a in range(1, A + 1) for t in range(1, R + 1)}, P, A, R, w)


def whole_shift_study():
    texts = {(j, a, t): '10000000.%03d' % WHOLE_SHIFT[j - 1][(a - 1) * 2 + t - 1]
             for j in range(1, 6) for a in range(1, 3) for t in range(1, 3)}
    return report(texts, 5, 2, 2, 'whole shift')


def report(texts, P, A, R, w):
    """The report rows of a study of P parts, A appraisers and R = 2 replicates: texts[(j, a, t)]."""
    x = {key: rnd(held(t), 12, w) for key, t in texts.items()}
    avg, rng, part = {}, {}, {}
    for j in range(1, P + 1):
        for a in range(1, A + 1):
            v = [x[(j, a, t)] for t in range(1, R + 1)]
            avg[(j, a)] = rnd(sum(v) / R, 12, w)
            rng[(j, a)] = rnd(max(v) - min(v), 12, w)
        part[j] = rnd(sum(x[(j, a, t)] for a in range(1, A + 1) for t in range(1, R + 1)) / (R * A), 12, w)
    app = [sum(rnd(avg[(j, a)] * R, 12, w) for j in range(1, P + 1)) / (P * R) for a in range(1, A + 1)]
    xdiff = rnd(max(app) - min(app), 12, w)
    rbar = rnd(sum(rnd(sum(rng[(j, a)] for j in range(1, P + 1)) / P, 12, w) for a in range(1, A + 1)) / A, 12, w)
    rp = max(part.values()) - min(part.values())
    EV = rnd(rbar * (6 / D2_RANGES[P * A]), 10, w)
    wv = (xdiff * (6 / D2_APPRAISERS[A])) ** 2 - EV ** 2 / (P * R)
    AV = rnd(root(wv), 10, w) if wv > 0 else Fr(0)
    GRR = rnd(root(EV ** 2 + AV ** 2), 10, w)
    PV = rnd(rp * (6 / D2_PARTS), 10, w)
    TV = rnd(root(GRR ** 2 + PV ** 2), 10, w)
    ndc = max(1, math.floor((PV / 6) / (GRR / 6) * Fr('1.41')))
    labels = ['Total Gage R&R', '  Repeatability', '  Reproducibility', 'Part-To-Part', 'Total Variation']
    xs = [GRR, EV, AV, PV, TV]
    lines = []
    for i, (label, X) in enumerate(zip(labels, xs)):
        contribution = text(100 * rnd((X / 6) ** 2 / (TV / 6) ** 2, 10, w), 10, w) if i < 4 else '100.00'
        lines.append('%s|%s|%s' % (label, text(rnd((X / 6) ** 2, 8, w), 8, w), contribution))
    lines.append('Process Tolerance|1|')
    for i, (label, X) in enumerate(zip(labels, xs)):
        sv = text(100 * rnd(X / TV, 10, w), 10, w) if i < 4 else '100.00'
        lines.append('%s|%s|%s|%s|%s' % (label, text(rnd(X / 6, 8, w), 8, w), text(rnd(X, 8, w), 8, w), sv,
                                         text(100 * rnd(X, 10, w), 10, w)))
    s = 100 * rnd(GRR / TV, 10, w)
    grade = ' Excellent' if s < 10 else ' Good' if s < 20 else ' Marginal' if s < 30 else ' Unacceptable'
    lines.append('Number of Distinct Categories :|%d|' % ndc)
    lines.append('2. Measurement System Assessment :|%s|' % grade)
    return lines


if __name__ == '__main__':
    for whole, base in OFFSETS:
        print('        { "%s", %d,' % (whole, base))
        print('            %s },' % cpp(study(whole, base), '            '))
    print('        whole shift:')
    print('            %s,' % cpp(whole_shift_study(), '            '))
    for f in flags:
        print('FLAG', f)
