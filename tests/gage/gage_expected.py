# Independent average-and-range gage study (AIAG MSA method) for the 20 parts x 3 appraisers x 3
# replicates study of GageStudyTest: readings 74.0 + 0.01*part-offset + appraiser bias + repeat noise.
# Constants: d2*(3, g>15) = d2(3) = 1.693, d2*(3, 1) = 1.912, d2*(20, 1) = sqrt(d2(20)^2 + d3(20)^2)
# with d2(20) = 3.735, d3(20) = 0.729 (textbook range moments), rounded to 3 decimals.
import math

P, A, r = 20, 3, 3

def reading(j, a, t):
    part = ((j * 7) % 11) * 0.004 - 0.02
    bias = (a - 1) * 0.0015
    noise = (((j * 5 + a * 3 + t * 2) % 7) - 3) * 0.0007
    return round(74.0 + part + bias + noise, 4)

data = [[[reading(j, a, t) for t in range(1, r + 1)] for a in range(1, A + 1)] for j in range(1, P + 1)]
rbar = sum(max(data[j][a]) - min(data[j][a]) for j in range(P) for a in range(A)) / (P * A)
app = [sum(sum(data[j][a]) for j in range(P)) / (P * r) for a in range(A)]
xdiff = max(app) - min(app)
parts = [sum(sum(data[j][a]) for a in range(A)) / (A * r) for j in range(P)]
rp = max(parts) - min(parts)
EV = rbar * 6 / 1.693
w = (xdiff * 6 / 1.912) ** 2 - EV ** 2 / (P * r)
AV = math.sqrt(w) if w > 0 else 0
GRR = math.hypot(EV, AV)
d2s = round(math.sqrt(3.735 ** 2 + 0.729 ** 2), 3)
PV = rp * 6 / d2s
TV = math.hypot(GRR, PV)
ndc = max(1, int(PV / GRR * 1.41))
if __name__ == "__main__":
    print("d2*(20,1)", d2s)
    for name, v in [("EV", EV), ("AV", AV), ("GRR", GRR), ("PV", PV), ("TV", TV)]:
        print(name, "%.8f" % v, "%%SV %.8f" % (100 * v / TV))
    print("ndc", ndc)
    print("cells", [[",".join(str(x) for x in data[j][a]) for a in range(A)] for j in range(2)])
