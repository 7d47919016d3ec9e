// Charts with typed round limits far from the points: the axes stay close enough that the points keep a
// good share of the plot's height, on the x-MR and xbar-R charts.
#include "ControlChartViewFixture.h"

#include "platform/chart/ChartView.h"

#include <QDir>

using namespace controlcharts::testing;

class TypedLimitsScale : public ControlChartViewFixture {
protected:
    // The share of the plot's height between the pixels of two values on the y axis.
    static double heightShare(chart::ChartView* view, double low, double high)
    {
        const QRectF plot = view->plotAreaRect();
        return (view->pixelOfValue(1, low).y() - view->pixelOfValue(1, high).y()) / plot.height();
    }
    // The selected block charted by a menu tool with six typed limits, in a window of 1000 x 700; a
    // picture of it is kept when ORVEX_SHOT_DIR names a folder.
    analysis::ControlForm* typedChart(const char* tool, const QStringList& limits, const QString& shot)
    {
        typedLimits(limits);
        orderLabels();
        click(tool);
        analysis::ControlForm* form = current();
        if (!form)
            return nullptr;
        form->resize(1000, 700);
        QApplication::processEvents();
        const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
        if (!dir.isEmpty())
            form->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(shot));
        return form;
    }
};

// Twenty negative deviations from nominal, -0.012 .. -0.002, with typed limits UCL -0.002, CL -0.010,
// LCL -0.02 and MR limits 0.012, 0.004, 0. Everything drawn runs from -0.02 to -0.002 (span 0.018), by
// hand: the top -0.002 steps to 0; the bottom's usual step of 0.1 (to -0.12) is more than the span, so it
// moves by its own last decimal, 0.01, to -0.03. The points then fill a third of the height (0.01 of 0.03)
// and the limits 0.6 of it, against a twelfth and 0.15 at -0.12.
TEST_F(TypedLimitsScale, NegativeDeviationsOnTheXmrChart)
{
    const char* values[] = { "-0.012", "-0.004", "-0.009", "-0.002", "-0.006", "-0.011", "-0.003", "-0.007",
        "-0.010", "-0.005" };
    for (int i = 0; i < 20; ++i)
        sheet().setText(1, i + 1, QString::fromLatin1(values[i % 10]));
    select(1, 1, 1, 20);
    analysis::ControlForm* form = typedChart("mnuX-Rs", { "-0.002", "-0.010", "-0.02", "0.012", "0.004", "0" },
        QStringLiteral("xmr-typed-negative.png"));
    ASSERT_NE(form, nullptr);
    using B = chart::ChartModel::Bound;
    const chart::ChartModel& one = form->ChartOne()->model();
    EXPECT_NEAR(one.bound(2, B::Min), -0.03, 1e-12);
    EXPECT_NEAR(one.bound(2, B::Max), 0, 1e-12);
    EXPECT_GT(heightShare(form->ChartOne(), -0.012, -0.002), 0.3);
    EXPECT_GT(heightShare(form->ChartOne(), -0.02, -0.002), 0.55);
}

// Twenty subgroups of five around 74: subgroup i reads 74 + b/1000 + d/1000 for d = -2 .. 2 in some order,
// b cycling through -8, 3, -3, 7, 1, -5, 6, 0, -6, 4, so the means run from 73.992 to 74.007 and every
// range is 0.004. Typed limits 74.01, 74.00, 73.99 and R limits 0.009, 0.004, 0. By hand: the usual steps
// (74.1 and 73.89, by 0.09 and 0.1) exceed the span 0.02 of everything drawn, so both ends move by 0.01:
// 73.98 .. 74.02, where the means fill 0.015 of 0.04. The R chart keeps its step: 0.009 goes to 0.01.
TEST_F(TypedLimitsScale, RoundLimitsAround74OnTheXbarRChart)
{
    const int offsets[] = { -8, 3, -3, 7, 1, -5, 6, 0, -6, 4 };
    for (int i = 0; i < 20; ++i)
        for (int j = 0; j < 5; ++j) {
            const int thousandths = 74000 + offsets[i % 10] + (i + j * 3) % 5 - 2;
            sheet().setText(j + 1, i + 1, QString::number(thousandths / 1000.0, 'f', 3));
        }
    select(1, 1, 5, 20);
    analysis::ControlForm* form = typedChart("mnuBarX-R", { "74.01", "74.00", "73.99", "0.009", "0.004", "0" },
        QStringLiteral("xbarr-typed-74.png"));
    ASSERT_NE(form, nullptr);
    using B = chart::ChartModel::Bound;
    const chart::ChartModel& one = form->ChartOne()->model();
    EXPECT_NEAR(one.bound(2, B::Min), 73.98, 1e-9);
    EXPECT_NEAR(one.bound(2, B::Max), 74.02, 1e-9);
    EXPECT_GT(heightShare(form->ChartOne(), 73.992, 74.007), 0.3);
    const chart::ChartModel& two = form->ChartTwo()->model();
    EXPECT_NEAR(two.bound(2, B::Min), 0, 1e-12);
    EXPECT_NEAR(two.bound(2, B::Max), 0.01, 1e-12);
}
