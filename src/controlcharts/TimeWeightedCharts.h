// The computations of the CUSUM, EWMA, moving-average and CV control charts, free of any window.
#pragma once

#include <QString>

#include <optional>
#include <vector>

namespace chart {
class ChartGroup;
}

namespace controlcharts {

// A block of complete rows read as numbers, row-major in block order.
struct NumberBlock {
    int rows = 0;
    int cols = 0;
    std::vector<double> values;
    double at(int row, int col) const { return values[static_cast<std::size_t>(row) * cols + col]; }
    std::vector<double> rowMeans() const;
};

// The process sigma estimated from the block: the moving range of single values, or the mean subgroup
// standard deviation over c4 for rows of two or more. Every sum is compensated and unrounded, and each
// subgroup's spread is taken about its first value. sigma is 0
// when the data hold no spread or no estimate can be formed (one value, one subgroup row).
struct SigmaEstimate {
    double sigma = 0; // the sigma of single values
    bool fromSubgroups = false;
    int subgroupSize = 1;
    int valueCount = 0;
    // The sigma of what the chart plots: subgroup means vary by sigma / sqrt(n).
    double plotted() const;
};
SigmaEstimate EstimateProcessSigma(const NumberBlock& block);

// The standard deviation of the values, two passes about the first, 0 exactly when they are all equal.
double sampleStdDev(const double* values, int count);

// shownValue (the value at the 15 digits its grid text shows), with a shortcut for the values of at
// most 8 decimals that the charts' data and rounded results mostly are.
double twShownValue(double value);

// Tabular CUSUM, one column per quantity: entry i belongs to sample i + 1. The columns go to the
// grid and the chart whole.
struct CusumResult {
    double hd = 0;
    std::vector<double> x, u, l, cPlus, cMinus;
    std::vector<double> nPlus, nMinus; // run lengths, whole numbers
    std::vector<char> outUp, outDown; // the sum is past H
    bool finite = true; // false: a value, sum or H left the range of a double (columns stop there)
    int size() const { return static_cast<int>(cPlus.size()); }
};
CusumResult computeCusum(std::vector<double> means, double target, double sigma, double h, double k);
// The same over the samples of a block, each row one sample: its mean, and its distance from the target
// taken from the values themselves.
CusumResult computeCusum(const NumberBlock& samples, double target, double sigma, double h, double k);

// EWMA with per-sample limits, one column per quantity.
struct EwmaResult {
    std::vector<double> x, z, ucl, lcl; // z, ucl, lcl as the grid shows them (8 decimals)
    std::vector<char> gridMark; // the shown z against the unrounded limits
    std::vector<char> chartMark; // everything as shown
    bool finite = true; // false: a limit or statistic left the range of a double
    int size() const { return static_cast<int>(z.size()); }
};
EwmaResult computeEwma(const std::vector<double>& means, double target, double sigma, double l, double lambda);

// Moving average of span w.
EwmaResult computeMovingAverage(const std::vector<double>& means, double target, double sigma, int span);

// A step series of a chart group: the value of sample i at points 2i - 1 and 2i, read back exactly
// as from assigning every point. The EWMA and moving-average limits settle on their last value
// (within some hundred samples, or after the span), so the points from there on are kept as that one
// value and only the steps before are written.
void loadStepSeries(chart::ChartGroup& g, int series, const std::vector<double>& perSample);

// The CV chart's subgroup CVs (rounded to 6 decimals); empty optional for a subgroup whose mean is 0.
std::optional<std::vector<double>> subgroupCVs(const NumberBlock& block);

// The CV chart's limits from the distribution of the sample CV.
int cvSizeColumn(int n);
int cvRow(double cv);
// The smallest CV the start tables hold a row for: cvRow of anything below it is negative.
inline constexpr double CvTableLowest = 0.01;
struct CvLimits {
    double ucl = 0; // 5 decimals
    double lcl = 0; // 8 decimals
    bool found = false; // both searches reached their probability
};
CvLimits CVLimitSearch(int n, double cv);

// The CV estimated from the data: the mean of the subgroup CVs, rounded to 6 decimals.
double meanSubgroupCV(const std::vector<double>& cvs);

// The CV chart's subgroup CVs against its limits (estimated or typed), one entry per subgroup.
struct CvChartResult {
    std::vector<double> shown; // each CV as the grid shows it (4 decimals)
    std::vector<char> outside; // the shown CV lies beyond the limits as they were given
    double ucl = 0, cl = 0, lcl = 0; // the limits as shown: UCL and LCL to 4 decimals, CL to 6
    double low = 0, high = 0; // the extent of the shown limits and the unrounded CVs
    int size() const { return static_cast<int>(shown.size()); }
};
CvChartResult computeCvChart(const std::vector<double>& cvs, double ucl, double cl, double lcl);

// Number texts of the CV chart's grid.
QString shortNumberText(double v);

} // namespace controlcharts
