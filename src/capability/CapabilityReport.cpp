// The capability report layouts.
#include "capability/CapabilityReport.h"

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"

namespace capability {

namespace {

QString cpkNumber(double v)
{
    return basic::numberText(v);
}

QString cpkPpm(double v)
{
    return basic::numberText(v) + QStringLiteral(" ppm");
}

} // namespace

// Builds the table in three parts: four rows every layout has, the index rows that depend on which
// limits were given, and four closing rows. That makes 4 + 8 + 4 = 16 rows for two limits and 4 +
// 5 + 4 = 13 for one.
std::vector<std::pair<QString, QString>> capabilityReportRows(const CapabilityStatistics& s)
{
    const CapabilityIndices& c = s.indices;
    // DataMean, DataVariance and OverallSigma are the copies rounded to 10 decimals; the unrounded
    // mean, variance and overallSigma stay with the computation.
    std::vector<std::pair<QString, QString>> rows {
        { QStringLiteral("N"), cpkNumber(double(s.DataCount)) },
        { QStringLiteral("Mean"), cpkNumber(s.DataMean) },
        { QStringLiteral("Variance"), cpkNumber(s.DataVariance) },
        { QStringLiteral("Standard deviation"), cpkNumber(s.OverallSigma) },
    };
    if (s.sides == SpecLimitSides::TwoSided) {
        rows.insert(rows.end(),
            { { QStringLiteral("Cp"), cpkNumber(c.Cp) }, { QStringLiteral("Cpk"), cpkNumber(c.Cpk) },
                { QStringLiteral("Cpu"), cpkNumber(c.Cpu) }, { QStringLiteral("Cpl"), cpkNumber(c.Cpl) },
                { QStringLiteral("Pp"), cpkNumber(c.Pp) }, { QStringLiteral("Ppk"), cpkNumber(c.Ppk) },
                { QStringLiteral("Ppu"), cpkNumber(c.Ppu) }, { QStringLiteral("Ppl"), cpkNumber(c.Ppl) } });
    } else {
        const bool upper = s.sides == SpecLimitSides::UpperOnly;
        // With one limit there is no tolerance width, so c.Cp is still its initial 0; the asterisk
        // keeps that from reading as a computed index. Pp and Ppk carry the same value here.
        rows.insert(rows.end(),
            { { QStringLiteral("Cp"), QStringLiteral("*") },
                { upper ? QStringLiteral("Cpu") : QStringLiteral("Cpl"), cpkNumber(upper ? c.Cpu : c.Cpl) },
                { QStringLiteral("Cpk"), cpkNumber(c.Cpk) }, { QStringLiteral("Pp"), cpkNumber(c.Pp) },
                { QStringLiteral("Ppk"), cpkNumber(c.Ppk) } });
    }
    // The observed rate is a fraction rounded to 8 decimals, then scaled: 1 value of 3 outside
    // gives 0.33333333, shown as about 333333.33 ppm.
    rows.insert(rows.end(),
        { { QStringLiteral("Nonconformity rate(ppm)"), cpkPpm(s.ObservedPpm) },
            { QStringLiteral("Potential nonconformity rate(ppm)"), cpkPpm(s.PotentialPpm) },
            { QStringLiteral("Long-term sigma level"), cpkNumber(s.LongTermSigmaLevel) },
            { QStringLiteral("Short-term sigma level"), cpkNumber(s.ShortTermSigmaLevel) } });
    return rows;
}

void fillCapabilityReport(grid::SheetModel& g, const CapabilityStatistics& s)
{
    const auto rows = capabilityReportRows(s);
    g.setMaxCols(2);
    g.setMaxRows(int(rows.size()));
    g.setColHidden(0, true);
    g.setRowHidden(0, true);
    // Grid rows count from 1 because row 0 is the header, so grid row 1 takes rows[0].
    for (int r = 1; r <= int(rows.size()); ++r) {
        g.setText(1, r, rows[std::size_t(r - 1)].first);
        g.setText(2, r, rows[std::size_t(r - 1)].second);
    }
    // These are starting widths: cpkFillDetached widens a column afterwards if a text needs more
    // room.
    g.setColWidth(1, 28);
    g.setColWidth(2, 30);
    for (int r = 1; r <= g.maxRows(); ++r)
        g.setRowHeight(r, 15);
    g.setTypeHAlign(grid::Block { 2, grid::AllCells, 2, grid::AllCells }, grid::HAlign::Right);
    g.setFontSize(grid::Block { 1, grid::AllCells, 1, grid::AllCells }, 11);
    g.setFontSize(grid::Block { 2, grid::AllCells, 2, grid::AllCells }, 11);
}

} // namespace capability
