// Charts of thousands of series, drawn as their pixels show them, give the picture they give drawn series
// by series in order: lines with symbols in a few colours, symbols alone, bars, a radar and high-low lines.
// Text labels drawn again at the same place show as the one label.
#include "platform/chart/ChartPixelCover.h"
#include "platform/chart/ChartView.h"
#include "platform/chart/PixelReduction.h"

#include "ReducedPictures.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <vector>

using namespace chart;

namespace {

const quint32 crowdColours[] = { rgb(0, 0, 200), rgb(200, 0, 0), rgb(0, 140, 0), rgb(120, 0, 160) };

// series × points measurements about 75 on x 1..points, each series in one of four colours.
void crowdMeasurements(ChartModel& m, int series, int points, unsigned seed)
{
    ChartGroup& g = m.group(1);
    g.setNumSeries(series);
    std::vector<double> xs(static_cast<size_t>(points));
    for (int i = 0; i < points; ++i)
        xs[size_t(i)] = i + 1;
    g.assignX(1, xs);
    std::mt19937 gen(seed);
    std::normal_distribution<double> noise(75, 1.5);
    for (int s = 1; s <= series; ++s) {
        std::vector<double> ys(static_cast<size_t>(points));
        for (double& y : ys)
            y = noise(gen);
        g.assignY(s, ys);
        g.style(s).line.color = crowdColours[s % 4];
        g.style(s).symbol.color = crowdColours[s % 4];
    }
}

void linesAndSymbols(ChartModel& m)
{
    crowdMeasurements(m, 2000, 50, 1);
}

void symbolsAlone(ChartModel& m)
{
    crowdMeasurements(m, 2000, 50, 2);
    for (int s = 1; s <= 2000; ++s)
        m.group(1).style(s).line.pattern = LinePattern::None;
}

void crowdBars(ChartModel& m)
{
    crowdMeasurements(m, 600, 40, 3);
    m.group(1).setChartType(ChartType::Bar);
    for (int s = 1; s <= 600; ++s)
        m.group(1).style(s).fill = { FillPattern::Solid, crowdColours[(s + 1) % 4] };
}

void crowdRadar(ChartModel& m)
{
    crowdMeasurements(m, 1500, 60, 4);
    m.group(1).setChartType(ChartType::Radar);
}

void crowdHighLow(ChartModel& m)
{
    // Four series a group of high, low, open and close; many points a pixel column.
    crowdMeasurements(m, 4, 30000, 5);
    m.group(1).setChartType(ChartType::HiLoOpenClose);
}

QImage crowdPicture(const std::function<void(ChartModel&)>& fill, bool reduced)
{
    return testing_support::chartPicture(fill, reduced);
}

// Pixels where a channel differs by more than tolerance.
int pixelsApart(const QImage& a, const QImage& b, int tolerance)
{
    return testing_support::pictureDifference(a, b, tolerance).pixels;
}

// A picture that only counts the texts written into it.
class TextCounter : public QPaintDevice {
public:
    explicit TextCounter(QSize size)
        : m_size(size)
    {
    }
    int texts() const { return m_engine.texts; }
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth:
            return m_size.width();
        case PdmHeight:
            return m_size.height();
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatio:
            return 1;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        case PdmNumColors:
            return 0;
        default: // the dots per inch, and sizes in millimetres at that
            return 96;
        }
    }

private:
    struct Engine : QPaintEngine {
        int texts = 0;
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override { }
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override { }
        void drawPolygon(const QPointF*, int, PolygonDrawMode) override { }
        void drawTextItem(const QPointF&, const QTextItem&) override { ++texts; }
        Type type() const override { return User; }
    };
    QSize m_size;
    mutable Engine m_engine;
};

int textsWritten(const std::function<void(ChartModel&)>& fill)
{
    ChartView view;
    view.resize(800, 500);
    fill(view.model());
    view.toImage(QSize(800, 500)); // laid out at that size
    TextCounter counter(QSize(800, 500));
    QCPPainter painter(&counter);
    qobject_cast<QCustomPlot*>(view.plotWidget())->toPainter(&painter, 800, 500);
    return counter.texts();
}

} // namespace

TEST(ChartCrowdPicture, ManySeriesLookTheSameDrawnAsThePixelsShowThemOrInOrder)
{
    struct Case {
        const char* name;
        std::function<void(ChartModel&)> fill;
    };
    // Channels may differ by a little where smoothed symbol edges round differently, drawn behind.
    const Case cases[] = {
        { "lines with symbols in four colours", linesAndSymbols },
        { "symbols alone", symbolsAlone },
        { "bars", crowdBars },
        { "radar", crowdRadar },
        { "high-low lines", crowdHighLow },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage inOrder = crowdPicture(c.fill, false);
        const QImage reduced = crowdPicture(c.fill, true);
        ASSERT_EQ(inOrder.size(), reduced.size());
        EXPECT_EQ(pixelsApart(inOrder, reduced, 48), 0);
        // Not an empty picture compared with another: the series cover much of the plot.
        EXPECT_GT(pixelsApart(inOrder, crowdPicture([](ChartModel&) {}, true), 48), 20000);
    }
}

TEST(ChartCrowdPicture, LabelsDrawnAgainAtTheSamePlaceAreDrawnOnceAsTheLastOfThem)
{
    // Five labels at five points, each given 400 times over in turn, some on a background: the picture
    // is that of the five given once, and their texts are written five times, not 2,000.
    const auto withLabels = [](int copies) {
        return [copies](ChartModel& m) {
            crowdMeasurements(m, 1, 10, 6);
            for (int c = 0; c < copies; ++c)
                for (int k = 0; k < 5; ++k) {
                    ChartLabel& l = m.addLabel();
                    l.text = QStringLiteral("Lot %1").arg(k + 1);
                    l.point = 2 * k + 1;
                    l.hasBackground = k % 2 == 0;
                    l.backgroundColor = rgb(255, 255, 180);
                }
        };
    };
    const QImage once = crowdPicture(withLabels(1), true);
    EXPECT_EQ(pixelsApart(once, crowdPicture(withLabels(400), true), 0), 0);
    EXPECT_GT(pixelsApart(once, crowdPicture(withLabels(0), true), 48), 100);
    EXPECT_EQ(textsWritten(withLabels(1)) - textsWritten(withLabels(0)), 5);
    EXPECT_EQ(textsWritten(withLabels(400)), textsWritten(withLabels(1)));
}

// The one reach of the pixel arithmetic every drawing shortcut holds to: a coordinate strictly within a
// million pixels either way; a hole, an infinity or one at a million or more is left to QPainter, in a point
// and in a box alike.
TEST(ChartPixelReach, WithinAMillionPixelsEitherWayAndFinite)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double v;
        bool within;
    } cases[] = { { 0, true }, { -999999.5, true }, { 999999.5, true }, { 1e6, false }, { -1e6, false },
        { 1e300, false }, { nan, false }, { inf, false }, { -inf, false } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(chart::withinPixelReach(c.v), c.within);
        EXPECT_EQ(chart::withinPixelReach(QPointF(c.v, 5)), c.within);
        EXPECT_EQ(chart::withinPixelReach(QPointF(5, c.v)), c.within);
        EXPECT_EQ(chart::withinPixelReach(QRectF(QPointF(0, 0), QPointF(c.v, 10))), c.within);
        EXPECT_EQ(chart::withinPixelReach(QRectF(QPointF(0, c.v), QPointF(10, 10))), c.within);
    }
}
