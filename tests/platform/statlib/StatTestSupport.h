// Helpers of the statistics library tests: relative comparison and NaN checks.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

// Relative tolerance, with an absolute floor for values near 0.
inline void expectRelative(double actual, double expected, double relative, double absolute = 1e-300)
{
    EXPECT_NEAR(actual, expected, std::max(std::abs(expected) * relative, absolute));
}

#define EXPECT_NAN(expression) EXPECT_TRUE(std::isnan(expression)) << #expression
