// The pace probe's charts of many series, as an analysis leaves them.
#pragma once

#include "platform/chart/ChartModel.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace pace {

// series x points measurements of three decimals about 75 (normal, sd 1.5), on x 1..points shared through
// series 1.
inline void measurementsAbout75(chart::ChartGroup& g, int series, qint64 points)
{
    g.setNumSeries(series);
    std::vector<double> xs(static_cast<size_t>(points));
    for (size_t i = 0; i < xs.size(); ++i)
        xs[i] = double(i + 1);
    g.assignX(1, std::move(xs));
    std::mt19937 gen(7);
    std::normal_distribution<double> measurement(75, 1.5);
    for (int s = 1; s <= series; ++s) {
        std::vector<double> ys(static_cast<size_t>(points));
        for (double& y : ys)
            y = std::round(measurement(gen) * 1000) / 1000;
        g.assignY(s, std::move(ys));
    }
}

// A chart as an analysis leaves one of many series: measurementsAbout75, labels when asked (point labels
// along x, value labels along y, a hundred of each).
inline std::unique_ptr<chart::ChartModel> manySeriesChart(int series, qint64 points, bool labels)
{
    auto m = std::make_unique<chart::ChartModel>();
    chart::ChartGroup& g = m->group(1);
    measurementsAbout75(g, series, points);
    if (labels) {
        QStringList& names = g.pointLabels();
        for (int k = 1; k <= 100; ++k)
            names << QStringLiteral("Sample %1").arg(k);
        m->axis(1).annotationMethod = chart::Annotation::PointLabels;
        for (int k = 0; k < 100; ++k)
            m->axis(2).addValueLabel(70 + k * 0.1, QStringLiteral("%1 mm").arg(70 + k * 0.1, 0, 'f', 1));
        m->axis(2).annotationMethod = chart::Annotation::ValueLabels;
    }
    return m;
}

// A chart of series x points whose symbols are `size` pixels across, of that shape: each series in its
// default colour, or in a colour of its own (ownColours), as a user sets them in the chart's properties.
inline std::unique_ptr<chart::ChartModel> symbolChart(
    int series, qint64 points, int size, bool ownColours, int shape = chart::SymbolStyle {}.shape)
{
    auto m = manySeriesChart(series, points, false);
    for (int s = 1; s <= series; ++s) {
        chart::SymbolStyle& symbol = m->group(1).style(s).symbol;
        symbol.size = size;
        symbol.shape = shape;
        if (ownColours)
            symbol.color = quint32(s) * 2654435761u & 0xffffffu;
    }
    return m;
}

// A high-low chart of that type whose four series (high, low, open, close) each state `points` points of one
// value, as a crafted file of a few hundred bytes does.
inline std::unique_ptr<chart::ChartModel> oneValueHiLoChart(int type, int points)
{
    auto m = std::make_unique<chart::ChartModel>();
    chart::ChartGroup& g = m->group(1);
    g.setChartType(type);
    g.setNumSeries(4);
    for (int s = 1; s <= 4; ++s)
        g.fillY(s, points, 75);
    return m;
}

} // namespace pace
