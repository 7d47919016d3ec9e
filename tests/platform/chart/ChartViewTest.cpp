// Chart view on the offscreen platform: where points are drawn, hit tests, events and pictures.
#include "platform/chart/ChartView.h"
#include "TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QImage>
#include <QPrinter>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

using namespace chart;
using B = ChartModel::Bound;

namespace {

constexpr int Points = 10;

// A control chart's first series: the upper limit at 13 and the statistic (series 4) below it, point 5
// of the statistic a hole. Axes fixed: x 0.5..10.5, y 0..20.
void fillControlChart(ChartModel& m)
{
    ChartGroup& g = m.group(1);
    g.setNumSeries(4);
    for (int p = 1; p <= Points; ++p) {
        g.setX(1, p, p);
        g.setY(1, p, 13);
        g.setY(4, p, p == 5 ? HoleValue : 2 + p);
    }
    g.style(1).symbol.shape = Shape::None;
    g.style(4).symbol = { Shape::FilledCircle, 9, rgb(0, 0, 255) };
    g.style(4).line.pattern = LinePattern::None;
    m.header().text = QStringLiteral("xbar-R control chart");
    m.setBound(1, B::Min, 0.5);
    m.setBound(1, B::Max, 10.5);
    m.setBound(2, B::Min, 0);
    m.setBound(2, B::Max, 20);
}

} // namespace

class ChartViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        view.resize(600, 400);
        view.show();
        QApplication::processEvents();
    }
    // Where a point must be drawn, from the plot area and the fixed axes alone: x 0.5..10.5 across the
    // width from the left edge, y 0..20 up the height from the last pixel row.
    QPointF expectedPixel(double x, double y)
    {
        const QRectF r = view.plotAreaRect();
        return QPointF(
            r.left() + (x - 0.5) / 10.0 * r.width(), r.top() + r.height() - 1 - y / 20.0 * r.height());
    }
    ChartView view;
};

TEST_F(ChartViewTest, PointsAreDrawnAtTheirDataPixels)
{
    fillControlChart(view.model());
    for (int p : { 1, 3, 10 }) {
        const std::optional<QPointF> at = view.pixelOf(1, 4, p);
        ASSERT_TRUE(at.has_value());
        const QPointF want = expectedPixel(p, 2 + p);
        EXPECT_NEAR(at->x(), want.x(), 0.5) << "point " << p;
        EXPECT_NEAR(at->y(), want.y(), 0.5) << "point " << p;
    }
    EXPECT_FALSE(view.pixelOf(1, 4, 5).has_value()); // the hole
    EXPECT_FALSE(view.pixelOf(1, 4, 11).has_value());

    // The blue dot is really painted there, and the plot background elsewhere.
    const QImage image = view.toImage();
    const QPoint dot = view.pixelOf(1, 4, 3)->toPoint();
    EXPECT_EQ(image.pixelColor(dot), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(dot + QPoint(0, 30)), QColor(255, 255, 255));
}

TEST_F(ChartViewTest, HitTestFindsSeriesPointAndPixelDistance)
{
    fillControlChart(view.model());
    // The pointer stands on whole pixels; distances count from the point's whole pixel.
    const QPointF p3 = view.pixelOf(1, 4, 3)->toPoint();
    const QPointF p6 = view.pixelOf(1, 4, 6)->toPoint();
    const QPointF ucl3 = view.pixelOf(1, 1, 3)->toPoint();
    struct Case {
        const char* what;
        QPointF pixel;
        int mode;
        int series, point, distance;
    } cases[] = {
        { "on the point", p3, Lookup::XY, 4, 3, 0 },
        { "3-4-5 away", p3 + QPointF(3, 4), Lookup::XY, 4, 3, 5 },
        { "6 below", p3 + QPointF(0, 6), Lookup::XY, 4, 3, 6 },
        { "near the limit line", ucl3 + QPointF(-2, -1), Lookup::XY, 1, 3, 2 },
        // x only: every series at that x is as near; the lowest series wins.
        { "x only", p3 + QPointF(2, 40), Lookup::XOnly, 1, 3, 2 },
        { "y only", p6 + QPointF(200, 1), Lookup::YOnly, 4, 6, 1 },
    };
    for (const Case& c : cases) {
        const HitResult hit = view.pointAt(c.pixel.toPoint(), 1, c.mode);
        EXPECT_EQ(hit.region, Region::ChartArea) << c.what;
        EXPECT_EQ(hit.series, c.series) << c.what;
        EXPECT_EQ(hit.point, c.point) << c.what;
        EXPECT_EQ(hit.distance, c.distance) << c.what;
    }

    // Next to the hole at point 5 the nearest drawn neighbour answers.
    const HitResult nearHole = view.pointAt(expectedPixel(5, 7).toPoint(), 1, Lookup::XY);
    EXPECT_EQ(nearHole.series, 4);
    EXPECT_TRUE(nearHole.point == 4 || nearHole.point == 6);
    EXPECT_GT(nearHole.distance, 5);

    const HitResult header = view.pointAt(QPoint(300, 8), 1, Lookup::XY);
    EXPECT_EQ(header.region, Region::Header);
    EXPECT_EQ(header.series, 0);
    EXPECT_EQ(header.point, 0);
}

TEST_F(ChartViewTest, HitTestInsideBarsAndPieSlicesIsDistanceZero)
{
    ChartModel& m = view.model();
    ChartGroup& bars = m.group(1);
    bars.setChartType(ChartType::Bar);
    bars.setNumSeries(1);
    for (int p = 1; p <= 3; ++p) {
        bars.setX(1, p, p);
        bars.setY(1, p, 4 * p);
    }
    const QPointF top2 = *view.pixelOf(1, 1, 2); // middle of bar 2's top edge
    HitResult inside = view.pointAt((top2 + QPointF(0, 20)).toPoint(), 1, Lookup::XY);
    EXPECT_EQ(inside.series, 1);
    EXPECT_EQ(inside.point, 2);
    EXPECT_EQ(inside.distance, 0);
    HitResult above = view.pointAt((top2 - QPointF(0, 7)).toPoint(), 1, Lookup::XY);
    EXPECT_EQ(above.point, 2);
    EXPECT_EQ(above.distance, 7);

    bars.setChartType(ChartType::Pie);
    bars.setNumSeries(3); // slices of 4, 8 and 12
    bars.setY(2, 1, 8);
    bars.setY(3, 1, 12);
    const QPointF centre = view.plotAreaRect().center();
    for (int s = 1; s <= 3; ++s) {
        const QPointF rim = *view.pixelOf(1, s, 1);
        const HitResult in = view.pointAt((rim + (centre - rim) * 0.3).toPoint(), 1, Lookup::XOnly);
        EXPECT_EQ(in.series, s);
        EXPECT_EQ(in.distance, 0) << "slice " << s;
        const HitResult out = view.pointAt((rim + (rim - centre) * 0.1).toPoint(), 1, Lookup::XOnly);
        EXPECT_EQ(out.series, s);
        EXPECT_GT(out.distance, 0) << "slice " << s;
    }

    // The pie-slice marker outlines slice 2 in black and goes away again.
    const QPoint rim2 = view.pixelOf(1, 2, 1)->toPoint();
    auto blackNearRim = [&] {
        const QImage image = view.toImage();
        for (int dx = -2; dx <= 2; ++dx) {
            for (int dy = -2; dy <= 2; ++dy) {
                const QColor c = image.pixelColor(rim2 + QPoint(dx, dy));
                if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                    return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(blackNearRim());
    view.setMarker(QStringLiteral("X"), true, 2);
    EXPECT_TRUE(blackNearRim());
    view.hideMarker(QStringLiteral("X"));
    EXPECT_FALSE(view.model().findMarker(QStringLiteral("X"))->isShowing);
    EXPECT_EQ(view.model().findMarker(QStringLiteral("X"))->series, 2);
    EXPECT_FALSE(blackNearRim());
    view.hideMarker(QStringLiteral("none such"));
    EXPECT_EQ(view.model().findMarker(QStringLiteral("none such")), nullptr);
}

TEST_F(ChartViewTest, MouseAndKeyEventsReachTheSignals)
{
    fillControlChart(view.model());
    QWidget* plot = view.plotWidget();
    QPoint moved, released;
    Qt::MouseButton releasedButton = Qt::NoButton;
    int key = 0;
    QObject::connect(
        &view, &ChartView::mouseMoved, [&](Qt::MouseButtons, Qt::KeyboardModifiers, QPoint p) { moved = p; });
    QObject::connect(&view, &ChartView::mouseReleased,
        [&](Qt::MouseButton b, Qt::KeyboardModifiers, QPoint p) { releasedButton = b, released = p; });
    QObject::connect(&view, &ChartView::keyPressed, [&](int k, Qt::KeyboardModifiers) { key = k; });

    QMouseEvent move(QEvent::MouseMove, QPointF(120, 90), plot->mapToGlobal(QPointF(120, 90)), Qt::NoButton,
        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &move);
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(50, 60), plot->mapToGlobal(QPointF(50, 60)),
        Qt::RightButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(plot, &up);
    QKeyEvent down(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
    QApplication::sendEvent(plot, &down);

    EXPECT_EQ(moved, QPoint(120, 90));
    EXPECT_EQ(released, QPoint(50, 60));
    EXPECT_EQ(releasedButton, Qt::RightButton);
    EXPECT_EQ(key, int(Qt::Key_A));
}

TEST_F(ChartViewTest, PicturesFollowTheModelAndJpegIsReadable)
{
    fillControlChart(view.model());
    QImage before = view.toImage();
    EXPECT_EQ(before.size(), QSize(600, 400));
    EXPECT_EQ(before.pixelColor(2, 2), QColor(255, 255, 255));
    view.model().frame().background = rgb(255, 0, 0); // no refresh: the next picture must see it
    EXPECT_EQ(view.toImage().pixelColor(2, 2), QColor(255, 0, 0));

    QTemporaryDir dir;
    const QString jpeg = dir.filePath(QStringLiteral("chart.jpg"));
    ASSERT_TRUE(view.saveJpeg(jpeg));
    QImage loaded;
    ASSERT_TRUE(loaded.load(jpeg, "JPG"));
    EXPECT_EQ(loaded.size(), QSize(600, 400));
    const QColor corner = loaded.pixelColor(2, 2); // lossy, but clearly red
    EXPECT_GT(corner.red(), 200);
    EXPECT_LT(corner.green(), 60);

    QPrinter printer;
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
    printer.setOutputFileName(pdf);
    ASSERT_TRUE(view.print(&printer));
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(4) == "%PDF");
    EXPECT_GT(file.size(), 1000);
}

// Bars reach the plot in the order of their x, whatever order the group holds them in; a bar chart drawn
// once and then given other x places its bars at the new x, each as wide as the new spacing makes it
// (the default cluster: 80 % of the smallest gap between neighbouring x).
TEST_F(ChartViewTest, BarsStandAtTheirXInTheirOrderAndFollowAChangeOfX)
{
    auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
    const auto plottedBars = [&] {
        view.refresh();
        view.plotWidget()->repaint();
        QApplication::processEvents();
        std::vector<std::pair<double, double>> out; // key, value
        if (plot->plottableCount() == 1)
            if (const auto* bars = qobject_cast<QCPBars*>(plot->plottable(0)))
                for (auto it = bars->data()->constBegin(); it != bars->data()->constEnd(); ++it)
                    out.emplace_back(it->key, it->value);
        return out;
    };
    ChartGroup& g = view.model().group(1);
    g.setChartType(ChartType::Bar);
    g.setNumSeries(1);
    for (int p = 1; p <= 10; ++p) { // x 10 down to 1, each bar as high as its x
        g.setX(1, p, 11 - p);
        g.setY(1, p, 11 - p);
    }
    std::vector<std::pair<double, double>> rising;
    for (int x = 1; x <= 10; ++x)
        rising.emplace_back(x, x);
    EXPECT_EQ(plottedBars(), rising);

    g.setNumPoints(1, 3);
    for (int p = 1; p <= 3; ++p) {
        g.setX(1, p, p);
        g.setY(1, p, 2);
    }
    ASSERT_EQ(plottedBars().size(), 3u);
    for (int p = 1; p <= 3; ++p)
        g.setX(1, p, 10 * p);
    const auto bars = plottedBars();
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars.front().first, 10);
    EXPECT_DOUBLE_EQ(static_cast<const QCPBars*>(plot->plottable(0))->width(), 8);
    const QRectF area = view.plotAreaRect();
    const std::optional<QPointF> first = view.pixelOf(1, 1, 1);
    ASSERT_TRUE(first.has_value());
    EXPECT_NEAR(first->x(), plot->xAxis->coordToPixel(10), 1);
    EXPECT_TRUE(area.left() < first->x() && first->x() < area.right()) << first->x();
    EXPECT_LE(plot->xAxis->range().lower, 6); // the first bar whole, from 6 to 14
}

// A window never shown, exported, gives the picture the shown window gives: its point labels among it,
// for series without x of their own (each label at its point's number), alone or in a crowd.
TEST(ChartViewExport, ANeverShownWindowExportsWhatTheShownWindowShows)
{
    const struct Case {
        const char* what;
        int series;
        QString label;
    } cases[] = {
        { "one series", 1, QStringLiteral("P%1") },
        { "a crowd of 2,000 series", 2000, QStringLiteral("Sample %1") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fill = [&c](ChartModel& m) {
            ChartGroup& g = m.group(1);
            g.setNumSeries(c.series);
            for (int s = 1; s <= c.series; ++s)
                for (int p = 1; p <= 20; ++p)
                    g.setY(s, p, 10 + (p * 7 + s) % 9);
            QStringList& labels = g.pointLabels();
            for (int p = 1; p <= 20; ++p)
                labels << c.label.arg(p);
            m.axis(1).annotationMethod = Annotation::PointLabels;
        };
        ChartView shown;
        shown.resize(800, 600);
        fill(shown.model());
        shown.show();
        QApplication::processEvents();
        const QImage onScreen = shown.toImage(QSize(800, 600));
        const auto* shownPlot = static_cast<const QCustomPlot*>(shown.plotWidget());
        // Every "P" label fits; the wider "Sample" ones are thinned.
        EXPECT_GE(shownPlot->xAxis->tickVectorLabels().size(), c.series == 1 ? 20 : 5);

        ChartView hidden;
        fill(hidden.model());
        const QImage exported = hidden.toImage(QSize(800, 600));
        ASSERT_EQ(exported.size(), onScreen.size());
        int apart = 0;
        for (int y = 0; y < exported.height(); ++y)
            for (int x = 0; x < exported.width(); ++x)
                apart += exported.pixel(x, y) != onScreen.pixel(x, y);
        EXPECT_EQ(apart, 0);
        if (!qEnvironmentVariableIsEmpty("ORVEX_SHOTS")) {
            const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
            onScreen.save(dir + QStringLiteral("/export_shown_%1.png").arg(c.series));
            exported.save(dir + QStringLiteral("/export_never_shown_%1.png").arg(c.series));
        }
    }
}

namespace {

// The pixels of picture a (RGB32) whose colour, in any channel, lies outside the range the pixels of b around
// the same place (two pixels either way) span: where the two pictures differ by more than the smoothing of
// an edge drawn up to a pixel apart (a printer draws a large symbol's path where it lies, a picture stamps
// it at whole pixels; a printer places ticks without rounding them to pixels).
int pixelsBeyondNeighbours(const QImage& a, const QImage& b)
{
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            int lo[3] = { 255, 255, 255 }, hi[3] = { 0, 0, 0 };
            for (int v = std::max(0, y - 2); v <= std::min(b.height() - 1, y + 2); ++v)
                for (int u = std::max(0, x - 2); u <= std::min(b.width() - 1, x + 2); ++u) {
                    const QRgb c = b.pixel(u, v);
                    const int ch[3] = { qRed(c), qGreen(c), qBlue(c) };
                    for (int k = 0; k < 3; ++k) {
                        lo[k] = std::min(lo[k], ch[k]);
                        hi[k] = std::max(hi[k], ch[k]);
                    }
                }
            const QRgb c = a.pixel(x, y);
            const int ch[3] = { qRed(c), qGreen(c), qBlue(c) };
            bool beyond = false;
            for (int k = 0; k < 3; ++k)
                beyond = beyond || ch[k] < lo[k] || ch[k] > hi[k];
            n += beyond;
        }
    return n;
}

} // namespace

// A window never shown, printed, gives the picture it exports (the shown window's): its symbols keep the
// room they need at the page's size, the end symbols whole and clear of the axes, as in the export.
TEST(ChartViewExport, ANeverShownWindowPrintsWhatItExports)
{
    const auto fill = [](ChartModel& m) {
        ChartGroup& g = m.group(1);
        g.setNumSeries(1);
        for (int p = 1; p <= 5; ++p)
            g.setY(1, p, 10 + p % 3);
        g.style(1).symbol = { Shape::FilledCircle, 120, rgb(0, 0, 255) };
        g.style(1).line.pattern = LinePattern::None;
    };
    // Each never shown: its plot has not been laid out at the size a picture is drawn at.
    ChartView exporting, printing;
    fill(exporting.model());
    fill(printing.model());
    const QImage exported = exporting.toImage(QSize(640, 480)).convertToFormat(QImage::Format_RGB32);
    QImage printed(640, 480, QImage::Format_RGB32);
    printed.fill(Qt::white);
    QCPPainter painter(&printed);
    printing.printOn(painter, QRectF(0, 0, 640, 480));
    painter.end();
    EXPECT_EQ(pixelsBeyondNeighbours(printed, exported), 0);
    EXPECT_EQ(pixelsBeyondNeighbours(exported, printed), 0);
    if (!qEnvironmentVariableIsEmpty("ORVEX_SHOTS")) {
        const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
        exported.save(dir + QStringLiteral("/print_exported.png"));
        printed.save(dir + QStringLiteral("/print_printed.png"));
    }
}

// Symbols far larger than the room round the plot reach beyond the chart: a picture ends at its edge, and a
// page printed on goes on beyond it. The chart printed in its place on a larger page draws nothing outside
// that place, and inside it the picture it exports.
TEST(ChartViewExport, SymbolsReachingBeyondTheChartPrintNothingOutsideItsPlace)
{
    const auto fill = [](ChartModel& m) {
        ChartGroup& g = m.group(1);
        g.setNumSeries(1);
        for (int p = 1; p <= 5; ++p)
            g.setY(1, p, 10 + p % 3);
        g.style(1).symbol = { Shape::Box, 600, rgb(0, 0, 255) };
        g.style(1).line.pattern = LinePattern::None;
        // No labels under the plot: where a symbol's smoothed edge crosses a letter, a printer's edge (where
        // the path lies) and a picture's (on whole pixels) blend beyond what the neighbours span.
        m.axis(1).isShowing = false;
    };
    ChartView exporting, printing;
    fill(exporting.model());
    fill(printing.model());
    const QImage exported = exporting.toImage(QSize(640, 480)).convertToFormat(QImage::Format_RGB32);
    // A page of 1000 x 1400 and the chart's place on it, 640 wide: the chart at its own size, 480 high,
    // the place's top left.
    QImage page(1000, 1400, QImage::Format_RGB32);
    page.fill(Qt::white);
    QCPPainter painter(&page);
    printing.printOn(painter, QRectF(100, 150, 640, 1100));
    painter.end();
    const QRect place(100, 150, 640, 480);
    int outside = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            outside += !place.contains(x, y) && page.pixel(x, y) != QColor(Qt::white).rgb();
    EXPECT_EQ(outside, 0);
    const QImage printed = page.copy(place);
    EXPECT_EQ(pixelsBeyondNeighbours(printed, exported), 0);
    EXPECT_EQ(pixelsBeyondNeighbours(exported, printed), 0);
    if (!qEnvironmentVariableIsEmpty("ORVEX_SHOTS")) {
        const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
        exported.save(dir + QStringLiteral("/print_large_symbols_exported.png"));
        page.save(dir + QStringLiteral("/print_large_symbols_page.png"));
    }
}
