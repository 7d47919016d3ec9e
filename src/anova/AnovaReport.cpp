// Shared pieces of the analysis-of-variance reports.
#include "anova/AnovaReport.h"

#include "platform/basic/NumberRules.h"
#include "platform/basic/ProgramRandom.h"
#include "platform/chart/ChartTypes.h"
#include "platform/grid/SheetModel.h"
#include "platform/statlib/CriticalValues.h"
#include "platform/statlib/Levels.h"

namespace anova {

// Supplies the arithmetic and the grid layout that the variance analyses build on. The
// calculations correct a sum of squares, pick a t multiplier and turn a p-value into decision
// texts; the layout functions write into a grid the caller passes, the table frame first and the
// decision rows after it. Nothing is stored here between calls, but randomColor advances the
// program's shared generator.
double correctedSquares(double sq, double dev, double n)
{
    const double v = sq - dev * dev / n;
    return v < 0 ? 0.0 : v;
}

double intervalT(std::int64_t dfE)
{
    // The level code 4 is the 95.0 % entry of the confidence levels.
    return statlib::Estt(statlib::TTableRow(dfE), 4);
}

// A p on a limit counts as rejected: 0.05 gives reject at 5 % and fail at 1 %, 0.01 gives reject
// twice. NaN fails both comparisons and would also read as rejected twice, so p must be checked
// beforehand, as computeOneway does.
Decisions decide(double p, bool onewayText)
{
    const QString reject = QStringLiteral("Reject H0");
    const QString fail = QStringLiteral("Fail to reject H0");
    if (p > 0.05)
        return { fail, onewayText ? QStringLiteral("Fail to  reject H0") : fail };
    if (p > 0.01)
        return { reject, fail };
    return { reject, reject };
}

double shown(double v, int decimals)
{
    return basic::roundHalfEven(v, decimals);
}

void writeAnovaTableFrame(
    grid::SheetModel& g, const QString& title, const QString& pValueCaption, double lastWidth)
{
    using grid::Block;
    using grid::HAlign;
    g.setText(1, 1, title);
    g.setBlockText(Block { 1, 2, 6, 2 },
        QStringList { QStringLiteral("Source"), QStringLiteral("Sum of squares(SS)"), QStringLiteral("DF"),
            QStringLiteral("Mean square(MS)"), QStringLiteral("F0"), pValueCaption }
            .join(u'\t'));
    // Whole columns first: a single cell's alignment set afterwards stands over its column's.
    g.setTypeHAlign(Block { 1, -1, 1, -1 }, HAlign::Center);
    g.setFontSize(Block { 1, -1, 1, -1 }, 11);
    for (int c = 2; c <= 6; ++c) {
        g.setTypeHAlign(Block { c, -1, c, -1 }, HAlign::Right);
        g.setFontSize(Block { c, -1, c, -1 }, 11);
    }
    g.setTypeHAlign(Block::cell(1, 1), HAlign::Left);
    for (int c = 2; c <= 6; ++c)
        g.setTypeHAlign(Block::cell(c, 2), HAlign::Center);
    const double widths[6] = { 15, 18, 18, 18, 18, lastWidth };
    for (int c = 1; c <= 6; ++c)
        g.setColWidth(c, widths[c - 1]);
    g.setColHidden(grid::RowNumberCol, true);
    g.setRowHidden(grid::HeaderRowAlias, true);
}

void writeDecisionRows(grid::SheetModel& g, int row, const Decisions& d)
{
    g.setText(2, row, QStringLiteral("(significance level 5%)"));
    g.setText(2, row + 1, QStringLiteral("(significance level 1%)"));
    g.setText(3, row, d.at5);
    // The table frame right-aligns column 3 as a whole, so each decision text needs its own
    // alignment.
    g.setTypeHAlign(grid::Block::cell(3, row), grid::HAlign::Left);
    g.setText(3, row + 1, d.at1);
    g.setTypeHAlign(grid::Block::cell(3, row + 1), grid::HAlign::Left);
}

quint32 randomColor()
{
    basic::ProgramRandom& r = basic::ProgramRandom::instance();
    // Separate statements fix the order of the draws; as arguments of one call they could be
    // evaluated in any order.
    const int red = static_cast<int>(255 * r.next());
    const int green = static_cast<int>(255 * r.next());
    const int blue = static_cast<int>(255 * r.next());
    return chart::rgb(red, green, blue);
}

} // namespace anova
