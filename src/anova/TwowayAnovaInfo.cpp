// The second two-way report grid.
#include "anova/TwowayAnovaInfo.h"

#include "platform/grid/SheetModel.h"

namespace anova {

// The order must follow the fields of TwowayTexts: balance, one filled, negative factor, zero
// degrees of freedom. All four are QString, so a swap would still compile and show the wrong
// message.
TwowayTexts twowayInfoTexts()
{
    return { TwowayInfoTexts::Balance, TwowayInfoTexts::OneFilled, TwowayAnovaTexts::ImproperFactor,
        TwowayAnovaTexts::Improper };
}

// Needs a result that was not refused, since the mean squares divide by its degrees of freedom.
// The sources stand in rows 3 to 7 and the decisions begin at rows 8, 10 and 12.
void fillTwowayInfoReport(grid::SheetModel& g, const TwowayResult& r)
{
    g.setMaxRows(13);
    writeAnovaTableFrame(g, QStringLiteral("1. Two-way ANOVA Table"), QStringLiteral("p-vlaue"), 18);
    const QString sources[6]
        = { QStringLiteral("Factor A"), QStringLiteral("Factor B"), QStringLiteral("A*B"),
              QStringLiteral("Error"), QStringLiteral("Sum"), QStringLiteral("Test result :") };
    for (int k = 0; k < 6; ++k)
        g.setText(1, 3 + k, sources[k]);
    const double ss[5] = { r.ssA, r.ssB, r.ssAB, r.ssE, r.ssT };
    const std::int64_t df[5] = { r.dfA, r.dfB, r.dfAB, r.dfE, r.dfT };
    for (int k = 0; k < 5; ++k) {
        g.setNumber(2, 3 + k, shown(ss[k], 6));
        g.setNumber(3, 3 + k, static_cast<double>(df[k]));
    }
    // A sum of squares of exactly 0 shows a mean square of 0.
    for (int k = 0; k < 4; ++k)
        g.setNumber(4, 3 + k, ss[k] == 0 ? 0.0 : shown(ss[k] / static_cast<double>(df[k]), 6));
    const double F[3] = { r.FA, r.FB, r.FAB };
    const double p[3] = { r.pA, r.pB, r.pAB };
    for (int k = 0; k < 3; ++k) {
        g.setNumber(5, 3 + k, shown(F[k], 6));
        // Rounding affects the display alone: the decisions below take the unrounded p, so
        // 0.0499999 is judged as it is although the cell shows 0.05.
        g.setNumber(6, 3 + k, shown(p[k], 6));
    }
    for (int k = 0; k < 3; ++k)
        writeDecisionRows(g, 8 + 2 * k, decide(p[k], false));
    for (int row = 1; row <= 13; ++row)
        g.setRowHeight(row, 15);
}

} // namespace anova
