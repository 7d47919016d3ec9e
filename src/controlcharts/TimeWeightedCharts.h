// The computations of the CUSUM, EWMA, moving-average and CV control charts, free of any window.
#pragma once

#include <QString>

#include <optional>
#include <vector>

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
// standard deviation over c4 for rows of two or more. Every sum is two-pass and unrounded. sigma is 0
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

// The standard deviation of the values, two-pass, 0 exactly when they are all equal.
double sampleStdDev(const double* values, int count);

// Tabular CUSUM.
struct CusumRow {
    double x = 0, u = 0, l = 0, cPlus = 0, cMinus = 0;
    int nPlus = 0, nMinus = 0;
    bool outUp = false, outDown = false;
};
struct CusumResult {
    double hd = 0;
    std::vector<CusumRow> rows;
    bool finite = true; // false: a value, sum or H left the range of a double (rows stop there)
};
CusumResult computeCusum(const std::vector<double>& means, double target, double sigma, double h, double k);

// EWMA with per-sample limits.
struct EwmaRow {
    double x = 0, z = 0, ucl = 0, lcl = 0; // z, ucl, lcl as the grid shows them (8 decimals)
    bool gridMark = false; // the shown z against the unrounded limits
    bool chartMark = false; // everything as shown
};
struct EwmaResult {
    std::vector<EwmaRow> rows;
    bool finite = true; // false: a limit or statistic left the range of a double
};
EwmaResult computeEwma(const std::vector<double>& means, double target, double sigma, double l, double lambda);

// Moving average of span w.
using MovingAverageRow = EwmaRow;
EwmaResult computeMovingAverage(const std::vector<double>& means, double target, double sigma, int span);

// The CV chart's subgroup CVs (rounded to 6 decimals); empty optional for a subgroup whose mean is 0.
std::optional<std::vector<double>> subgroupCVs(const NumberBlock& block);

// The CV chart's limits from the distribution of the sample CV.
int cvSizeColumn(int n);
int cvRow(double cv);
struct CvLimits {
    double ucl = 0; // 5 decimals
    double lcl = 0; // 8 decimals
    bool found = false; // both searches reached their probability
};
CvLimits CVLimitSearch(int n, double cv);

// Number texts of the CV chart's grid.
QString shortNumberText(double v);

} // namespace controlcharts
