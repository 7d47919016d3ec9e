// Charts of symbols up to a thousand pixels across, hollow and filled, of every shape, many on the same
// pixels, with holes in their series and reaching past the plot's edges, drawn through the chart's view:
// the picture each stamp drawn by QPainter in point order gives, to the bit, at pixel ratios 1 and 2.
#include "platform/chart/ChartSymbolStamps.h"
#include "platform/chart/ChartView.h"
#include "platform/chart/PixelReduction.h"

#include "ReducedPictures.h"

#include <QImage>
#include <QRegularExpression>
#include <QSize>
#include <QString>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <functional>
#include <vector>

using namespace chart;

namespace {

const quint32 pileColours[] = { rgb(0, 0, 200), rgb(200, 0, 0), rgb(0, 140, 0), rgb(120, 0, 160) };

const int everyShape[] = { Shape::FilledCircle, Shape::FilledBox, Shape::FilledTriangle, Shape::FilledDiamond,
    Shape::Star, Shape::VerticalLine, Shape::HorizontalLine, Shape::Cross, Shape::Circle, Shape::Box,
    Shape::FilledInvertedTriangle, Shape::DiagonalCross, Shape::Triangle, Shape::Diamond,
    Shape::InvertedTriangle };

// series x points measurements about 75, every seventh point a hole, `alike` points one after another on
// each x; series s in shapes[s % count] of sizes[s % count], no lines.
std::function<void(ChartModel&)> piles(
    int series, int points, int alike, std::vector<int> shapes, std::vector<int> sizes, unsigned seed)
{
    return [=](ChartModel& m) {
        testing_support::measurementsAbout75(m, series, points, seed, pileColours, 7);
        ChartGroup& g = m.group(1);
        std::vector<double> xs(static_cast<size_t>(points));
        for (int i = 0; i < points; ++i)
            xs[size_t(i)] = i / alike + 1;
        g.assignX(1, xs);
        for (int s = 1; s <= series; ++s) {
            g.style(s).line.pattern = LinePattern::None;
            g.style(s).symbol.shape = shapes[size_t(s) % shapes.size()];
            g.style(s).symbol.size = sizes[size_t(s) % sizes.size()];
        }
    };
}

// The same shown on x and y ranges inside the points' own: symbols reach past every edge of the plot.
std::function<void(ChartModel&)> zoomedIn(std::function<void(ChartModel&)> fill, double xFrom, double xTo)
{
    return [=](ChartModel& m) {
        fill(m);
        m.setBound(1, ChartModel::Bound::Min, xFrom);
        m.setBound(1, ChartModel::Bound::Max, xTo);
        m.setBound(2, ChartModel::Bound::Min, 74);
        m.setBound(2, ChartModel::Bound::Max, 76);
    };
}

// The chart drawn at 800 x 500 as its view draws it, or each stamp by QPainter in point order (no
// pixels reduced, no stamp blended straight into the picture's pixels); at pixel ratio 2 into a picture of
// twice the pixels, by a painter that undoes that scale.
QImage pilePicture(const std::function<void(ChartModel&)>& fill, bool fast, int ratio)
{
    setPixelReduction(fast);
    SymbolStamps::setDirectBlending(fast);
    ChartView view;
    view.resize(800, 500);
    fill(view.model());
    QImage image;
    if (ratio == 1) {
        image = view.toImage(QSize(800, 500));
    } else {
        view.toImage(QSize(800, 500)); // laid out
        image = QImage(800 * ratio, 500 * ratio, QImage::Format_ARGB32_Premultiplied);
        image.setDevicePixelRatio(ratio);
        image.fill(Qt::white);
        QCPPainter painter(&image);
        painter.scale(1.0 / ratio, 1.0 / ratio);
        qobject_cast<QCustomPlot*>(view.plotWidget())->toPainter(&painter, 800 * ratio, 500 * ratio);
    }
    setPixelReduction(true);
    SymbolStamps::setDirectBlending(true);
    return image.convertToFormat(QImage::Format_RGB32);
}

} // namespace

TEST(ChartSymbolPilesPicture, PilesOfSymbolsLookAsEachStampDrawnInOrder)
{
    struct Case {
        const char* name;
        std::function<void(ChartModel&)> fill;
    };
    const std::vector<int> shapes(std::begin(everyShape), std::end(everyShape));
    const Case cases[] = {
        { "hollow boxes 1000 across, ten on each x", piles(1, 600, 10, { Shape::Box }, { 1000 }, 1) },
        { "filled discs 1000 across, ten on each x",
            piles(1, 600, 10, { Shape::FilledCircle }, { 1000 }, 2) },
        { "30 series of filled diamonds 1000 across",
            piles(30, 40, 1, { Shape::FilledDiamond }, { 1000 }, 3) },
        { "20 series of circles and diamonds of 999 and 1000",
            piles(20, 40, 1, { Shape::Circle, Shape::Diamond }, { 999, 1000 }, 4) },
        { "every shape 40 across, four on each x", piles(15, 800, 4, shapes, { 40 }, 5) },
        { "every shape 150 across", piles(15, 100, 1, shapes, { 150 }, 6) },
        { "every shape of 3 to 1000 across", piles(30, 60, 2, shapes, { 3, 9, 60, 400, 1000 }, 7) },
        { "hollow and filled boxes 400 across, zoomed in",
            zoomedIn(piles(2, 400, 5, { Shape::Box, Shape::FilledBox }, { 400 }, 8), 10, 60) },
        { "stars and crosses 1000 across, zoomed in",
            zoomedIn(
                piles(3, 300, 3, { Shape::Star, Shape::Cross, Shape::DiagonalCross }, { 1000 }, 9), 20, 70) },
    };
    const QImage empty = pilePicture([](ChartModel&) {}, true, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage inOrder = pilePicture(c.fill, false, 1);
        const QImage fast = pilePicture(c.fill, true, 1);
        ASSERT_EQ(inOrder.size(), fast.size());
        const testing_support::PictureDifference d = testing_support::pictureDifference(inOrder, fast, 0);
        EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
        // Not an empty picture compared with another: the symbols cover much of the plot.
        EXPECT_GT(testing_support::pictureDifference(inOrder, empty, 48).pixels, 20000);
        const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
        if (!dir.isEmpty()) {
            const QString name = QString::fromLatin1(c.name).replace(
                QRegularExpression(QStringLiteral("[^a-z0-9]+")), QStringLiteral("-"));
            inOrder.save(QString::fromLocal8Bit(dir) + QStringLiteral("/piles-%1-in-order.png").arg(name));
            fast.save(QString::fromLocal8Bit(dir) + QStringLiteral("/piles-%1-fast.png").arg(name));
        }
    }
}

TEST(ChartSymbolPilesPicture, PilesOnAPictureOfPixelRatioTwoLookAsDrawnInOrder)
{
    const auto fill
        = piles(3, 300, 5, { Shape::Box, Shape::FilledCircle, Shape::Diamond }, { 1000, 300 }, 10);
    const QImage inOrder = pilePicture(fill, false, 2);
    const QImage fast = pilePicture(fill, true, 2);
    ASSERT_EQ(inOrder.size(), QSize(1600, 1000));
    ASSERT_EQ(fast.size(), QSize(1600, 1000));
    const testing_support::PictureDifference d = testing_support::pictureDifference(inOrder, fast, 0);
    EXPECT_EQ(d.pixels, 0) << "largest difference " << d.largest;
    QImage blank(1600, 1000, QImage::Format_RGB32);
    blank.fill(Qt::white);
    EXPECT_GT(testing_support::pictureDifference(inOrder, blank, 48).pixels, 100000);
    const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
    if (!dir.isEmpty()) {
        inOrder.save(QString::fromLocal8Bit(dir) + QStringLiteral("/piles-ratio-2-in-order.png"));
        fast.save(QString::fromLocal8Bit(dir) + QStringLiteral("/piles-ratio-2-fast.png"));
    }
}
