// Mean and standard deviation of the range of n independent standard normal values (d2, d3).
#pragma once

namespace controlcharts {

struct RangeMoments {
    double d2 = 0; // expected range
    double d3 = 0; // standard deviation of the range
};

// Computed by numerical integration over the normal distribution, good to about 1e-12; n >= 2.
// Used where no printed factor table reaches, so the factors follow the distribution exactly.
RangeMoments rangeMoments(int n);

} // namespace controlcharts
