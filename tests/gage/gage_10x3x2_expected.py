# Independent average-and-range gage study of 10 parts x 3 appraisers x 2 replicates (GageStudyTest), in
# exact fractions, every intermediate rounded to 12 decimals as the method does. Constants from the
# printed d2* table: d2*(2, g > 15) = d2(2) = 1.128 (g = P x A = 30), d2*(3, 1) = 1.912, d2*(10, 1) = 3.179.
# Also prints the results of formulas that mix up appraisers and replicates, to show the study tells them
# apart.
from fractions import Fraction as F
import math

P, A, r = 10, 3, 2


def reading(j, a, t):
    part = ((j * 7) % 11) * 4 - 20          # thousandths
    bias = (a - 1) * 2
    noise = ((j * 5 + a * 3 + t * 4) % 7) - 3
    return F(74000 + part + bias + noise, 1000)


def rnd(x, d):
    q = x * 10 ** d
    f = math.floor(q)
    rest = q - f
    if rest > F(1, 2) or (rest == F(1, 2) and f % 2 == 1):
        f += 1
    return F(f, 10 ** d)


def study(ev_div, av_div, pv_div, ev_count):
    data = [[[reading(j, a, t) for t in range(1, r + 1)] for a in range(1, A + 1)] for j in range(1, P + 1)]
    cell_avg = [[rnd(sum(data[j][a]) / r, 12) for a in range(A)] for j in range(P)]
    cell_rng = [[rnd(max(data[j][a]) - min(data[j][a]), 12) for a in range(A)] for j in range(P)]
    part_avg = [rnd(sum(sum(data[j][a]) for a in range(A)) / (r * A), 12) for j in range(P)]
    rp = max(part_avg) - min(part_avg)
    app = [sum(rnd(cell_avg[j][a] * r, 12) for j in range(P)) / (P * r) for a in range(A)]
    xdiff = rnd(max(app) - min(app), 12)
    rbar = rnd(sum(rnd(sum(cell_rng[j][a] for j in range(P)) / P, 12) for a in range(A)) / A, 12)
    ev = round(float(rbar) * (6.0 / ev_div), 10)
    w = (float(xdiff) * (6.0 / av_div)) ** 2 - ev * ev / ev_count
    av = round(math.sqrt(w), 10) if w > 0 else 0.0
    grr = round(math.hypot(ev, av), 10)
    pv = round(float(rp) * (6.0 / pv_div), 10)
    tv = round(math.hypot(grr, pv), 10)
    ndc = max(1, math.trunc(((pv / 6.0) / (grr / 6.0)) * 1.41))
    return dict(Rbar=rbar, Xdiff=xdiff, Rp=rp, GRR=grr, EV=ev, AV=av, PV=pv, TV=tv, ndc=ndc)


if __name__ == "__main__":
    right = study(1.128, 1.912, 3.179, P * r)
    for k, v in right.items():
        print(k, repr(float(v)))
    print("cells of part 1:", [[str(x) for x in [reading(1, a, t) for t in (1, 2)]] for a in (1, 2, 3)])
    for name, s in [("EV from d2*(A, g)", study(1.693, 1.912, 3.179, P * r)),
                    ("AV less EV^2/(P A)", study(1.128, 1.912, 3.179, P * A)),
                    ("AV from d2*(r, 1)", study(1.128, 1.414, 3.179, P * r))]:
        print(name, {k: round(float(s[k]), 8) for k in ("EV", "AV", "GRR", "TV")})
