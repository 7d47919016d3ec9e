// The chart view draws every layer into one paint buffer. What the window shows must be what the plot
// library's own set-up shows, where the top layer (the frame's border) has a buffer of its own.
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <qcustomplot.h>

using namespace chart;

namespace {

// The window's picture of the chart as it is drawn now.
QImage paintBufferShot(ChartView& view)
{
    view.refresh();
    QApplication::processEvents();
    return view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
}

// Where two pictures differ, as text; empty when they are the same pixel for pixel.
std::string paintBufferDifference(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return "sizes differ";
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                if (count++ == 0)
                    first = "pixel " + std::to_string(x) + "," + std::to_string(y);
            }
    return count == 0 ? std::string() : first + " and " + std::to_string(count - 1) + " more";
}

} // namespace

TEST(ChartPaintBuffer, OneBufferShowsWhatSeparateLayerBuffersShow)
{
    // Frame borders of every kind and of whole and fractional widths (their edges blend with what lies
    // below), over coloured surfaces, a header, a legend and a marked series.
    struct Case {
        int border;
        double width;
    };
    const Case cases[] = { { Border::RaisedBevel, 1 }, { Border::SunkenBevel, 3 }, { Border::Shadow, 2.5 },
        { Border::Plain, 1.5 }, { Border::EtchedIn, 2 }, { Border::EtchedOut, 4.25 }, { Border::None, 0 } };
    for (const Case& c : cases) {
        ChartView view;
        view.resize(517, 333);
        view.show();
        ChartModel& m = view.model();
        ChartGroup& g = m.group(1);
        g.setNumSeries(2);
        for (int p = 1; p <= 60; ++p) {
            g.setX(1, p, p);
            g.setY(1, p, 74.01);
            g.setX(2, p, p);
            g.setY(2, p, 74.0 + 0.004 * ((p * 37) % 11 - 5));
        }
        g.style(2).symbol = { Shape::FilledCircle, 7, rgb(0, 0, 255) };
        m.header().text = QStringLiteral("Xbar chart of weight");
        m.frame().background = rgb(236, 233, 216);
        m.frame().borderType = c.border;
        m.frame().borderWidth = c.width;
        m.chartArea().background = rgb(250, 250, 240);
        m.chartArea().plotBackground = rgb(255, 255, 225);
        m.chartArea().borderType = Border::Plain;
        m.chartArea().borderWidth = 1.5;

        auto* plot = qobject_cast<QCustomPlot*>(view.plotWidget());
        ASSERT_NE(plot, nullptr);
        const QImage oneBuffer = paintBufferShot(view);
        plot->layer(QStringLiteral("overlay"))->setMode(QCPLayer::lmBuffered);
        const QImage ownBuffers = paintBufferShot(view);
        EXPECT_EQ(paintBufferDifference(oneBuffer, ownBuffers), "") << "border " << c.border << " width " << c.width;
        // The frame's border is really drawn (its colour reaches the edge where there is one).
        if (c.border != Border::None) {
            EXPECT_NE(oneBuffer.pixelColor(0, oneBuffer.height() / 2), QColor(236, 233, 216)) << "border " << c.border;
        }
    }
}
