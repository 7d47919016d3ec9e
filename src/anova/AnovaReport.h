// What the analyses of variance share: cell readings, refusals, corrected sums of squares, the t
// multiplier, test decisions and the ANOVA report grid layout.
#pragma once

#include <QString>

#include <cstdint>
#include <optional>

namespace grid {
class SheetModel;
}

namespace anova {

// One worksheet cell as the analyses read it: whether it holds a whole-text number, and the number its
// text starts with (0 when it starts with none).
struct AnovaCell {
    bool numeric = false;
    double value = 0;
};

// A refused request: its message, whether the box shows the exclamation icon, and the session-log line
// written after it (empty for none).
struct AnovaRefusal {
    QString message;
    bool exclamation = true;
    QString cancelLine;
};

// The sum of squared deviations of n values from their mean, given the squares' sum sq and the
// deviations' own sum dev (which rounding leaves slightly off 0): sq - dev^2 / n. A rounding step below
// 0 is 0; a sum that overflowed stays infinite or NaN, so that the caller refuses it instead of
// reporting 0.
double correctedSquares(double sq, double dev, double n);

// The two-sided 95 % t multiplier of the interval tables for dfE error degrees of freedom (dfE >= 1).
double intervalT(std::int64_t dfE);

// The decision texts at the 5 % and 1 % levels for an unrounded p-value. The one-way report has always
// written its 1 % "fail" text with two blanks; the two-way reports with one.
struct Decisions {
    QString at5;
    QString at1;
};
Decisions decide(double p, bool onewayText);

// Half-to-even rounding for a shown number.
double shown(double v, int decimals);

// Writes the layout every ANOVA report grid shares: the title in (1, 1), the tab-separated caption row 2
// over columns 1 to 6, whole-column alignment and font size 11, the title and captions aligned, the
// column widths and the hidden header row and column. lastWidth is the width of column 6.
void writeAnovaTableFrame(
    grid::SheetModel& grid, const QString& title, const QString& pValueCaption, double lastWidth);

// Writes a decision pair into rows row and row + 1: the level labels in column 2 and the decisions in
// column 3, left-aligned.
void writeDecisionRows(grid::SheetModel& grid, int row, const Decisions& d);

// A colour from three draws of the program's generator, red first.
quint32 randomColor();

} // namespace anova
