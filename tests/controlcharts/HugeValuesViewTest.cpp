// Individual values near 1E+300 through the MR and x-MR tools: the grid shows every number, and each chart
// whose axis no chart can span says so in its place.
#include "ControlChartViewFixture.h"

using namespace controlcharts::testing;

class HugeValuesView : public ControlChartViewFixture { };

namespace {

QString notDrawn(const QString& lo, const QString& hi)
{
    return QStringLiteral("This chart is not drawn: its y axis would run from %1 to %2, and a chart's axis "
                          "reaches no further than 1E+250 either side of 0.")
        .arg(lo, hi);
}

} // namespace

// 1E+300, -1E+300, 1E+300 by hand: moving ranges 2E+300 and 2E+300, MRbar 2E+300, MR UCL 3.267 x 2E+300 =
// 6.534E+300, LCL 0; mean 1E+300 / 3, x UCL and LCL the mean -/+ 2.66 x 2E+300 (to 15 digits
// 5.65333333333333E+300 and -4.98666666666667E+300). The MR chart alone draws no LCL line (its data reach
// down to 2E+300), the x-MR chart's lower chart draws one at 0.
TEST_F(HugeValuesView, ChartsOfValuesNear1E300ShowTheirGridAndSayWhyTheyAreNotDrawn)
{
    struct Case {
        const char* tool;
        QString start;
        QStringList rows; // the grid's rows 2 and 3
        QString upper, lower; // what each chart says; an empty upper: the window shows the lower alone
    };
    const QString x = QStringLiteral("5.65333333333333E+300|3.33333333333333E+299|-4.98666666666667E+300||");
    const QString mr = QStringLiteral("2E+300|6.534E+300|2E+300|0|");
    const Case cases[] = {
        { "mnuMR", QStringLiteral("MR"), { "|||||" + mr, "|||||" + mr }, {},
            notDrawn(QStringLiteral("2E+300"), QStringLiteral("6.534E+300")) },
        { "mnuX-Rs", QStringLiteral("x-MR"), { "-1E+300|" + x + mr, "1E+300|" + x + mr },
            notDrawn(QStringLiteral("-4.98666666666667E+300"), QStringLiteral("5.65333333333333E+300")),
            notDrawn(QStringLiteral("0"), QStringLiteral("6.534E+300")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        fill({ { "1E300" }, { "-1E300" }, { "1E300" } });
        select(1, 1, 1, 3);
        activateWorksheet();
        restartTranscript();
        if (!c.upper.isEmpty()) {
            estimatedLimits();
            orderLabels();
        }
        click(c.tool);
        // Drawn, or told why, with no message box.
        EXPECT_EQ(transcript(),
            (QStringList { c.start + QStringLiteral(" control chart generation is starting"),
                c.start + QStringLiteral(" control chart generation is completed") }));
        analysis::ControlForm* form = current();
        ASSERT_NE(form, nullptr);
        QApplication::processEvents();
        EXPECT_EQ(gridRows(*form->DataView(), 2, 3), c.rows);
        EXPECT_EQ(form->ChartOne()->isVisible(), !c.upper.isEmpty());
        if (!c.upper.isEmpty()) {
            EXPECT_EQ(form->ChartOne()->pictureRefusal(), c.upper);
        }
        EXPECT_TRUE(form->ChartTwo()->isVisible());
        EXPECT_EQ(form->ChartTwo()->pictureRefusal(), c.lower);
        if (!qEnvironmentVariableIsEmpty("ORVEX_SHOTS"))
            main->grab().save(qEnvironmentVariable("ORVEX_SHOTS")
                + QStringLiteral("/huge-values-%1.png").arg(QLatin1StringView(c.tool)));
    }
}
