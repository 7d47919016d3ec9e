// The classes of the capability chart's histogram: their number, width, boundaries and counts.
#pragma once

#include <vector>

namespace capability {

struct HistogramClasses {
    int ClassCount = 0; // k
    int ClassDecimals = 0; // decimals of ClassWidth and of the centring shift
    double ClassWidth = 0;
    double ClassStart = 0;
    std::vector<double> ClassBound; // k + 1 boundaries; class j runs from ClassBound[j] to ClassBound[j + 1]
    std::vector<int> ClassFrequency; // k counts

    double midpoint(int j) const { return (ClassBound[j] + ClassBound[j + 1]) / 2; }
};

// k for n values: the cube root of 16 n, plus 0.5, rounded half to even.
int histogramClassCount(long long n);

// The decimals the width search starts from, taken from how the smallest value is written.
int startingClassDecimals(double smallest);

// Classes over values whose smallest and largest differ; every value is counted in a class.
HistogramClasses histogramClasses(const std::vector<double>& values, double smallest, double largest);

} // namespace capability
