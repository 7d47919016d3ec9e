// What a chart part is charged before it is read, from its statements: the texts of its labels in either
// of their spellings, the numbers of its point lists (the token of a point without its own x is none), and
// what drawing its series takes, by their type and the order of their own x, in the head of the packed
// form as in its records. Expected figures come from the charges as the headers state them.
#include "HeapPeak.h"
#include "PackedChartRecords.h"

#include "platform/chart/ChartDrawnWeight.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartTypes.h"
#include "platform/chart/ChartXmlScan.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

using chart::ChartModel;
namespace xml = chart::chartxml;

QByteArray inChart(const QByteArray& body)
{
    return "<?xml version=\"1.0\"?><OrvexChart version=\"1\">" + body + "</OrvexChart>";
}

// What weigh charges the part beyond an empty chart, and what it finds drawing it takes.
struct Weighed {
    qint64 charged = -1;
    qint64 drawn = -1;
};
Weighed weighed(const QByteArray& part)
{
    static const qint64 empty = [] {
        basic::UnpackAllowance a;
        return ChartModel::weigh(inChart({}), a) ? a.used : -1;
    }();
    basic::UnpackAllowance a;
    Weighed w;
    if (ChartModel::weigh(part, a, nullptr, {}, &w.drawn))
        w.charged = a.used - empty;
    return w;
}

} // namespace

// A label's text written only as its Base64 twin is the label's text all the same: charged as a text of
// that many units, at least the text itself (1,000,000 characters, 2,000,000 bytes as kept), and as read on
// its way (the most any element's values take: the chart's root takes one unit). One-character labels are
// charged each the label and its text's units, the first the looks' room; a label that
// states anything of its look (here its font, or where it stands) a look of its own besides, and its font's
// name a text of its own.
TEST(ChartWeighing, ALabelsTextIsChargedInEitherSpelling)
{
    const QByteArray text(1000000, 'w');
    const QByteArray twin = text.toBase64();
    const Weighed base64 = weighed(inChart("<Label textB64=\"" + twin + "\"/>"));
    EXPECT_GE(base64.charged, 2 * text.size());
    EXPECT_EQ(base64.charged,
        xml::LabelWeight + xml::LabelLooksWeight + xml::LabelUnitWeight * twin.size()
            + xml::ValueUnitWeight * (twin.size() - 1));

    QByteArray labels;
    for (int i = 0; i < 100000; ++i)
        labels += "<Label text=\"a\"/>";
    EXPECT_EQ(weighed(inChart(labels)).charged,
        100000 * (xml::LabelWeight + xml::LabelUnitWeight) + xml::LabelLooksWeight);
    // Looks in turn, each stated otherwise than the last label's: a look each. One look stated by label
    // after label, a label that states none among them: one look, its font's name kept once.
    QByteArray inTurn, same;
    for (int i = 0; i < 1000; ++i) {
        inTurn += i % 2 ? "<Label text=\"a\"><Font name=\"Courier\"/></Label>"
                        : "<Label text=\"a\" anchor=\"2\"/>";
        same += i == 500 ? "<Label text=\"a\"/>"
                         : "<Label text=\"a\" anchor=\"2\"><Font name=\"Courier\"/></Label>";
    }
    const qint64 labels1000 = 1000 * (xml::LabelWeight + xml::LabelUnitWeight) + xml::LabelLooksWeight;
    const qint64 courierOnItsWay = xml::ValueUnitWeight * (7 - 1);
    EXPECT_EQ(weighed(inChart(inTurn)).charged,
        labels1000 + 1000 * xml::LabelLookWeight + 500 * xml::listedTextWeight(7) + courierOnItsWay);
    EXPECT_EQ(weighed(inChart(same)).charged,
        labels1000 + xml::LabelLookWeight + xml::listedTextWeight(7) + courierOnItsWay);
}

// A y-only series of 200,000 points, as the writer writes it (a "-" for each point's missing own x): its
// 200,000 numbers are charged as kept, and the longest list's numbers once, as read, its "-" tokens among
// its tokens (its text is read a piece at a time, never held whole); the "-" tokens are kept as no numbers.
// Drawing the 200,000 points takes less than the reading gave back: only the plot is charged beside, and
// the pictures of its symbol's look.
TEST(ChartWeighing, APointWithoutItsOwnXIsNoNumber)
{
    ChartModel m;
    m.group(1).setNumSeries(1);
    std::vector<double> y(200000);
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = double(i % 977) + 0.5;
    m.group(1).assignY(1, y);
    const QByteArray part = m.save();
    ASSERT_FALSE(ChartModel::isPacked(part.constData(), part.size()));
    const qsizetype from = part.indexOf("<Y>") + 3;
    const QByteArray ys = part.mid(from, part.indexOf("</Y>") - from);
    ASSERT_EQ(ys.count(' ') + 1, 200000);
    ASSERT_TRUE(part.contains("<X>- - -"));

    const Weighed w = weighed(part);
    EXPECT_EQ(w.drawn, chart::PlotWeight + chart::chartSymbolLookBytes(chart::SymbolStyle {}.size));
    // The same part with its lists left empty.
    QByteArray noLists = part;
    noLists.replace(ys, "");
    noLists.replace(QByteArray("<X>")
            + part.mid(part.indexOf("<X>") + 3, part.indexOf("</X>") - part.indexOf("<X>") - 3) + "</X>",
        "<X></X>");
    ASSERT_TRUE(noLists.contains("<X></X>") && noLists.contains("<Y></Y>"));
    basic::UnpackAllowance withoutList;
    ASSERT_TRUE(ChartModel::weigh(noLists, withoutList));
    basic::UnpackAllowance all;
    ASSERT_TRUE(ChartModel::weigh(part, all));
    EXPECT_EQ(all.used - withoutList.used, 200000 * (xml::ListedTokenWeight + xml::KeptPointWeight));
}

// Drawing is charged by what the window makes of each series: a line whose x never goes back a graph, one
// whose own x goes back a curve, bars out of order their merge besides, a series of holes nothing; the
// same whether the points are in the packed form's records or its head, and as Save weighs the model.
TEST(ChartWeighing, DrawingIsChargedByWhatTheWindowMakesOfEachSeries)
{
    constexpr int N = 1000;
    std::vector<double> ascending(N), backAndForth(N);
    for (int i = 0; i < N; ++i) {
        ascending[size_t(i)] = 0.5 * i;
        backAndForth[size_t(i)] = double((i * 7) % N);
    }
    const struct {
        const char* what;
        int type;
        const std::vector<double>* ownX;
        qint64 perPoint;
    } cases[] = {
        { "a line of no own x", chart::ChartType::Plot, nullptr, chart::DrawnInOrderWeight },
        { "a line whose x is in order", chart::ChartType::Plot, &ascending, chart::DrawnInOrderWeight },
        { "a line whose x goes back", chart::ChartType::Plot, &backAndForth,
            chart::DrawnCurveWeight + chart::PaintingGoingBackWeight },
        { "bars in order", chart::ChartType::Bar, &ascending, chart::DrawnInOrderWeight },
        { "bars out of order", chart::ChartType::Bar, &backAndForth,
            chart::DrawnInOrderWeight + chart::MergingBarsWeight },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChartModel m;
        m.group(1).setChartType(c.type);
        m.group(1).setNumSeries(2);
        m.group(1).assignY(1, std::vector<double>(N, 3.25));
        if (c.ownX)
            m.group(1).assignX(1, *c.ownX);
        m.group(1).fillY(2, 5 * N, chart::HoleValue);
        // A line's series draws its symbol, in the first default look; bars draw none.
        const qint64 symbol
            = c.type == chart::ChartType::Plot ? chart::chartSymbolLookBytes(chart::SymbolStyle {}.size) : 0;
        const qint64 expected = chart::PlotWeight + chart::DrawnSeriesWeight + N * c.perPoint + symbol;
        EXPECT_EQ(m.drawnWeight(), expected);
        basic::UnpackAllowance a;
        qint64 drawn = 0;
        ASSERT_TRUE(ChartModel::weighPacked(m.savePacked(), a, nullptr, &drawn));
        EXPECT_EQ(drawn, expected);
    }

    // Points a packed part's head lists (the writer puts them in its records) are drawn all the same.
    const QByteArray head
        = inChart("<Group number=\"1\" numSeries=\"1\"><Series number=\"1\" points=\"3\"><X>- - "
                  "-</X><Y>1 2 3</Y></Series></Group>");
    const QByteArray honest = packedchart::packedHead();
    const QByteArray part = honest.left(12) + packedchart::le(quint32(head.size())) + head + "E";
    basic::UnpackAllowance a;
    qint64 drawn = 0;
    ASSERT_TRUE(ChartModel::weighPacked(part, a, nullptr, &drawn));
    EXPECT_EQ(drawn,
        chart::PlotWeight + chart::DrawnSeriesWeight + 3 * chart::DrawnInOrderWeight
            + chart::chartSymbolLookBytes(chart::SymbolStyle {}.size));
}

// A series filled a point at a time, its count growing with it, as a window's builder may fill it, takes its
// room in steps that double: room for exactly the points so far would be taken anew, and the series copied,
// at every point (a hundred thousand blocks here; the sanitized tests spent minutes copying).
TEST(ChartWeighing, ASeriesFilledAPointAtATimeTakesItsRoomInFewSteps)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    ChartModel m;
    m.group(1).setNumSeries(1);
    const qint64 before = heappeak::allocations();
    for (int p = 1; p <= 100000; ++p) {
        m.group(1).setY(1, p, p * 0.5);
        m.group(1).setX(1, p, p * 0.25);
    }
    EXPECT_LT(heappeak::allocations() - before, 100);
    EXPECT_EQ(m.group(1).numPoints(1), 100000);
    EXPECT_EQ(m.group(1).y(1, 100000), 50000.0);
    EXPECT_EQ(m.group(1).x(1, 100000), 25000.0);
}

// A point is weighed at the x it is drawn at: its own, else series 1's, else its number. A series whose
// only own x is at its first point, beyond its other points' numbers, goes back; series without an x of
// their own on series 1's x go back with it, each keeping a curve, the largest alone charged what painting
// takes on its way. Save's weighing of the model, the packed form's walk and the XML form's scan agree:
// each going back charges what its twin of the same bytes in order does, and that difference besides.
TEST(ChartWeighing, APointIsWeighedAtTheXItIsDrawnAt)
{
    constexpr int N = 10000;
    std::vector<double> ascending(N), backAndForth(N);
    for (int i = 0; i < N; ++i) {
        ascending[size_t(i)] = double(i);
        backAndForth[size_t(i)] = double((i * 7) % N);
    }
    // One series whose first point alone has an own x, or ten series on series 1's x; short values.
    auto chartOf = [&](int series, const std::vector<double>& firstX) {
        ChartModel m;
        m.group(1).setNumSeries(series);
        for (int s = 1; s <= series; ++s)
            m.group(1).assignY(s, std::vector<double>(N, double(s % 10)));
        m.group(1).assignX(1, firstX);
        return m;
    };
    using chart::DrawnSeriesWeight, chart::DrawnInOrderWeight, chart::DrawnCurveWeight,
        chart::PaintingGoingBackWeight, chart::PlotWeight;
    // Each series in its own default look, whose symbol's pictures it charges.
    const qint64 look = chart::chartSymbolLookBytes(chart::SymbolStyle {}.size);
    const qint64 inOrder = DrawnSeriesWeight + N * DrawnInOrderWeight + look;
    const qint64 curve = DrawnSeriesWeight + N * DrawnCurveWeight + look;
    const struct {
        const char* what;
        ChartModel back;
        ChartModel inOrder; // the same bytes, in order
        qint64 backDrawn;
        qint64 inOrderDrawn;
    } cases[] = {
        { "its first point's own x beyond the other points' numbers", chartOf(1, { 9999 }),
            chartOf(1, { 0.25 }), PlotWeight + curve + N * PaintingGoingBackWeight, PlotWeight + inOrder },
        { "ten series on series 1's x back and forth", chartOf(10, backAndForth), chartOf(10, ascending),
            PlotWeight + 10 * curve + N * PaintingGoingBackWeight, PlotWeight + 10 * inOrder },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.back.drawnWeight(), c.backDrawn);
        EXPECT_EQ(c.inOrder.drawnWeight(), c.inOrderDrawn);
        EXPECT_EQ(weighed(c.back.savePacked()).drawn, c.backDrawn);
        EXPECT_EQ(weighed(c.inOrder.savePacked()).drawn, c.inOrderDrawn);
        const QByteArray backXml = c.back.save(), inOrderXml = c.inOrder.save();
        ASSERT_EQ(backXml.size(), inOrderXml.size());
        EXPECT_EQ(weighed(backXml).drawn - weighed(inOrderXml).drawn, c.backDrawn - c.inOrderDrawn);
    }
}

// Reading takes for a point list the room its series states, and for the text labels and markers the room
// the scan counted, at once: a list once took a megabyte ahead however short, and labels
// grown as they came moved every label at each doubling (4,000,000 labels held Open for seconds without a
// question), their old room and their new held together.
TEST(ChartWeighing, ListsTakeTheRoomTheyStateAtOnce)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    const QByteArray short_ = inChart("<Group number=\"1\" numSeries=\"1\"><Series number=\"1\" points=\"3\">"
                                      "<X>- - -</X><Y>74.1 74.2 74.3</Y></Series></Group>");
    const qint64 shortPeak = heappeak::peakWhile([&] {
        ChartModel m;
        ASSERT_TRUE(m.load(short_));
        ASSERT_EQ(m.group(1).y(1, 3), 74.3);
    });
    EXPECT_LT(shortPeak, qint64(512) << 10);

    constexpr int N = 100000;
    const struct {
        const char* what;
        QByteArray element;
        qint64 size; // what one keeps of its list's room
    } lists[] = {
        { "text labels", "<Label text=\"t\"/>", qint64(sizeof(chart::ChartLabel)) },
        { "markers", "<Marker key=\"k\"/>", qint64(sizeof(chart::Marker)) },
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.what);
        const QByteArray part = inChart(l.element.repeated(N));
        ChartModel m;
        const qint64 before = heappeak::inUse();
        const qint64 peak = heappeak::peakWhile([&] { ASSERT_TRUE(m.load(part)); });
        const qint64 kept = heappeak::inUse() - before;
        EXPECT_LT(peak - kept, N * l.size / 4) << peak << " at the peak, " << kept << " kept";
    }
}

// A chart's symbols are charged the pictures of each look they are drawn in, once a look however many
// series share it, all of a chart's looks no more than the cache every window shares holds; looks too
// large for the cache the one picture of the largest, made while the chart draws; bars, which draw no
// symbols, nothing. Save's weighing of the model, the packed form's walk and the XML form's scan agree.
TEST(ChartWeighing, SymbolsAreChargedOnceALookAndNoMoreThanTheCacheHolds)
{
    using chart::SymbolStyle;
    namespace Shape = chart::Shape;
    namespace ChartType = chart::ChartType;
    // series of 10 points each, series s drawn with the symbol look(s). Its twin without symbols keeps their
    // sizes and colours, so that its forms differ from it only in their shapes' codes, of one digit each.
    auto chartOf = [](int type, int series, const std::function<SymbolStyle(int)>& look) {
        ChartModel m;
        m.group(1).setChartType(type);
        m.group(1).setNumSeries(series);
        for (int s = 1; s <= series; ++s) {
            m.group(1).assignY(s, std::vector<double>(10, double(s % 7) + 0.5));
            m.group(1).style(s).symbol = look(s);
        }
        return m;
    };
    const auto lookOf = [](int size) { return chart::chartSymbolLookBytes(size); };
    const quint32 blue = chart::rgb(0, 0, 255);
    const struct {
        const char* what;
        int type;
        int series;
        std::function<SymbolStyle(int)> look;
        qint64 charged;
    } cases[] = {
        { "thirty series in one look", ChartType::Plot, 30,
            [=](int) {
                return SymbolStyle { Shape::FilledCircle, 20, blue };
            },
            lookOf(20) },
        { "thirty series in three colours", ChartType::Plot, 30,
            [=](int s) {
                return SymbolStyle { Shape::FilledCircle, 20, blue + quint32(s % 3) };
            },
            3 * lookOf(20) },
        { "two shapes of two sizes", ChartType::Plot, 4,
            [=](int s) {
                return SymbolStyle { s % 2 ? Shape::FilledBox : Shape::Star, s <= 2 ? 7 : 40, blue };
            },
            2 * lookOf(7) + 2 * lookOf(40) },
        { "symbols too large for the cache: one picture of the largest, made while it draws", ChartType::Plot,
            5,
            [=](int s) {
                return SymbolStyle { Shape::FilledCircle, 1000 - s, blue };
            },
            chart::symbolStampBytes(chart::chartSymbolSide(999)) },
        { "a colour a series, two thousand series", ChartType::Plot, 2000,
            [=](int s) {
                return SymbolStyle { Shape::FilledCircle, 20, quint32(s) * 40503u };
            },
            chart::SymbolStampsBudget },
        { "a radar in two looks", ChartType::Radar, 6,
            [=](int s) {
                return SymbolStyle { Shape::FilledDiamond, 12, blue + quint32(s % 2) };
            },
            2 * lookOf(12) },
        { "bars", ChartType::Bar, 6,
            [=](int s) {
                return SymbolStyle { Shape::Cross, 12, quint32(s) };
            },
            0 },
    };
    ASSERT_GT(lookOf(900), chart::SymbolLookMost);
    ASSERT_GT(2000 * lookOf(20), chart::SymbolStampsBudget);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const ChartModel with = chartOf(c.type, c.series, c.look);
        const ChartModel without = chartOf(c.type, c.series, [&](int s) {
            SymbolStyle none = c.look(s);
            none.shape = Shape::None;
            return none;
        });
        EXPECT_EQ(with.drawnWeight() - without.drawnWeight(), c.charged);
        EXPECT_EQ(weighed(with.savePacked()).drawn - weighed(without.savePacked()).drawn, c.charged);
        EXPECT_EQ(weighed(with.save()).drawn - weighed(without.save()).drawn, c.charged);
    }
}

// The walk over a packed part keeps series 1's own x, against which the order of the series without an x of
// their own is weighed: it takes their room at once, for the count their record states, so that the walk
// holds no more than the part is charged. Grown as they came, 1,048,577 x (8 MB) had the walk hold 20 MB as
// they moved to their last room, against the 17 MB the part is charged.
TEST(ChartWeighing, AWalkHoldsNoMoreThanThePartIsCharged)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    constexpr int N = (1 << 20) + 1;
    ChartModel m;
    m.group(1).setNumSeries(1);
    std::vector<double> x(N), y(N);
    for (int i = 0; i < N; ++i) {
        x[size_t(i)] = i * 0.37;
        y[size_t(i)] = double((qint64(i) * 7919) % 100003) / 7.0;
    }
    m.group(1).assignY(1, std::move(y));
    m.group(1).assignX(1, std::move(x));
    const QByteArray part = m.savePacked();
    basic::UnpackAllowance a;
    const qint64 peak = heappeak::peakWhile([&] { ASSERT_TRUE(ChartModel::weighPacked(part, a)); });
    EXPECT_GE(a.used, 16 * qint64(N));
    EXPECT_LE(peak, a.used) << "the walk held " << peak << " bytes, charged " << a.used;
}

// A graph's symbols are painted from the points its pixel columns keep, in room beside its graph that is
// given back once the series is drawn: a chart is charged it for its largest series, and the walk over the
// packed form finds what Save's weighing of the model finds. A series of one value keeps a point a column;
// a series without symbols, or whose x goes back (drawn as a curve, charged apart), takes nothing of it.
TEST(ChartWeighing, SymbolsArePaintedFromThePointsTheirColumnsKeep)
{
    constexpr int N = 200000;
    std::vector<double> y(N), back(N);
    for (int i = 0; i < N; ++i) {
        y[size_t(i)] = double((qint64(i) * 7919) % 100003) / 7.0;
        back[size_t(i)] = double((qint64(i) * 104729) % N);
    }
    using chart::SymbolPointWeight, chart::SymbolPointsKept, chart::SymbolColumns;
    const struct {
        const char* what;
        int points;
        bool symbols;
        bool oneValue;
        const std::vector<double>* ownX;
        qint64 painting;
    } cases[] = {
        { "a long line with symbols", N, true, false, nullptr, SymbolPointWeight * SymbolPointsKept },
        { "a short line with symbols", 1000, true, false, nullptr, SymbolPointWeight * 1000 },
        { "a long line without symbols", N, false, false, nullptr, 0 },
        { "a long series of one value", N, true, true, nullptr, SymbolPointWeight * SymbolColumns },
        { "a long line whose x goes back", N, true, false, &back, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ChartModel m;
        m.group(1).setNumSeries(2);
        if (c.oneValue)
            m.group(1).fillY(1, c.points, 74.5);
        else
            m.group(1).assignY(1, std::vector<double>(y.begin(), y.begin() + c.points));
        if (c.ownX)
            m.group(1).assignX(1, *c.ownX);
        if (!c.symbols)
            m.group(1).style(1).symbol.shape = chart::Shape::None;
        m.group(1).assignY(2, std::vector<double>(y.begin(), y.begin() + 10));
        m.group(1).style(2).symbol.shape = chart::Shape::None;
        EXPECT_EQ(m.paintingWeight(), c.painting);
        basic::UnpackAllowance a;
        qint64 painting = -1;
        ASSERT_TRUE(ChartModel::weighPacked(m.savePacked(), a, nullptr, nullptr, &painting));
        EXPECT_EQ(painting, c.painting);
    }
}
