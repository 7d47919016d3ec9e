// Symbols larger than the plot they are drawn on, and charts of more symbol looks than the pictures' cache
// of every window holds: the large ones drawn as the plot library draws their paths, without a picture
// kept for them, in a plot that keeps its axes; the many looks drawn where the process's address space is
// short, never a signal.
#include "platform/basic/MemoryBudget.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartPlottables.h"
#include "platform/chart/ChartSymbolStamps.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QImage>
#include <QPen>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <sys/resource.h>
#include <vector>

using namespace chart;

namespace {

// A chart's symbol as the scene makes it: the shape's path, a cosmetic pen of its colour, filled or not.
QCPScatterStyle chartSymbol(int shape, int size, QColor colour)
{
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    return QCPScatterStyle(
        symbolPath(shape), pen, symbolIsFilled(shape) ? QBrush(colour) : QBrush(Qt::NoBrush), size);
}

// A plot of 300 x 200 pixels over x and y 0..10, its plottable added by add, drawn into a picture.
QImage plotPicture(const std::function<void(QCustomPlot&)>& add)
{
    QCustomPlot plot;
    plot.xAxis->setRange(0, 10);
    plot.yAxis->setRange(0, 10);
    add(plot);
    return plot.toPixmap(300, 200).toImage();
}

// Points wandering over the plot and a little beyond it.
const std::vector<double> LargeXs { 1, 9.5, 3, 7, -0.5, 5, 10.5, 2, 8, 4.5 };
const std::vector<double> LargeYs { 2, 9, 10.4, 1, 5, -0.3, 6, 8, 3, 4.5 };

// The pixels of two pictures of one size whose colours differ by more than `by` in a channel.
int symbolPixelsApart(const QImage& a, const QImage& b, int by)
{
    const QImage p = a.convertToFormat(QImage::Format_RGB32), q = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < std::min(p.height(), q.height()); ++y)
        for (int x = 0; x < std::min(p.width(), q.width()); ++x) {
            const QRgb u = p.pixel(x, y), v = q.pixel(x, y);
            n += std::abs(qRed(u) - qRed(v)) > by || std::abs(qGreen(u) - qGreen(v)) > by
                || std::abs(qBlue(u) - qBlue(v)) > by;
        }
    return n + std::abs(p.width() * p.height() - q.width() * q.height());
}

int pixelsOf(const QImage& picture, QColor colour, const QRect& area)
{
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = std::max(0, area.top()); y <= std::min(p.height() - 1, area.bottom()); ++y)
        for (int x = std::max(0, area.left()); x <= std::min(p.width() - 1, area.right()); ++x)
            n += p.pixel(x, y) == colour.rgb();
    return n;
}

} // namespace

// Symbols larger than the plot (a 300 x 200 picture, its plot area smaller still) are drawn as the plot
// library draws their paths, within a pixel's smoothing along their edges (they are stamped at whole
// pixels), whether a graph in x order draws them or a series whose x runs back and forth draws them
// straight from the model; of their pictures, one alone is kept (sixteen of several megabytes were, for each
// look). Symbols smaller than the plot are stamped from pictures kept for the next drawing.
TEST(ChartLargeSymbols, SymbolsLargerThanThePlotKeepOnePictureAtMost)
{
    const QColor colour(30, 90, 200);
    const qint64 heldBefore = SymbolStamps::picturesHeld();
    for (int size : { 400, 1000 }) {
        for (int shape : { Shape::FilledCircle, Shape::Triangle }) {
            SCOPED_TRACE(testing::Message() << "size " << size << ", shape " << shape);
            const QCPScatterStyle style = chartSymbol(shape, size, colour);
            const auto graphOf = [&](QCPGraph* g) {
                g->setData(QVector<double>(LargeXs.begin(), LargeXs.end()),
                    QVector<double>(LargeYs.begin(), LargeYs.end()));
                g->setLineStyle(QCPGraph::lsNone);
                g->setScatterStyle(style);
            };
            const QImage library
                = plotPicture([&](QCustomPlot& p) { graphOf(new QCPGraph(p.xAxis, p.yAxis)); });
            const std::uint64_t drawn = SymbolStamps::picturesDrawn();
            const QImage graph
                = plotPicture([&](QCustomPlot& p) { graphOf(new RoomyGraph(p.xAxis, p.yAxis, 0)); });
            EXPECT_GT(SymbolStamps::picturesDrawn(), drawn);

            // x back and forth, straight from the model, against the library's curve of the same points.
            ChartModel model;
            model.group(1).setNumSeries(1);
            model.group(1).assignX(1, LargeXs);
            model.group(1).assignY(1, LargeYs);
            const QImage curve = plotPicture([&](QCustomPlot& p) {
                auto* c = new QCPCurve(p.xAxis, p.yAxis);
                c->setData(QVector<double>(LargeXs.begin(), LargeXs.end()),
                    QVector<double>(LargeYs.begin(), LargeYs.end()));
                c->setLineStyle(QCPCurve::lsNone);
                c->setScatterStyle(style);
            });
            const QImage symbols = plotPicture([&](QCustomPlot& p) {
                auto* s = new ModelSymbols(p.xAxis, p.yAxis, 0, &model, 1, 1);
                s->setScatterStyle(style);
            });
            EXPECT_LE(SymbolStamps::picturesHeld(), heldBefore + symbolStampBytes(chartSymbolSide(size)));
            // A pixel's smoothing along the edges: a 1-pixel outline half a pixel off differs all along it.
            EXPECT_LE(symbolPixelsApart(graph, library, 64), 300 * 200 / 20);
            EXPECT_LE(symbolPixelsApart(symbols, curve, 64), 300 * 200 / 20);
            if (shape == Shape::FilledCircle) {
                EXPECT_GT(pixelsOf(library, colour, library.rect()), 300 * 200 / 2);
            }
        }
    }
    const qint64 held = SymbolStamps::picturesHeld();
    plotPicture([&](QCustomPlot& p) {
        auto* g = new RoomyGraph(p.xAxis, p.yAxis, 0);
        g->setData(
            QVector<double>(LargeXs.begin(), LargeXs.end()), QVector<double>(LargeYs.begin(), LargeYs.end()));
        g->setLineStyle(QCPGraph::lsNone);
        g->setScatterStyle(chartSymbol(Shape::FilledCircle, 9, colour));
    });
    EXPECT_GT(SymbolStamps::picturesHeld(), held);
}

// A chart window of symbols a thousand pixels across (the largest a chart file holds), 400 x 300 pixels: its
// plot keeps an area of its own, its axes running up and to the right, its symbols drawn over it, one
// picture at most kept for them. The room the axes kept clear for the symbols once took the whole window and
// more: the plot area came out negative, its axes reversed, its points in a corner.
TEST(ChartLargeSymbols, AWindowOfSymbolsLargerThanItselfKeepsItsPlot)
{
    ChartView view;
    ChartGroup& g = view.model().group(1);
    g.setNumSeries(2);
    g.assignY(1, std::vector<double> { 1, 3, 2, 5, 4 });
    g.assignY(2, std::vector<double> { 2, 2, 4, 1, 3 });
    for (int s = 1; s <= 2; ++s)
        g.style(s).symbol = { s == 1 ? Shape::FilledCircle : Shape::Circle, 1000,
            s == 1 ? rgb(0, 0, 255) : rgb(255, 0, 0) };
    view.resize(400, 300);
    view.show();
    const qint64 held = SymbolStamps::picturesHeld();
    const QImage shown = view.grab().toImage();
    EXPECT_LE(SymbolStamps::picturesHeld(), held + symbolStampBytes(chartSymbolSide(1000)));
    EXPECT_TRUE(view.pictureRefusal().isEmpty());
    const QRectF plot = view.plotAreaRect();
    EXPECT_GE(plot.width(), 100);
    EXPECT_GE(plot.height(), 75);
    const std::optional<QPointF> first = view.pixelOf(1, 1, 1), fourth = view.pixelOf(1, 1, 4);
    ASSERT_TRUE(first && fourth);
    EXPECT_LT(first->x(), fourth->x());
    EXPECT_GT(first->y(), fourth->y()); // y 1 below y 5
    // The points at the axes' ends lie on the plot area's edges.
    const QRectF edges = plot.adjusted(-1, -1, 1, 1);
    EXPECT_TRUE(edges.contains(*first) && edges.contains(*fourth));
    // Series 1's disc covers the plot's middle.
    EXPECT_GT(
        pixelsOf(shown, QColor(0, 0, 255), plot.toAlignedRect()), int(plot.width() * plot.height() / 2));
}

// A chart of 4,000 series in a colour each, its symbols of the largest size the properties dialog offers,
// painted where a limit on the address space leaves this process 160 MB more than it maps: the pictures of
// its 4,000 looks (490 MB, each series' held for as long as it was drawn) ran out of memory, and a picture
// not made was read, which took the program down. The looks' pictures now stay within the cache's budget,
// and the chart is drawn with its symbols.
TEST(ChartLargeSymbols, SymbolsOfManyLooksAreDrawnWhereTheAddressSpaceIsShort)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto drawnUnderALimit = [] {
        ChartView view;
        view.resize(640, 480);
        ChartGroup& g = view.model().group(1);
        g.setNumSeries(1);
        g.assignY(1, std::vector<double> { 1, 2, 3 });
        view.show();
        QApplication::processEvents();

        constexpr int Series = 4000;
        auto many = std::make_shared<ChartModel>();
        ChartGroup& m = many->group(1);
        m.setNumSeries(Series);
        for (int s = 1; s <= Series; ++s) {
            m.assignY(s, std::vector<double> { double(s), double(s) + 0.5, double(s) });
            m.style(s).symbol = { Shape::FilledCircle, 20, quint32(s) * 40503u & 0xffffffu };
        }
        constexpr qint64 MB = qint64(1) << 20;
        rlimit limit {};
        limit.rlim_cur = limit.rlim_max = rlim_t(basic::readMemory().addressSpaceInUse + 160 * MB);
        ::setrlimit(RLIMIT_AS, &limit);
        basic::keepFreedMemoryForReuse();

        view.setModel(many);
        const QImage shown = view.grab().toImage();
        const quint32 top = quint32(Series) * 40503u & 0xffffffu;
        const int symbols = pixelsOf(shown, QColor(redOf(top), greenOf(top), blueOf(top)), shown.rect());
        const bool drawn = view.pictureRefusal().isEmpty();
        std::fprintf(stderr, "drawn %d, top series' pixels %d\n", drawn, symbols);
        std::_Exit(drawn && symbols > 3 * 20 * 20 / 2 ? 0 : 1);
    };
    EXPECT_EXIT(drawnUnderALimit(), ::testing::ExitedWithCode(0), "");
}
