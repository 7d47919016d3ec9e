// The chart view draws every layer into one paint buffer. What the window shows must be what the plot
// library's own set-up shows, where the top layer (the frame's border) has a buffer of its own.
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <functional>
#include <random>
#include <vector>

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

namespace {

// Thousands of symbols (drawn as stamps) on a radar's spokes and its rings.
void pictureRadar(ChartModel& m)
{
    const int n = 4000;
    ChartGroup& g = m.group(1);
    g.setChartType(ChartType::Radar);
    g.setNumSeries(2);
    std::mt19937 gen(5);
    std::normal_distribution<double> spread(74.0, 0.01);
    for (int p = 1; p <= n; ++p)
        for (int s = 1; s <= 2; ++s) {
            g.setX(s, p, p);
            g.setY(s, p, spread(gen) + 0.02 * s);
        }
    g.style(1).symbol = { Shape::FilledCircle, 5, rgb(0, 0, 255) };
    g.style(2).symbol = { Shape::Box, 6, rgb(200, 0, 0) };
    m.axis(1).gridStyle.pattern = LinePattern::Solid;
    m.axis(2).gridStyle.pattern = LinePattern::Solid;
    m.header().text = QStringLiteral("Radar chart");
}

// A control chart's statistic with a symbol at every point, its limits, over coloured surfaces.
void pictureControl(ChartModel& m)
{
    ChartGroup& g = m.group(1);
    g.setNumSeries(2);
    std::mt19937 gen(7);
    std::normal_distribution<double> spread(74.0, 0.004);
    for (int p = 1; p <= 20000; ++p) {
        g.setX(1, p, p);
        g.setY(1, p, 74.012);
        g.setX(2, p, p);
        g.setY(2, p, spread(gen));
    }
    g.style(1).symbol.shape = Shape::None;
    g.style(2).symbol = { Shape::FilledCircle, 7, rgb(0, 0, 255) };
    m.frame().background = rgb(236, 233, 216);
    m.chartArea().plotBackground = rgb(255, 255, 225);
    m.header().text = QStringLiteral("Xbar chart of weight");
}

void picturePie(ChartModel& m)
{
    ChartGroup& g = m.group(1);
    g.setChartType(ChartType::Pie);
    g.setNumSeries(40);
    for (int s = 1; s <= 40; ++s) {
        g.setX(s, 1, 1);
        g.setY(s, 1, 1 + s % 7);
        g.style(s).fill = { FillPattern::Solid, rgb(6 * s, 255 - 6 * s, 128) };
    }
}

void pictureBars(ChartModel& m)
{
    ChartGroup& g = m.group(1);
    g.setChartType(ChartType::Bar);
    g.setNumSeries(1);
    for (int p = 1; p <= 300; ++p) {
        g.setX(1, p, p);
        g.setY(1, p, (p * 37) % 101);
    }
    g.style(1).fill = { FillPattern::Solid, rgb(128, 128, 255) };
}

} // namespace

TEST(ChartPaintBuffer, PicturesAreThoseOfTheLibrarysOwnPixmap)
{
    // The JPEG and clipboard picture is drawn into an image of its own: pixel for pixel what the plot
    // library's pixmap of the chart shows, at the window's size and at another, on an opaque background
    // and on a patterned one (not opaque: the picture keeps an alpha channel).
    struct Case {
        const char* what;
        std::function<void(ChartModel&)> fill;
    };
    const Case cases[] = { { "radar", pictureRadar }, { "control chart", pictureControl }, { "pie", picturePie },
        { "bars", pictureBars } };
    for (const Case& c : cases)
        for (bool patterned : { false, true })
            for (QSize size : { QSize(517, 333), QSize(1200, 800) }) {
                ChartView view;
                view.resize(517, 333);
                view.show();
                c.fill(view.model());
                auto* plot = qobject_cast<QCustomPlot*>(view.plotWidget());
                ASSERT_NE(plot, nullptr);
                if (patterned) {
                    view.toImage(); // built from the model, which sets the background; kept from here on
                    plot->setBackground(QBrush(QColor(200, 0, 0), Qt::Dense4Pattern));
                }
                const QImage picture = view.toImage(size);
                const QImage pixmap = plot->toPixmap(size.width(), size.height()).toImage();
                const std::string what
                    = std::string(c.what) + (patterned ? ", patterned" : "") + ", width " + std::to_string(size.width());
                EXPECT_EQ(picture.format(), pixmap.format()) << what;
                EXPECT_EQ(paintBufferDifference(picture.convertToFormat(QImage::Format_ARGB32),
                              pixmap.convertToFormat(QImage::Format_ARGB32)),
                    "")
                    << what;
            }
}
