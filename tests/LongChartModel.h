// Tests: a chart of long series holding every field a chart model keeps, and a check that two charts hold
// the same points and labels bit for bit.
#pragma once

#include "platform/chart/ChartModel.h"

#include <QString>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace longchart {

// Group 1, a plot of five series over `points` points:
//   1: 4-decimal numbers (as typed) with a hole 1E308 every 997 points, -0, 0.1 + 0.2, the smallest
//      double, 1e300 and an infinity among them; its own x 1, 2, ... but none for points 101..200
//   2: a limit line, every point 74.5
//   3: points 5001..7000 written one by one (a window with holes around it), its own x for 1000 points only
//   4: all holes
//   5: no points
// with their styles, series labels and a point label each (empty ones, a long one, a pair and a lone
// surrogate among them). Group 2, bars of two series of a tenth as many points (square roots: no short
// decimals; cents over x of their own). Axis 1 has a value label "p" at each x p, axis 2 numbered labels
// from -5, axis 3 labels of any values and texts; titles, header, footer, legend, text labels and markers.
// asKept gives the chart as either form of a chart file keeps it: the infinity as the hole value, the lone
// surrogate as U+FFFD and the label at -0 at 0.
inline chart::ChartModel longChart(int points, bool asKept = false)
{
    using namespace chart;
    ChartModel m;
    ChartGroup& g = m.group(1);
    g.setChartType(ChartType::Plot);
    g.setNumSeries(5);
    const size_t n = size_t(points);
    std::vector<double> y(n), x(n);
    for (size_t i = 0; i < n; ++i) {
        y[i] = i % 997 == 13 ? HoleValue : double(std::int64_t(i * 7919 % 2000001) - 1000000) / 10000.0;
        x[i] = i >= 100 && i < 200 ? std::numeric_limits<double>::quiet_NaN() : double(i + 1);
    }
    const double specials[]
        = { -0.0, 0.1 + 0.2, 5e-324, 1e300, asKept ? HoleValue : std::numeric_limits<double>::infinity() };
    for (size_t k = 0; k < std::size(specials) && 1000 * (k + 1) < n; ++k)
        y[1000 * (k + 1)] = specials[k];
    g.assignY(1, y);
    g.assignX(1, x);
    g.fillY(2, points, 74.5);
    g.setNumPoints(3, points);
    for (int p = 5001; p <= 7000 && p <= points; ++p)
        g.setY(3, p, p * 0.25);
    std::vector<double> ownX(std::min<size_t>(n, 1000));
    for (size_t i = 0; i < ownX.size(); ++i)
        ownX[i] = 0.5 * double(i);
    g.assignX(3, ownX);
    g.fillY(4, points, HoleValue);
    for (int s = 1; s <= 5; ++s) {
        SeriesStyle& st = g.style(s);
        st.line.width = 1.5 + s;
        st.line.pattern = LinePattern::ShortDash;
        st.symbol.shape = Shape::Diamond;
        st.symbol.size = 3 + s;
        st.fill.color = rgb(10 * s, 20, 30);
        st.sliceOffset = s;
    }
    g.seriesLabels() << QStringLiteral("Xi") << QStringLiteral("CL") << QString::fromUtf8("\xc3\xa9tape")
                     << QString() << QStringLiteral("none");
    QStringList pointLabels;
    pointLabels.reserve(points);
    for (int p = 1; p <= points; ++p)
        pointLabels << (p % 5 == 0 ? QString() : QStringLiteral("S%1").arg(p));
    if (points > 3) {
        pointLabels[0] = QString(300, QLatin1Char('w'));
        pointLabels[1] = QString::fromUtf8("\xf0\x9f\x93\x88 lot");
        pointLabels[2] = QStringLiteral("a") + QChar(asKept ? char16_t(0xFFFD) : char16_t(0xD800));
    }
    g.pointLabels() = pointLabels;

    ChartGroup& bars = m.group(2);
    bars.setChartType(ChartType::Bar);
    bars.setDrawingOrder(2);
    bars.setNumSeries(2);
    std::vector<double> roots(n / 10), cents(n / 10), at(n / 10);
    for (size_t i = 0; i < roots.size(); ++i) {
        roots[i] = std::sqrt(double(i + 2));
        cents[i] = double(std::int64_t(i % 5000) - 2500) / 100.0;
        at[i] = 3.0 * double(i);
    }
    bars.assignY(1, roots);
    bars.assignY(2, cents);
    bars.assignX(2, at);

    Axis& xAxis = m.axis(1);
    xAxis.annotationMethod = Annotation::ValueLabels;
    for (int p = 1; p <= points; ++p)
        xAxis.addValueLabel(p, QString::number(p));
    xAxis.title = QStringLiteral("Sample");
    m.axis(2).valueLabels = ValueLabels::numbered(-5, 1000);
    m.axis(2).max.value = 120;
    m.axis(2).max.isDefault = false;
    Axis& y2 = m.axis(3);
    for (int k = 0; k < 5000; ++k)
        y2.addValueLabel(0.1 * k - 7, k % 7 == 0 ? QString() : QStringLiteral("level %1").arg(k));
    y2.addValueLabel(1e308, QString(400, QLatin1Char('L')));
    y2.addValueLabel(asKept ? 0.0 : -0.0, QString::fromUtf8("\xce\xbc m"));

    m.header().text = QStringLiteral("Individuals of X1");
    m.footer().text = QStringLiteral("line 7");
    m.legend().text = QStringLiteral("Series");
    ChartLabel l;
    l.name = QStringLiteral("UCL");
    l.text = QStringLiteral("UCL=80.12");
    l.point = 3;
    m.addLabel(l);
    m.marker(QStringLiteral("out")).isShowing = true;
    return m;
}

inline bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The two charts are equal, and their points and value labels' values the same bit for bit.
inline ::testing::AssertionResult sameChart(const chart::ChartModel& a, const chart::ChartModel& b)
{
    if (!(a == b))
        return ::testing::AssertionFailure() << "the charts differ";
    for (int g = 1; g <= chart::ChartModel::GroupCount; ++g) {
        const chart::ChartGroup& ga = a.group(g);
        const chart::ChartGroup& gb = b.group(g);
        for (int s = 1; s <= ga.numSeries(); ++s)
            for (int p = 1; p <= ga.numPoints(s); ++p)
                if (!sameBits(ga.y(s, p), gb.y(s, p)) || ga.hasOwnX(s, p) != gb.hasOwnX(s, p)
                    || !sameBits(ga.x(s, p), gb.x(s, p)))
                    return ::testing::AssertionFailure() << "group " << g << " series " << s << " point " << p;
    }
    for (int n = 1; n <= chart::ChartModel::AxisCount; ++n) {
        const chart::ValueLabels& la = a.axis(n).valueLabels;
        const chart::ValueLabels& lb = b.axis(n).valueLabels;
        for (size_t i = 0; i < la.size(); ++i)
            if (!sameBits(la.value(i), lb.value(i)))
                return ::testing::AssertionFailure() << "axis " << n << " label " << i;
    }
    return ::testing::AssertionSuccess();
}

} // namespace longchart
