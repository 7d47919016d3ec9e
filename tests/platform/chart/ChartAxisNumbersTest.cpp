// The numbers of a value axis as drawn: ticks told apart by their texts at any offset, each text naming
// its tick truthfully (the tick is the double nearest to it) with no digit of binary noise, and the
// program's 15-significant-digit texts wherever they suffice.
#include "AxisNumbers.h"
#include "TestSupport.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>

using namespace chart;
using testing_support::DrawnAxis;
using testing_support::expectToldApart;
using B = ChartModel::Bound;

namespace {

// A plot with its y axis fixed at [lo, hi] and its x axis automatic over data at offset, drawn as the
// window shows it; the numbers of both axes.
void drawnAxes(double lo, double hi, DrawnAxis& y, DrawnAxis& x, double offset = 0, double spread = 1)
{
    ChartView view;
    view.resize(700, 450);
    view.show();
    ChartGroup& g = view.model().group(1);
    g.setNumSeries(1);
    for (int p = 1; p <= 20; ++p) {
        g.setX(1, p, offset + spread * (p % 7) / 6.0);
        g.setY(1, p, lo + (hi - lo) * (p % 5) / 4.0);
    }
    view.model().setBound(2, B::Min, lo);
    view.model().setBound(2, B::Max, hi);
    view.refresh();
    QApplication::processEvents();
    view.grab(); // drawn: the ticks below are those the picture shows
    auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
    y = { plot->yAxis->tickVector(), plot->yAxis->tickVectorLabels() };
    x = { plot->xAxis->tickVector(), plot->xAxis->tickVectorLabels() };
}

} // namespace

TEST(ChartAxisNumbers, TicksAreToldApartAndNamedTruthfullyAtEveryOffset)
{
    struct Case {
        const char* what;
        double lo, hi;
        bool fifteen; // 15 significant digits tell the ticks apart
    };
    // 2^-13 is the unit of the last place of doubles from 2^39 to 2^40 (5.5e11 to 1.1e12).
    const double unit = std::ldexp(1.0, -13);
    const Case cases[] = {
        { "parts near 74", 73.98, 74.03, true },
        { "around zero", -0.3, 0.3, true },
        { "a trillion and a half, a few hundredths wide", 1000000000000.5, 1000000000000.53, false },
        { "minus a trillion", -1000000000000.53, -1000000000000.5, false },
        { "ten million and a few hundred-millionths", 10000000.00000001, 10000000.00000009, false },
        { "a range a few units of the last place wide", 1e12 - 6 * unit, 1e12 + 6 * unit, false },
        { "a hundred quintillion", 1e20, 1e20 + 3e5, false },
        { "a millionth of a millionth", 1e-12, 1.00001e-12, true },
        { "a millionth of a millionth, 14 digits down", 1e-12, 1.00000000000001e-12, false },
        { "wide at a trillion", 1e12, 1.5e12, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawnAxis y, x;
        drawnAxes(c.lo, c.hi, y, x);
        SCOPED_TRACE(QStringList(y.texts.cbegin(), y.texts.cend()).join(QStringLiteral(" | ")).toStdString());
        expectToldApart(y, c.fifteen);
    }
}

// Hand-worked: the range 1000000000000.5 .. 1000000000000.53 over five ticks asks for a step of 0.006,
// which the ticker reads as 0.005; the ticks are .5 + 0.005 k, written with every digit (16 or 17
// significant) and without trailing zeros, as the program writes numbers.
TEST(ChartAxisNumbers, AResidualAxisAtATrillionShowsItsThousandths)
{
    DrawnAxis y, x;
    drawnAxes(1000000000000.5, 1000000000000.53, y, x);
    EXPECT_EQ(y.texts,
        (QVector<QString> { "1000000000000.5", "1000000000000.505", "1000000000000.51", "1000000000000.515",
            "1000000000000.52", "1000000000000.525", "1000000000000.53" }));
}

// The automatic x axis over data at an offset, and a typed spacing: the same rules.
TEST(ChartAxisNumbers, AutomaticAndSpacedAxesTellTheirTicksApart)
{
    DrawnAxis y, x;
    drawnAxes(0, 1, y, x, 1000000000000.5, 0.02);
    expectToldApart(x, false);
    drawnAxes(0, 1, y, x, 74.0, 0.05);
    expectToldApart(x, true);

    // A spacing of 0.1 over 0..1.5 is taken three times: 0.3, never 0.30000000000000004.
    ChartView view;
    view.resize(700, 450);
    view.show();
    ChartGroup& g = view.model().group(1);
    g.setNumSeries(1);
    g.setX(1, 1, 1);
    g.setY(1, 1, 1);
    view.model().setBound(2, B::Min, 0);
    view.model().setBound(2, B::Max, 1.5);
    view.model().axis(2).numSpacing = { 0.1, false };
    view.refresh();
    view.grab();
    auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
    EXPECT_EQ(plot->yAxis->tickVectorLabels(), (QVector<QString> { "0", "0.3", "0.6", "0.9", "1.2", "1.5" }));
    EXPECT_EQ(plot->yAxis->tickVector(), (QVector<double> { 0, 0.3, 0.6, 0.9, 1.2, 1.5 }));
}
