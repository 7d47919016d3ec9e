// Values near 1E+300 through the control-chart tools: the grid shows every number, and each chart whose axis
// no chart can span says so in its place, naming the range its axis would have to span, its limits included.
#include "TimeWeightedViewFixture.h"

#include <functional>

using namespace controlcharts::testing;

class HugeValuesView : public TwView { };

namespace {

QString notDrawn(const QString& lo, const QString& hi)
{
    return QStringLiteral("This chart is not drawn: its y axis would run from %1 to %2, and a chart's axis "
                          "reaches no further than 1E+250 either side of 0.")
        .arg(lo, hi);
}

} // namespace

// Worked by hand, each from the values in the block:
// - MR and x-MR of 1E+300, -1E+300, 1E+300: moving ranges 2E+300 and 2E+300, MRbar 2E+300, MR UCL 3.267 x
//   2E+300 = 6.534E+300, LCL 0; mean 1E+300 / 3, x UCL and LCL the mean -/+ 2.66 x 2E+300 (to 15 digits
//   5.65333333333333E+300 and -4.98666666666667E+300). The charts of moving ranges run from their LCL 0: the
//   x-MR chart's lower one draws its line there, the MR chart its label (it draws no line at 0).
// - xbar-R of the subgroups (1E+300, -1E+300, 0), (-1E+300, 1E+300, 1E+300), (1E+300, 0, -1E+300): means 0,
//   1E+300 / 3 and 0, ranges 2E+300 each; xbarbar 1E+300 / 9, UCL and LCL xbarbar -/+ A2 Rbar = 1.023 x
//   2E+300 (2.15711111111111E+300 and -1.93488888888889E+300); R chart UCL D4 Rbar = 2.575 x 2E+300 =
//   5.15E+300, its LCL D3 Rbar = 0 labelled without a line.
// - EWMA of 5E+299, 0, -5E+299, target 0, sigma 1E+300, L 3, lambda 0.2: the statistic 1E+299, 8E+298,
//   -3.6E+298, inside the limits +/- 3 sigma sqrt(lambda / (2 - lambda) (1 - 0.8^(2i))), widest at the third
//   sample, 3E+300 sqrt(0.737856 / 9) = 8.58985448072317E+299 (decimal arithmetic to 40 digits).
// - Moving average over 3 of 1E+300, -1E+300, 1E+300, 0, target 0: sigma MRbar / d2 = (5E+300 / 3) / 1.128,
//   the first sample's limits (one value) +/- 3 sigma = +/- 5E+300 / 1.128 = 4.43262411347518E+300, wider
//   than the later ones its labels name.
TEST_F(HugeValuesView, ChartsOfValuesNear1E300SayTheRangeTheirAxisWouldNeed)
{
    struct Case {
        const char* tool;
        QString start;
        std::vector<QStringList> columns; // the block's columns from column 1, row 1 down
        std::function<void()> answer; // the tool's dialogs
        QString upper, lower; // what each chart says; an empty upper: the window shows the lower alone
        QStringList rows = {}; // the grid's rows 2 and 3, where checked
    };
    const QString x = QStringLiteral("5.65333333333333E+300|3.33333333333333E+299|-4.98666666666667E+300||");
    const QString mr = QStringLiteral("2E+300|6.534E+300|2E+300|0|");
    const QStringList alternating { "1E300", "-1E300", "1E300" };
    const Case cases[] = {
        { "mnuMR", QStringLiteral("MR"), { alternating }, {}, {},
            notDrawn(QStringLiteral("0"), QStringLiteral("6.534E+300")), { "|||||" + mr, "|||||" + mr } },
        { "mnuX-Rs", QStringLiteral("x-MR"), { alternating },
            [this] {
                estimatedLimits();
                orderLabels();
            },
            notDrawn(QStringLiteral("-4.98666666666667E+300"), QStringLiteral("5.65333333333333E+300")),
            notDrawn(QStringLiteral("0"), QStringLiteral("6.534E+300")),
            { "-1E+300|" + x + mr, "1E+300|" + x + mr } },
        { "mnuBarX-R", QStringLiteral("xbar-R"),
            { { "1E300", "-1E300", "1E300" }, { "-1E300", "1E300", "0" }, { "0", "1E300", "-1E300" } },
            [this] {
                estimatedLimits();
                orderLabels();
            },
            notDrawn(QStringLiteral("-1.93488888888889E+300"), QStringLiteral("2.15711111111111E+300")),
            notDrawn(QStringLiteral("0"), QStringLiteral("5.15E+300")) },
        { "mnuEWMA", QStringLiteral("EWMA"), { { "5E299", "0", "-5E299" } },
            [this] {
                orderLabels();
                ewmaForm("0", "1E300", "3", "0.2");
            },
            {}, notDrawn(QStringLiteral("-8.58985448072317E+299"), QStringLiteral("8.58985448072317E+299")) },
        { "mnuMA", QStringLiteral("MA"), { { "1E300", "-1E300", "1E300", "0" } },
            [this] {
                orderLabels();
                ewmaForm("0", "", "", "3");
            },
            {}, notDrawn(QStringLiteral("-4.43262411347518E+300"), QStringLiteral("4.43262411347518E+300")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        sheet().clearRange(1, 1, 5, 20);
        for (std::size_t col = 0; col < c.columns.size(); ++col)
            column(c.columns[col], int(col) + 1);
        select(1, 1, int(c.columns.size()), int(c.columns.front().size()));
        activateWorksheet();
        restartTranscript();
        if (c.answer)
            c.answer();
        click(c.tool);
        // Drawn, or told why, with no message box.
        EXPECT_EQ(transcript(),
            (QStringList { c.start + QStringLiteral(" control chart generation is starting"),
                c.start + QStringLiteral(" control chart generation is completed") }));
        analysis::ControlForm* form = current();
        ASSERT_NE(form, nullptr);
        QApplication::processEvents();
        if (!c.rows.isEmpty()) {
            EXPECT_EQ(gridRows(*form->DataView(), 2, 3), c.rows);
        }
        EXPECT_EQ(form->ChartOne()->isVisible(), !c.upper.isEmpty());
        if (!c.upper.isEmpty()) {
            EXPECT_EQ(form->ChartOne()->pictureRefusal(), c.upper);
        }
        EXPECT_TRUE(form->ChartTwo()->isVisible());
        EXPECT_EQ(form->ChartTwo()->pictureRefusal(), c.lower);
        if (!qEnvironmentVariableIsEmpty("ORVEX_SHOTS"))
            main->grab().save(qEnvironmentVariable("ORVEX_SHOTS")
                + QStringLiteral("/huge-values-%1.png").arg(QLatin1StringView(c.tool)));
        form->close();
        QApplication::processEvents();
    }
}
