// Critical values of the Shapiro-Wilk W statistic from the published 5 % table.
#include "platform/statlib/ShapiroWilk.h"

#include "platform/statlib/detail/QuietPolicy.h"

#include <array>
#include <cmath>

namespace statlib {

namespace {

// 5 % points of W for n = 3 .. 50 (Shapiro and Wilk, Biometrika 1965, table of percentage points).
constexpr std::array<double, 48> FivePercentW { 0.767, 0.748, 0.762, 0.788, 0.803, 0.818, 0.829, 0.842, 0.850,
    0.859, 0.866, 0.874, 0.881, 0.887, 0.892, 0.897, 0.901, 0.905, 0.908, 0.911, 0.914, 0.916, 0.918, 0.920,
    0.923, 0.924, 0.926, 0.927, 0.929, 0.930, 0.931, 0.933, 0.934, 0.935, 0.936, 0.938, 0.939, 0.940, 0.941,
    0.942, 0.943, 0.944, 0.945, 0.945, 0.946, 0.947, 0.947, 0.947 };

}  // namespace

double WValue(double k)
{
    if (!(k >= 1))
        return detail::NaN;
    if (std::isinf(k) || k >= 50)
        return FivePercentW.back();
    const int n = static_cast<int>(std::floor(k)) + 1;
    if (n == 2)
        return 0.0;
    return FivePercentW[static_cast<std::size_t>(n - 3)];
}

}  // namespace statlib
