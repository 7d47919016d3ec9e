// The probability calculator's evaluation: box texts of one distribution in, refusal or result text and plot
// out.
#pragma once

#include <QPointF>
#include <QString>

#include <array>
#include <optional>
#include <vector>

namespace distributions {

// Positions of the calculator's distribution list.
enum DistributionIndex : int {
    NormalIndex = 0,
    TIndex = 1,
    ChiSquareIndex = 2,
    FIndex = 3,
    BinomialIndex = 4,
    PoissonIndex = 5,
    HypergeometricIndex = 6,
};

// The chart's fixed data: series 1 draws the curve on points 1..161, series 2 the X marker on 162 and 163.
inline constexpr int CurvePoints = 161;
inline constexpr int ChartPoints = 163;

// Inputs and parameters beyond this size are refused: the library's functions lose their accuracy (and
// some their speed) beyond it, and the plots of the normal and chi-square curves need it to stay finite.
inline constexpr double InputLimit = 1e10;

namespace messages {
inline const QString InvalidData = QStringLiteral("Please, input valid data");
inline const QString NormalSd
    = QStringLiteral("The standard deviation of Normal distribution should be a positive number");
inline const QString DegreesOfFreedom
    = QStringLiteral("The degrees of freedom of Normal distribution should be a positive integer");
inline const QString BinomialN
    = QStringLiteral("The n of Binomial distribution should be a positive integer");
inline const QString BinomialP = QStringLiteral("The p of Binomial distribution should be between 0 and 1");
inline const QString PoissonMean
    = QStringLiteral("The mean of Poisson distribution should be a positive number");
inline const QString HyperN
    = QStringLiteral("The N of hypergeometric distribution should be a positive integer");
inline const QString HyperSample
    = QStringLiteral("The n of hypergeometric distribution should be a positive integer");
inline const QString HyperSampleAboveN
    = QStringLiteral("The n of hypergeometric distribution should be a positive integer between 0 and N");
inline const QString HyperP
    = QStringLiteral("The p of hypergeometric distribution should be between 0 and 1");
inline const QString OutOfRange = QStringLiteral("Please, input a value between -1E+10 and 1E+10");
// Said in the chart, which stays blank, when no density of the grid is a number the plot can draw.
inline const QString NoDensity = QStringLiteral("The density cannot be drawn for these degrees of freedom");
} // namespace messages

struct CalculatorInput {
    int distribution = -1; // list position; any other value evaluates nothing
    std::array<QString, 4> boxes; // texts of the input boxes 1 to 4 (box 1 is X)
    bool complement = false; // "1-CDF" ticked
    double yAxisMin = 0; // the y axis bounds in force before the press
    double yAxisMax = 0;
};

// A refused press: the message, the boxes (1..4) whose text becomes "1", and the box that gets the focus.
struct Refusal {
    QString message;
    std::vector<int> resetBoxes;
    int focusBox = 1;
};

struct CalculatorResult {
    // The discrete distributions give the chart its blank design data first, refused or not; so does a
    // continuous one whose densities are none the plot can draw (no number, infinite, or 0 all along its
    // grid), and plotNote then says why no curve stands there.
    bool blankChart = false;
    QString plotNote;
    std::optional<Refusal> refusal;

    // An accepted press of a continuous distribution: the 161 curve points, the new upper end of the y axis
    // (none when the press keeps it), and the vertical marker at X from the y axis's lower to its upper end.
    // A curve whose standard deviation spans fewer than four steps of its fixed grid (chi-square beyond 810
    // degrees of freedom, F with both beyond about 200) is drawn on a grid centred on its peak instead, as
    // the normal curve is: 20 points to a standard deviation, 4 of them either side.
    bool plotted = false;
    std::vector<QPointF> curve;
    std::optional<double> yAxisMax;
    double markerX = 0;
    double markerBottom = 0;
    double markerTop = 0;

    // Every accepted press: the distribution's value before the "1-CDF" choice, and the text shown.
    bool hasResult = false;
    double probability = 0;
    QString resultText;
};

CalculatorResult evaluate(const CalculatorInput& input);

// The shown text: the probability, or 1 minus it, rounded half to even to 10 decimals, in the text form
// below.
QString resultText(double probability, bool complement);

// Shortest text with at most 15 significant digits; magnitudes below 0.0001 in exponent form ("2.867E-07").
QString probabilityText(double value);

} // namespace distributions
