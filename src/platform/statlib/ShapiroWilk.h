// Critical values of the Shapiro-Wilk W statistic.
#pragma once

namespace statlib {

// The 5 % critical value of W for a sample of k + 1 values (k read by its whole part): a W below it
// rejects normality. k = 2..49 give the published values for 3..50 values; k = 1 (two values, where W
// is always 1) gives 0, which never rejects; k > 49 gives the value for 50, which is how the callers
// treat larger samples; k < 1 or NaN gives NaN.
double WValue(double k);

}  // namespace statlib
