// Reading what a chart picture shows: how many pixels a symbol has, an interval's end cap, the picture itself
// (pixels of a colour in a box: PixelCount.h).
#pragma once

#include "PixelCount.h"

#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPointF>
#include <QRect>

#include <algorithm>
#include <cstdlib>

namespace chartpixels {

// Pixels of the colour in the square a symbol of this size covers round its centre, with a margin.
inline int symbolPixels(const QImage& image, const QPointF& centre, int size, const QColor& colour)
{
    const int half = size / 2 + 3;
    const QPoint c = centre.toPoint();
    const QRect square(c.x() - half, c.y() - half, 2 * half + 1, 2 * half + 1);
    return testing_support::countColour(image, colour, square, 40);
}

// The chart as the widget shows it, in the widget's pixels (those of pixelOf and plotAreaRect).
inline QImage picture(chart::ChartView& view)
{
    QApplication::processEvents();
    return view.grab().toImage();
}

// A pixel nearer to the colour than to white in each of red, green and blue: a thin line that
// antialiasing spreads over two rows still shows in one of them.
inline bool tinted(const QColor& pixel, const QColor& colour)
{
    auto close = [](int p, int c) { return std::abs(p - c) <= (255 - c) / 2 + 8; };
    return close(pixel.red(), colour.red()) && close(pixel.green(), colour.green())
        && close(pixel.blue(), colour.blue());
}

// An interval's end cap as drawn by a high-low-open-close group: its tick beside the bar at (x, y) on the
// y2 axis, to the left or the right. inset: pixels between the cap and the plot area's nearer edge;
// columns: the columns of the tick (the bar's own left out) tinted by the colour in one of the three rows
// round the cap.
struct EndCap {
    double inset = 0;
    int columns = 0;
};
inline EndCap endCap(chart::ChartView& view, const QImage& image, double x, double y, bool left, int length,
    const QColor& colour)
{
    const QPointF at = view.pixelOfValue(x, y, 3);
    const QRectF plot = view.plotAreaRect();
    const QPoint c = at.toPoint();
    EndCap cap { std::min(at.y() - plot.top(), plot.bottom() - at.y()), 0 };
    for (int k = 1; k <= length; ++k) {
        const int column = left ? c.x() - k : c.x() + k;
        bool shows = false;
        for (int row = c.y() - 1; row <= c.y() + 1; ++row)
            shows = shows
                || (image.rect().contains(column, row) && tinted(image.pixelColor(column, row), colour));
        cap.columns += shows ? 1 : 0;
    }
    return cap;
}

// The same count for the symbol drawn on its own in the middle of a plot: what a whole symbol has.
inline int loneSymbolPixels(const chart::SymbolStyle& symbol)
{
    chart::ChartView view;
    view.resize(300, 200);
    view.show();
    chart::ChartGroup& g = view.model().group(1);
    g.setNumSeries(1);
    g.setX(1, 1, 0);
    g.setY(1, 1, 0);
    g.style(1).symbol = symbol;
    g.style(1).line.pattern = chart::LinePattern::None;
    view.model().setBound(1, chart::ChartModel::Bound::Min, -1);
    view.model().setBound(1, chart::ChartModel::Bound::Max, 1);
    view.model().setBound(2, chart::ChartModel::Bound::Min, -1);
    view.model().setBound(2, chart::ChartModel::Bound::Max, 1);
    const QImage image = picture(view);
    return symbolPixels(image, *view.pixelOf(1, 1, 1), symbol.size, chart::toQColor(symbol.color));
}

} // namespace chartpixels
