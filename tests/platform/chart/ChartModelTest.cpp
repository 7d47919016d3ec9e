// Chart model: shared and own x values, ranges in effect, and the file format.
#include "platform/chart/ChartModel.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>

using namespace chart;
using B = ChartModel::Bound;

namespace {

FontSpec oddFont(double size)
{
    return FontSpec { QStringLiteral("Courier New"), size, true, true, true, true };
}

// A model in which every property differs from a new model's.
ChartModel everyPropertySet()
{
    ChartModel m;
    m.frame() = Frame { rgb(1, 2, 3), Border::Shadow, 7 };
    m.chartArea() = ChartArea { rgb(4, 5, 6), Border::SunkenBevel, 3, 100, rgb(7, 8, 9), true };
    m.header() = TextBlock { QStringLiteral("Head\r\nline 2 \"quoted\" <&>"), oddFont(14), false };
    m.footer() = TextBlock { QStringLiteral("Foot\ttab \x01 bell"), oddFont(11.25), false };
    // A text starting with U+FEFF that XML cannot carry (in Base64): the mark is the text's own.
    m.legend() = Legend { false, Anchor::West, 2, oddFont(10), QStringLiteral("\uFEFFItem\x02"),
        Border::RaisedBevel, 7 };

    for (int n = 1; n <= 3; ++n) {
        Axis& a = m.axis(n);
        a.isShowing = n == 3;
        a.annotationMethod = Annotation::ValueLabels;
        a.annotationRotation = 225;
        a.addValueLabel(0.1 * n, QStringLiteral("UCL= 12.3456789"));
        a.addValueLabel(-1e-300, QString());
        a.font = oddFont(8 + n);
        a.title = QStringLiteral("Title %1 \u00b5").arg(n);
        a.titleRotation = TextRotation::Rotate270;
        a.titleFont = oddFont(11);
        a.line = LineStyle { LinePattern::Dot, 3, rgb(10, 20, 30) };
        a.gridSpacing = AxisBound { 2.5, false };
        a.gridStyle = LineStyle { LinePattern::LongShortLongDash, 2, rgb(40, 50, 60) };
        a.numSpacing = AxisBound { 1, false };
        a.tickSpacing = AxisBound { 0.5, false };
        a.max = AxisBound { 100.05 + n, false };
        a.min = AxisBound { -0.95, false };
        a.dataMax = AxisBound { 1.0 / 3.0, false };
        a.dataMin = AxisBound { -2.0 / 3.0, false };
    }

    ChartGroup& g1 = m.group(1);
    g1.setChartType(ChartType::Bar);
    g1.setDrawingOrder(3);
    g1.setNumSeries(3);
    g1.setX(1, 1, 1.0);
    g1.setX(1, 2, 0.1 + 0.2); // needs all 17 digits to come back
    g1.setY(1, 1, 12.34);
    g1.setY(1, 2, HoleValue);
    g1.setY(2, 1, -5e-324);
    g1.setX(3, 2, 7.5); // an own x beside series 1's
    g1.setY(3, 2, 9);
    g1.setNumPoints(2, 4); // trailing points never written
    g1.style(1) = SeriesStyle { { LinePattern::ShortDash, 2, rgb(255, 0, 0) },
        { Shape::InvertedTriangle, 13, rgb(0, 0, 255) }, { FillPattern::CrossLine, rgb(0, 255, 255) }, 35 };
    g1.style(5).fill.pattern = FillPattern::Vertical; // a style beyond the series count
    g1.seriesLabels() << QStringLiteral("Factor A") << QString() << QStringLiteral("95% CI");
    g1.pointLabels() << QStringLiteral("2024-01-02") << QStringLiteral("x y");

    ChartGroup& g2 = m.group(2);
    g2.setChartType(ChartType::Candle);
    g2.setDrawingOrder(1);
    g2.setNumSeries(1);
    g2.setX(1, 3, HoleValue);
    g2.setY(1, 3, 4);

    m.addLabel(ChartLabel { QStringLiteral("Label2"), QStringLiteral("USL: 12.5"), 2, 1, 3,
        Anchor::East | Anchor::South, -20, TextRotation::Rotate90, false, true, rgb(255, 235, 205),
        Border::Plain, 2, oddFont(8) });
    ChartLabel second;
    second.text = QStringLiteral("second");
    m.addLabel(second);

    Marker& mk = m.marker(QStringLiteral("X"));
    mk.isShowing = true;
    mk.group = 2;
    mk.series = 4;
    mk.point = 2;
    return m;
}

} // namespace

TEST(ChartModelTest, SeriesShareTheXOfSeriesOneUnlessTheyHaveTheirOwn)
{
    ChartModel m;
    ChartGroup& g = m.group(1);
    g.setNumSeries(3);
    g.setX(1, 1, 10);
    g.setX(1, 2, 20);
    g.setY(2, 2, 5);
    g.setX(3, 2, 99);

    EXPECT_EQ(g.x(2, 2), 20); // through series 1
    EXPECT_EQ(g.x(3, 2), 99); // its own
    EXPECT_EQ(g.x(3, 1), 10); // own x only where written
    EXPECT_EQ(g.y(2, 1), HoleValue); // never written
    EXPECT_EQ(g.numPoints(2), 2); // writing point 2 extended the series
    EXPECT_EQ(g.y(4, 1), HoleValue); // beyond the series count
    g.setY(4, 1, 1); // ignored, not a crash
    EXPECT_EQ(g.numSeries(), 3);
    // Hover handlers read points on every mouse move: reading is no change, writing is.
    const quint64 before = m.revision();
    EXPECT_EQ(m.group(1).y(2, 2), 5);
    EXPECT_EQ(m.revision(), before);
    m.group(1).setY(2, 1, 4);
    EXPECT_GT(m.revision(), before);

    EXPECT_THROW(m.group(3), std::out_of_range);
    EXPECT_THROW(m.axis(0), std::out_of_range);
}

TEST(ChartModelTest, AutomaticRangeIsTheExtremesOfTheDataDrawnOnEachAxis)
{
    ChartModel m;
    // No data anywhere: every axis reports 0 and 0.
    for (int n = 1; n <= 3; ++n) {
        for (B b : { B::Max, B::Min, B::DataMax, B::DataMin })
            EXPECT_EQ(m.bound(n, b), 0) << "axis " << n;
    }

    ChartGroup& g1 = m.group(1);
    g1.setNumSeries(2);
    const double xs[] = { 1, 2, 3, 4 };
    const double ys[] = { 3.25, HoleValue, -1.5, 7.75 };
    for (int p = 1; p <= 4; ++p) {
        g1.setX(1, p, xs[p - 1]);
        g1.setY(1, p, ys[p - 1]);
    }
    g1.setX(2, 5, HoleValue);
    g1.setY(2, 5, 1000); // point 5's own x is a hole: not drawn, counts for no axis
    ChartGroup& g2 = m.group(2);
    g2.setNumSeries(1);
    g2.setX(1, 1, -3);
    g2.setY(1, 1, 0.5);
    g2.setX(1, 2, HoleValue);
    g2.setY(1, 2, 50); // x is a hole: not drawn

    struct Case {
        int axis;
        double min, max;
    } cases[] = {
        { 1, -3, 4 }, // both groups' x values
        { 2, -1.5, 7.75 }, // group 1 only, the hole left out
        { 3, 0.5, 0.5 }, // group 2 only
    };
    for (const Case& c : cases) {
        EXPECT_EQ(m.bound(c.axis, B::DataMin), c.min) << "axis " << c.axis;
        EXPECT_EQ(m.bound(c.axis, B::DataMax), c.max) << "axis " << c.axis;
        EXPECT_EQ(m.bound(c.axis, B::Min), c.min) << "axis " << c.axis;
        EXPECT_EQ(m.bound(c.axis, B::Max), c.max) << "axis " << c.axis;
        EXPECT_TRUE(m.isDefault(c.axis, B::Max));
    }

    // Freezing keeps the value in effect; later data no longer moves it.
    m.setDefault(2, B::Max, false);
    m.group(1).setY(1, 2, 20);
    EXPECT_EQ(m.bound(2, B::Max), 7.75);
    EXPECT_EQ(m.bound(2, B::DataMax), 20);
    m.setDefault(2, B::Max, true);
    EXPECT_EQ(m.bound(2, B::Max), 20);

    // A written value holds and clears isDefault; a written data bound drives the automatic bound.
    m.setBound(2, B::Min, -9);
    EXPECT_FALSE(m.isDefault(2, B::Min));
    EXPECT_EQ(m.bound(2, B::Min), -9);
    m.setBound(3, B::DataMax, 12);
    EXPECT_EQ(m.bound(3, B::Max), 12);
    EXPECT_TRUE(m.isDefault(3, B::Max));
}

TEST(ChartModelTest, BarsReachZeroAndHalfASlotAndPiesHaveNoAxes)
{
    ChartModel m;
    ChartGroup& g = m.group(1);
    g.setChartType(ChartType::Bar);
    g.setNumSeries(1);
    for (int p = 1; p <= 3; ++p) {
        g.setX(1, p, 10 + 2 * p); // 12, 14, 16: slot 2
        g.setY(1, p, 5 * p); // 5, 10, 15
    }
    EXPECT_EQ(m.bound(2, B::DataMin), 5);
    EXPECT_EQ(m.bound(2, B::Min), 0);
    // Room above the tallest bar: a twentieth of the span 0..15.
    EXPECT_EQ(m.bound(2, B::DataMax), 15);
    EXPECT_DOUBLE_EQ(m.bound(2, B::Max), 15.75);
    // Bars below 0 get the same room below the deepest one (span -20..15: 1.75).
    g.setY(1, 2, -20);
    EXPECT_EQ(m.bound(2, B::DataMin), -20);
    EXPECT_DOUBLE_EQ(m.bound(2, B::Min), -21.75);
    EXPECT_DOUBLE_EQ(m.bound(2, B::Max), 16.75);
    g.setY(1, 2, 10);
    EXPECT_EQ(m.bound(1, B::DataMin), 12);
    EXPECT_EQ(m.bound(1, B::Min), 11);
    EXPECT_EQ(m.bound(1, B::Max), 17);

    g.setChartType(ChartType::Pie);
    EXPECT_EQ(m.bound(1, B::Max), 0);
    EXPECT_EQ(m.bound(2, B::DataMax), 0);
}

// Box bodies and high-low ticks are drawn across their x value like bars: the automatic x range keeps
// half a slot beyond the outer ones; the y range is the data's (no zero as for bars).
TEST(ChartModelTest, HighLowBodiesGetHalfASlot)
{
    for (int type : { ChartType::Candle, ChartType::HiLoOpenClose, ChartType::HiLo }) {
        SCOPED_TRACE(type);
        ChartModel m;
        ChartGroup& g = m.group(1);
        g.setChartType(type);
        g.setNumSeries(4);
        for (int p = 1; p <= 3; ++p)
            for (int s = 1; s <= 4; ++s) {
                g.setX(s, p, 3 * p); // 3, 6, 9: slot 3
                g.setY(s, p, 20 + 2 * p - s); // high 21 + 2p ... low 16 + 2p
            }
        EXPECT_EQ(m.bound(1, B::DataMin), 3);
        EXPECT_EQ(m.bound(1, B::DataMax), 9);
        EXPECT_EQ(m.bound(1, B::Min), 1.5);
        EXPECT_EQ(m.bound(1, B::Max), 10.5);
        EXPECT_EQ(m.bound(2, B::Min), 18);
        EXPECT_EQ(m.bound(2, B::Max), 25);
    }
}

// Series of one value throughout (a few bytes of a file may state millions of points so) are ranged over
// every point they state: their x run from the first stored x or point number to the last point's number,
// beside the values of a stored stretch; holes around a stretch count for nothing. A high-low chart's half
// slot is that of its nearest two x.
TEST(ChartModelTest, SeriesOfOneValueAreRangedOverEveryPointTheyState)
{
    struct Case {
        const char* what;
        int type;
        std::function<void(ChartGroup&)> fill;
        double xLo, xHi, yLo, yHi; // DataMin and DataMax of x and y
        double xMin, xMax; // the automatic x bounds
    };
    const int n = 100000;
    const Case cases[] = {
        { "one value, points numbered", ChartType::Plot, [](ChartGroup& g) { g.fillY(1, n, 4); }, 1, n, 4, 4,
            1, n },
        { "the first three with x of their own", ChartType::Plot,
            [](ChartGroup& g) {
                g.fillY(1, n, 4);
                g.setX(1, 1, 5);
                g.setX(1, 2, -2);
                g.setX(1, 3, 7);
            },
            -2, n, 4, 4, -2, n },
        { "a stretch of values amid the one", ChartType::Plot,
            [](ChartGroup& g) {
                g.fillY(1, n, 4);
                g.setY(1, 500, 20);
                g.setY(1, 501, -3);
            },
            1, n, -3, 20, 1, n },
        { "holes around a stretch", ChartType::Plot,
            [](ChartGroup& g) {
                g.fillY(1, n, HoleValue);
                g.setY(1, 500, 20);
                g.setY(1, 502, -3);
            },
            500, 502, -3, 20, 500, 502 },
        { "a second series of one value sharing the first's x", ChartType::Plot,
            [](ChartGroup& g) {
                g.setNumSeries(2);
                g.fillY(1, 3, 1);
                g.setX(1, 1, 0.25);
                g.setX(1, 2, 0.5);
                g.fillY(2, n, 9);
            },
            0.25, n, 1, 9, 0.25, n },
        { "candles of one value, points numbered: a slot of 1", ChartType::Candle,
            [](ChartGroup& g) {
                g.setNumSeries(4);
                for (int s = 1; s <= 4; ++s)
                    g.fillY(s, n, 10 * s);
            },
            1, n, 10, 40, 0.5, n + 0.5 },
        { "candles, the first two x a quarter apart", ChartType::Candle,
            [](ChartGroup& g) {
                g.setNumSeries(4);
                for (int s = 1; s <= 4; ++s)
                    g.fillY(s, n, 10 * s);
                g.setX(1, 1, 0.5);
                g.setX(1, 2, 0.75);
            },
            0.5, n, 10, 40, 0.375, n + 0.125 },
        { "candles of one point each side of a stretch of holes", ChartType::Candle,
            [](ChartGroup& g) {
                g.setNumSeries(4);
                for (int s = 1; s <= 4; ++s) {
                    g.fillY(s, 6, 10 * s);
                    for (int p = 2; p <= 5; ++p)
                        g.setY(s, p, HoleValue);
                }
            },
            1, 6, 10, 40, -1.5, 8.5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartModel m;
        m.group(1).setChartType(c.type);
        m.group(1).setNumSeries(1);
        c.fill(m.group(1));
        EXPECT_EQ(m.bound(1, B::DataMin), c.xLo);
        EXPECT_EQ(m.bound(1, B::DataMax), c.xHi);
        EXPECT_EQ(m.bound(2, B::DataMin), c.yLo);
        EXPECT_EQ(m.bound(2, B::DataMax), c.yHi);
        EXPECT_EQ(m.bound(1, B::Min), c.xMin);
        EXPECT_EQ(m.bound(1, B::Max), c.xMax);
    }
}

TEST(ChartModelTest, SavedModelLoadsBackEqualWithEveryProperty)
{
    const ChartModel original = everyPropertySet();
    ASSERT_FALSE(original == ChartModel());
    const QByteArray bytes = original.save();

    ChartModel loaded;
    QString error;
    ASSERT_TRUE(loaded.load(bytes, &error)) << error.toStdString();
    EXPECT_TRUE(loaded == original);
    EXPECT_EQ(loaded.save(), bytes);
    EXPECT_EQ(loaded.header().text, original.header().text);
    EXPECT_EQ(loaded.footer().text, original.footer().text);
    EXPECT_EQ(loaded.group(1).x(1, 2), 0.1 + 0.2);
    EXPECT_FALSE(loaded.group(1).hasOwnX(2, 2));
    EXPECT_TRUE(loaded.group(1).hasOwnX(3, 2));
    EXPECT_EQ(loaded.group(1).numPoints(2), 4);
}

TEST(ChartModelTest, LoadSkipsUnknownElementsAndRefusesWhatIsNoChart)
{
    ChartModel m;
    m.header().text = QStringLiteral("kept");
    const QByteArray good = m.save();

    QByteArray withUnknown = good;
    withUnknown.replace("<Frame", "<FutureThing a=\"1\"><Inner/></FutureThing>\n    <Frame");
    withUnknown.replace("version=\"1\"", "version=\"7\"");
    ChartModel fromUnknown;
    ASSERT_TRUE(fromUnknown.load(withUnknown));
    EXPECT_EQ(fromUnknown.header().text, QStringLiteral("kept"));

    const QByteArray bad[] = {
        QByteArray("<SheetFile version=\"1\"/>"),
        QByteArray("<OrvexChart/>"), // no version
        good.left(good.size() / 2), // cut short
    };
    for (const QByteArray& b : bad) {
        ChartModel target;
        target.footer().text = QStringLiteral("before");
        QString error;
        EXPECT_FALSE(target.load(b, &error)) << b.toStdString();
        EXPECT_FALSE(error.isEmpty());
        EXPECT_EQ(target.footer().text, QStringLiteral("before"));
    }
}

// A series of millions of points in the XML form takes a second to read after the look has passed it:
// Cancel is heard while its numbers are read, not only once the list is made. The questions the reading
// asks beyond the look's own show it.
TEST(ChartModel, ALongPointListIsReadAsking)
{
    constexpr int Points = 1200000;
    ChartModel m;
    m.group(1).setNumSeries(1);
    m.group(1).setNumPoints(1, Points);
    for (int i = 1; i <= Points; ++i)
        m.group(1).setY(1, i, 1);
    const QByteArray xml = m.save();
    ASSERT_FALSE(ChartModel::isPacked(xml.constData(), xml.size()));

    int lookQuestions = 0;
    ChartModel::UnpackAllowance weighed;
    ASSERT_TRUE(ChartModel::weigh(xml, weighed, nullptr, [&] { return ++lookQuestions > 0; }));
    int questions = 0;
    ChartModel read;
    QString error;
    ASSERT_TRUE(read.load(xml, &error, nullptr, [&] { return ++questions > 0; })) << error.toStdString();
    EXPECT_EQ(read.group(1).numPoints(1), Points);
    // 1,200,000 numbers read in stretches of at most 131,072 between two questions: nine at least.
    EXPECT_GE(questions - lookQuestions, 9) << questions << " questions, the look's " << lookQuestions;

    // Told no at the first question past the look's: the reading stops.
    questions = 0;
    ChartModel stopped;
    EXPECT_FALSE(stopped.load(xml, &error, nullptr, [&] { return ++questions <= lookQuestions + 1; }));
    EXPECT_TRUE(error.contains(QStringLiteral("stopped"))) << error.toStdString();
    EXPECT_EQ(stopped.group(1).numSeries(), ChartModel().group(1).numSeries());
}
