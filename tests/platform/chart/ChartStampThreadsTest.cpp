// One symbol look drawn by several threads at once, each into a picture of its own: the look's stamps are
// made once, whole, and every picture is the one the look draws alone.
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartSymbolStamps.h"
#include "platform/chart/ChartTypes.h"

#include <QColor>
#include <QImage>
#include <QPen>
#include <QPointF>
#include <QVector>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <latch>
#include <random>
#include <thread>
#include <vector>

using namespace chart;

namespace {

// A filled disc of the look's colour, 150 pixels across: sixteen stamps of it take a few milliseconds to
// draw, long enough for the threads to meet there.
QCPScatterStyle threadLook(int round)
{
    const QColor colour(40 + round, 90, 200 - round);
    QPen pen(colour, 1);
    pen.setCosmetic(true);
    return QCPScatterStyle(symbolPath(Shape::FilledCircle), pen, QBrush(colour), 150);
}

QImage threadPicture(const QCPScatterStyle& style, const QVector<QPointF>& points)
{
    QImage image(300, 200, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QCPPainter painter(&image);
    painter.setAntialiasing(true);
    SymbolStamps stamps;
    const bool drawn = stamps.draw(&painter, points, style, QPen(Qt::black));
    painter.end();
    return drawn ? image : QImage();
}

} // namespace

TEST(SymbolStampThreads, ALookDrawnByManyThreadsAtOnceIsMadeOnceWhole)
{
    constexpr int Threads = 8, Rounds = 12;
    std::mt19937 gen(3);
    std::uniform_real_distribution<double> ux(-40, 340), uy(-40, 240);
    QVector<QPointF> points;
    for (int i = 0; i < 60; ++i)
        points << QPointF(ux(gen), uy(gen));
    for (int round = 0; round < Rounds; ++round) {
        SCOPED_TRACE(round);
        // A look no drawing made yet, drawn by every thread as soon as all are ready, each from a style
        // of its own (a path shared between threads works out its bounds in all of them at once).
        std::vector<QImage> pictures(Threads);
        std::latch ready(Threads);
        std::vector<std::thread> threads;
        for (int t = 0; t < Threads; ++t)
            threads.emplace_back([&, t] {
                const QCPScatterStyle own = threadLook(round);
                ready.arrive_and_wait();
                pictures[size_t(t)] = threadPicture(own, points);
            });
        for (std::thread& t : threads)
            t.join();
        const QImage alone = threadPicture(threadLook(round), points);
        ASSERT_FALSE(alone.isNull());
        for (int t = 0; t < Threads; ++t)
            EXPECT_TRUE(pictures[size_t(t)] == alone) << "thread " << t;
    }
}
