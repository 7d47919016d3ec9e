// Reading what a chart picture shows: how many pixels a symbol has, an interval's end cap, the picture itself
// (pixels of a colour in a box: PixelCount.h).
#pragma once

#include "PixelCount.h"

#include "platform/chart/ChartView.h"

#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <QApplication>
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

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

// How much of a horizontal line at the value y shows between the values x0 and x1: of the pixel columns
// there, those with a pixel accepted in one of the three rows round y's height on the value axis (a thin
// line that antialiasing spreads over two rows still shows in one of them).
struct LineShown {
    int columns = 0;
    int shown = 0;
};
inline LineShown horizontalLine(chart::ChartView& view, const QImage& image, double x0, double x1, double y,
    int valueAxis, const std::function<bool(QColor)>& accept)
{
    const QPoint from = view.pixelOfValue(x0, y, valueAxis).toPoint();
    const QPoint to = view.pixelOfValue(x1, y, valueAxis).toPoint();
    LineShown line;
    for (int x = std::min(from.x(), to.x()); x <= std::max(from.x(), to.x()); ++x) {
        ++line.columns;
        line.shown += testing_support::countPixels(image, accept, QRect(x, from.y() - 1, 1, 3)) > 0 ? 1 : 0;
    }
    return line;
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

// The ink columns (PixelCount.h) of an axis label drawn alone in the font the axis draws it in, from its
// left: what a label reads as where nothing covers it.
inline QList<int> labelInk(const QString& text, const QFont& font)
{
    const QRect box = QFontMetrics(font).boundingRect(0, 0, 0, 0, Qt::TextDontClip | Qt::AlignHCenter, text);
    QImage image(box.width() + 4, box.height() + 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRectF(0, 2, box.width(), box.height()), Qt::TextDontClip | Qt::AlignHCenter, text);
    painter.end();
    return testing_support::inkColumns(image, image.rect());
}

// The text labels of the y2 axis as the picture shows them: one band of text per label with blank rows
// between them, top down in the order of their lines (of their values for lines on one pixel), each
// reading as its label alone (labelInk) and its middle within reach pixels of its line.
inline void expectY2LabelsApart(chart::ChartView& view, const QImage& image, double reach)
{
    const auto* plot = static_cast<const QCustomPlot*>(view.plotWidget());
    const QCPAxis* a = plot->yAxis2;
    QFont font = a->tickLabelFont();
    font.setPointSizeF(font.pointSizeF() + 0.05); // as the plot library measures and draws its labels
    const int height = QFontMetrics(font).height();
    struct Line {
        double at;
        double value;
        QString text;
    };
    std::vector<Line> lines;
    const QVector<double> ticks = a->tickVector();
    const QVector<QString> texts = a->tickVectorLabels();
    for (qsizetype i = 0; i < ticks.size() && i < texts.size(); ++i)
        if (a->range().contains(ticks[i]) && !texts[i].isEmpty())
            lines.push_back({ a->coordToPixel(ticks[i]), ticks[i], texts[i] });
    // Lines on one pixel: the highest value on top, as the axis runs.
    std::sort(lines.begin(), lines.end(),
        [](const Line& l, const Line& r) { return l.at != r.at ? l.at < r.at : l.value > r.value; });
    ASSERT_FALSE(lines.empty());
    // The labels' column: right of the axis's tick marks; only the rows round the lines are read.
    const QRect area = a->axisRect()->rect();
    const int left = area.right() + a->offset() + a->tickLengthOut() + a->tickLabelPadding();
    const int top = int(lines.front().at - reach - height), bottom = int(lines.back().at + reach + height);
    const QRect column = QRect(left, top, image.width() - left, bottom - top).intersected(image.rect());
    const auto bands = testing_support::inkBands(image, column);
    ASSERT_EQ(bands.size(), lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(lines[i].text.toStdString());
        const auto [first, last] = bands[i];
        EXPECT_LT(last - first, height);
        EXPECT_EQ(
            testing_support::inkColumns(image, QRect(column.left(), first, column.width(), last - first + 1)),
            labelInk(lines[i].text, font));
        EXPECT_LE(std::abs((first + last) / 2.0 - lines[i].at), reach);
    }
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
