// The mean d2 and standard deviation d3 of the range of n standard normal values, computed here for the
// tests that check printed factor tables against them, by a method of their own: d2 as the integral of
// 1 - Phi^n - (1 - Phi)^n (trapezoid), E[W^2] as 2 * integral of w * P(W > w) with
// P(W > w) = 1 - n * integral of phi(x) (Phi(x + w) - Phi(x))^(n - 1) dx, Gauss-Legendre on panels in w.
// A python3 standard-library run of the same formulas agrees to 1e-11 (d3(5) 0.86408194110,
// d2(25) 3.93062921951).
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace testing_support {

struct NormalRange {
    double d2 = 0, d3 = 0;
};

// Moments for n = 2 .. last, at index n.
inline std::vector<NormalRange> normalRangeMoments(int last)
{
    constexpr int Nodes = 12;
    std::array<double, Nodes> node {}, weight {};
    // Gauss-Legendre nodes on [-1, 1]: Newton on P_Nodes from Chebyshev-like starting points.
    for (int i = 0; i < Nodes; ++i) {
        double x = std::cos(M_PI * (i + 0.75) / (Nodes + 0.5)), p0 = 1, p1 = x, dp = 1;
        for (int it = 0; it < 100; ++it) {
            p0 = 1;
            p1 = x;
            for (int j = 2; j <= Nodes; ++j) {
                const double p2 = ((2 * j - 1) * x * p1 - (j - 1) * p0) / j;
                p0 = p1;
                p1 = p2;
            }
            dp = Nodes * (x * p1 - p0) / (x * x - 1);
            const double dx = p1 / dp;
            x -= dx;
            if (std::fabs(dx) < 1e-16)
                break;
        }
        node[static_cast<std::size_t>(i)] = x;
        weight[static_cast<std::size_t>(i)] = 2 / ((1 - x * x) * dp * dp);
    }
    const auto lower = [](double x) { return 0.5 * std::erfc(-x / std::sqrt(2.0)); };
    const double h = 0.02, reach = 10;
    const int steps = static_cast<int>(std::lround(2 * reach / h));
    std::vector<NormalRange> out(static_cast<std::size_t>(last) + 1);
    std::vector<double> square(static_cast<std::size_t>(last) + 1, 0.0), inner(out.size());
    for (int i = 0; i <= steps; ++i) {
        const double x = -reach + i * h;
        for (int n = 2; n <= last; ++n)
            out[static_cast<std::size_t>(n)].d2 += h * (1 - std::pow(lower(x), n) - std::pow(lower(-x), n));
    }
    // w from 0 to 15 in panels of 0.5; P(W > 15) is below 1e-40 for these n.
    for (int panel = 0; panel < 30; ++panel) {
        for (int k = 0; k < Nodes; ++k) {
            const double w = panel * 0.5 + 0.25 + 0.25 * node[static_cast<std::size_t>(k)];
            std::fill(inner.begin(), inner.end(), 0.0);
            for (int i = 0; i <= steps; ++i) {
                const double x = -reach + i * h;
                // Phi(x + w) - Phi(x) from the nearer tail, without cancellation.
                const double d = x < 0 ? lower(x + w) - lower(x) : lower(-x) - lower(-x - w);
                const double density = std::exp(-x * x / 2) / std::sqrt(2 * M_PI);
                double power = d;
                for (int n = 2; n <= last; ++n) {
                    inner[static_cast<std::size_t>(n)] += density * power;
                    power *= d;
                }
            }
            for (int n = 2; n <= last; ++n)
                square[static_cast<std::size_t>(n)] += 0.25 * weight[static_cast<std::size_t>(k)] * 2 * w
                    * (1 - n * h * inner[static_cast<std::size_t>(n)]);
        }
    }
    for (int n = 2; n <= last; ++n) {
        NormalRange& m = out[static_cast<std::size_t>(n)];
        m.d3 = std::sqrt(square[static_cast<std::size_t>(n)] - m.d2 * m.d2);
    }
    return out;
}

} // namespace testing_support
