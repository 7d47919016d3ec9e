// The chart layer's shortcuts against the plain ways they stand in for: series stored as a window of
// written values, text tickers kept in sorted arrays, plottable points built from hole runs, and the
// long back-and-forth straight line drawn at once.
#include "TestSupport.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartLabelTickers.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QDir>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>

using namespace chart;
using B = ChartModel::Bound;

namespace {

constexpr double FastNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double FastInf = std::numeric_limits<double>::infinity();

// The plain series store the group had before (every point held, x of every point once one is written),
// with the same reading rules; the window store must answer every question as this does.
struct PlainSeries {
    // x is either no longer than y or empty; a shorter x is normal, since assignY can lengthen y
    // alone. A NaN in x means "no x of its own here", while a missing y is held as HoleValue.
    std::vector<double> x, y;
};
// Series and points count from 1, so each access subtracts one. The caller sizes s first, and
// points passed to setY and setX must lie in 1..MaxPoints, because setNumPoints clamps the length
// and the write that follows isn't checked again.
struct PlainGroup {
    std::vector<PlainSeries> s;
    void setNumPoints(int series, int count)
    {
        PlainSeries& d = s[size_t(series - 1)];
        count = std::clamp(count, 0, ChartGroup::MaxPoints);
        // An x list never written stays empty, so its points keep falling back to series 1 or to
        // their number. Once written it follows the length of y, with new slots reading as unset.
        if (!d.x.empty())
            d.x.resize(size_t(count), FastNaN);
        // Shortening drops the values for good: cut to 2 points and grown again to 5, points 3 to
        // 5 come back as holes, not as what they held before.
        d.y.resize(size_t(count), HoleValue);
    }
    void setY(int series, int point, double v)
    {
        // Writing past the end lengthens the series first, so a first write at point 4 gives four
        // points of which 1 to 3 are holes.
        if (int(s[size_t(series - 1)].y.size()) < point)
            setNumPoints(series, point);
        // Only NaN is turned into a hole; an infinity is stored as it is.
        s[size_t(series - 1)].y[size_t(point - 1)] = std::isnan(v) ? HoleValue : v;
    }
    void setX(int series, int point, double v)
    {
        // A NaN x is dropped whole: it neither clears an x written earlier nor lengthens the
        // series.
        if (std::isnan(v))
            return;
        // An x past the end lengthens the series as well. With four points, an x at point 6 makes
        // six points, 5 and 6 with hole values in y.
        if (int(s[size_t(series - 1)].y.size()) < point)
            setNumPoints(series, point);
        PlainSeries& d = s[size_t(series - 1)];
        // setNumPoints leaves an empty x alone, and assignY may have made y longer than x, so x
        // must be brought up to y's length before the write below can index it.
        if (d.x.size() < d.y.size())
            d.x.resize(d.y.size(), FastNaN);
        d.x[size_t(point - 1)] = v;
    }
    // The new values set the length of the series outright, shorter or longer. The x values of
    // points that remain are kept.
    void assignY(int series, std::vector<double> v)
    {
        PlainSeries& d = s[size_t(series - 1)];
        for (double& e : v)
            e = std::isnan(e) ? HoleValue : e;
        d.y = v;
        // Cuts x only when it is too long. When y has grown, x stays short and the reader treats
        // the points beyond it as having no x of their own.
        if (d.x.size() > d.y.size())
            d.x.resize(d.y.size());
    }
    // Unlike assignY this never shortens the series. Three values of -2 given five x values become
    // five points, the last two holes.
    void assignX(int series, std::vector<double> v)
    {
        PlainSeries& d = s[size_t(series - 1)];
        if (d.y.size() < v.size())
            d.y.resize(v.size(), HoleValue);
        // x values beyond the new list are forgotten, not kept: {4, 5} given to a three-point
        // series leaves point 3 with NaN, and so with its fallback.
        v.resize(d.y.size(), FastNaN);
        d.x = v;
    }
    void fillY(int series, int count, double v) { assignY(series, std::vector<double>(size_t(count), v)); }
    // An x is looked up in three steps: the series' own, then series 1's at the same point, then
    // the point number itself.
    double x(int series, int point) const
    {
        const PlainSeries& d = s[size_t(series - 1)];
        // The series' own length decides first, so a point past its end is a hole even where
        // series 1 has an x to lend.
        if (size_t(point) > d.y.size())
            return HoleValue;
        if (size_t(point) <= d.x.size() && !std::isnan(d.x[size_t(point - 1)]))
            return d.x[size_t(point - 1)];
        const PlainSeries& f = s[0];
        // Series 1 has nobody to borrow from, so it goes straight on to the point number.
        if (series != 1 && size_t(point) <= f.x.size() && !std::isnan(f.x[size_t(point - 1)]))
            return f.x[size_t(point - 1)];
        return double(point);
    }
    double y(int series, int point) const
    {
        const PlainSeries& d = s[size_t(series - 1)];
        return size_t(point) <= d.y.size() ? d.y[size_t(point - 1)] : HoleValue;
    }
};

// Compares the two stores through each way of reading. Both must hold three series. An ASSERT that
// fails leaves only this function, so the caller goes on with its next step.
void expectSame(const ChartGroup& g, const PlainGroup& plain, const std::string& where)
{
    for (int series = 1; series <= 3; ++series) {
        const int n = int(plain.s[size_t(series - 1)].y.size());
        ASSERT_EQ(g.numPoints(series), n) << where << " series " << series;
        // A few points beyond the end too: they read as holes.
        for (int p = 1; p <= n + 3; ++p) {
            const double y = g.y(series, p), py = plain.y(series, p);
            const double x = g.x(series, p), px = plain.x(series, p);
            // Equality alone would reject two NaN values, so both being NaN counts as the same;
            // infinities compare equal as usual.
            ASSERT_TRUE(y == py || (std::isnan(y) && std::isnan(py))) << where << " y " << series << "," << p;
            ASSERT_EQ(x, px) << where << " x " << series << "," << p;
            // x alone can't tell an own value from a borrowed one or from the point number, as
            // they may be equal. This checks where the value comes from.
            ASSERT_EQ(g.hasOwnX(series, p),
                size_t(p) <= plain.s[size_t(series - 1)].x.size()
                    && !std::isnan(plain.s[size_t(series - 1)].x[size_t(p - 1)]))
                << where << " own x " << series << "," << p;
        }
        // The reader used for drawing and ranges gives the same points.
        const ChartGroup::SeriesReader r = g.reader(series);
        // The reader counts from 0 and the group from 1, hence the i + 1 in the comparisons below.
        ASSERT_EQ(r.count, size_t(n));
        for (size_t i = 0; i < r.count; ++i) {
            ASSERT_EQ(r.x(i), plain.x(series, int(i) + 1)) << where;
            const double y = r.y(i), py = plain.y(series, int(i) + 1);
            ASSERT_TRUE(y == py || (std::isnan(y) && std::isnan(py))) << where;
            // A caller may skip all points outside [windowBegin, windowEnd) when the reader says
            // they are holes, so a written value lying out there would be lost without a trace.
            // The plain store shows that none does.
            if (r.holesOutsideWindow() && (i < r.windowBegin || i >= r.windowEnd)) {
                ASSERT_TRUE(isHole(py)) << where << " outside the window " << i;
            }
        }
    }
}

} // namespace

// Each write goes to the window store and to the plain one alike, and expectSame then compares
// them. A new kind of write needs a branch on both sides, or the two drift apart.
TEST(ChartFastPath, WindowedSeriesReadAsEveryPointHeld)
{
    // Scripted writes as builders make them: forwards, backwards, sparse, past the end, shortened,
    // one-value series grown and written into, holes and non-finite values.
    struct Step {
        char op; // n setNumPoints, y setY, x setX, Y assignY, X assignX, f fillY
        int series;
        int point; // or count
        double value;
        std::vector<double> values;
    };
    // Each step lists op, series, point or count, value and values. The point and value of 'X' and
    // 'Y' steps are not used, nor is the value of an 'n' step.
    const std::vector<std::pair<const char*, std::vector<Step>>> scripts {
        { "forwards with holes left out",
            { { 'n', 1, 6, 0, {} }, { 'x', 1, 1, 1, {} }, { 'x', 1, 2, 2, {} }, { 'y', 1, 1, 5, {} },
                { 'y', 1, 3, 7, {} }, { 'n', 2, 6, 0, {} }, { 'y', 2, 6, -1, {} } } },
        { "backwards",
            { { 'n', 2, 5, 0, {} }, { 'y', 2, 5, 1, {} }, { 'y', 2, 4, 2, {} }, { 'y', 2, 2, 3, {} },
                { 'y', 2, 1, 4, {} }, { 'x', 2, 3, 9, {} } } },
        { "beyond the end and shortened",
            { { 'y', 1, 4, 1, {} }, { 'x', 1, 6, 2, {} }, { 'n', 1, 2, 0, {} }, { 'y', 1, 5, 3, {} },
                { 'n', 1, 0, 0, {} }, { 'n', 1, 3, 0, {} } } },
        { "hole values written",
            { { 'n', 3, 4, 0, {} }, { 'y', 3, 2, FastNaN, {} }, { 'y', 3, 3, HoleValue, {} },
                { 'y', 3, 4, FastInf, {} }, { 'y', 3, 1, -FastInf, {} }, { 'x', 3, 2, FastNaN, {} } } },
        { "one value, grown and written into",
            { { 'f', 2, 4, 74.01, {} }, { 'y', 2, 2, 1, {} }, { 'n', 2, 7, 0, {} }, { 'y', 2, 7, 2, {} },
                { 'f', 3, 3, FastNaN, {} }, { 'f', 1, 5, 0.5, {} }, { 'x', 1, 3, 3, {} },
                { 'n', 1, 2, 0, {} }, { 'n', 1, 4, 0, {} } } },
        { "one value, x beyond it",
            { { 'f', 2, 3, -2, {} }, { 'X', 2, 0, 0, { 1, 2, 3, 4, 5 } }, { 'y', 2, 1, 6, {} },
                { 'f', 2, 2, 8, {} } } },
        { "whole series over written points",
            { { 'y', 1, 3, 1, {} }, { 'x', 1, 3, 1, {} }, { 'Y', 1, 0, 0, { 1, FastNaN, 3 } },
                { 'X', 1, 0, 0, { 4, 5 } }, { 'Y', 2, 0, 0, { 1, 2, 3, 4, 5 } }, { 'y', 2, 7, 1, {} },
                { 'n', 2, 2, 0, {} }, { 'Y', 3, 0, 0, {} } } },
    };
    for (const auto& [name, steps] : scripts) {
        // Each script starts from fresh stores, so its steps rely only on those before them in the
        // same list.
        ChartGroup g;
        g.setNumSeries(3);
        PlainGroup plain;
        plain.s.resize(3);
        int k = 0;
        for (const Step& st : steps) {
            switch (st.op) {
            case 'n':
                g.setNumPoints(st.series, st.point);
                plain.setNumPoints(st.series, st.point);
                break;
            case 'y':
                g.setY(st.series, st.point, st.value);
                plain.setY(st.series, st.point, st.value);
                break;
            case 'x':
                g.setX(st.series, st.point, st.value);
                plain.setX(st.series, st.point, st.value);
                break;
            case 'Y':
                g.assignY(st.series, st.values);
                plain.assignY(st.series, st.values);
                break;
            case 'X':
                g.assignX(st.series, st.values);
                plain.assignX(st.series, st.values);
                break;
            case 'f':
                g.fillY(st.series, st.point, st.value);
                plain.fillY(st.series, st.point, st.value);
                break;
            }
            // Compared after every step, so a difference is reported at the write that caused it,
            // counted from 1, before later writes can cover it.
            expectSame(g, plain, std::string(name) + " step " + std::to_string(++k));
        }
    }

    // Random writes of every kind on long series.
    std::mt19937 gen(5);
    // The generator is seeded with a fixed number, so a failing round comes up again on the next
    // run with the same library.
    for (int round = 0; round < 20; ++round) {
        ChartGroup g;
        g.setNumSeries(3);
        PlainGroup plain;
        plain.s.resize(3);
        std::uniform_int_distribution<int> op(0, 9), series(1, 3), point(1, 300);
        for (int k = 0; k < 60; ++k) {
            const int s = series(gen), p = point(gen);
            // Writes 0, 11, 22 and so on use NaN, so holes pass through each kind of y write. The
            // others run from -29.5 at point 1 to 120 at point 300.
            const double v = (k % 11 == 0) ? FastNaN : double(p) * 0.5 - 30;
            switch (op(gen)) {
            case 0:
                g.setNumPoints(s, p);
                plain.setNumPoints(s, p);
                break;
            case 1:
            case 2:
            case 3: // a run forwards, as a builder writes
                // The run may go past the drawn range, up to point 339, and so also lengthens
                // series. When v is NaN, v + q is NaN too and the whole run writes holes.
                for (int q = p; q < p + 40; ++q) {
                    g.setY(s, q, v + q);
                    plain.setY(s, q, v + q);
                }
                break;
            case 4:
                g.setY(s, p, v);
                plain.setY(s, p, v);
                break;
            case 5:
                g.setX(s, p, v);
                plain.setX(s, p, v);
                break;
            case 6: {
                // A p of 1 or 2 gives an empty list, which empties the series; 300 gives a hundred
                // equal values.
                std::vector<double> values(size_t(p / 3), v);
                g.assignY(s, values);
                plain.assignY(s, values);
                break;
            }
            case 7: {
                // The list starts with a NaN and has another at each fifth place, so own x values
                // and fallbacks are mixed within one series.
                std::vector<double> values(size_t(p / 2));
                for (size_t i = 0; i < values.size(); ++i)
                    values[i] = i % 5 == 0 ? FastNaN : double(i);
                g.assignX(s, values);
                plain.assignX(s, values);
                break;
            }
            // Draws 8 and 9 come here, making a one-value fill about one write in five, often
            // followed by writes into it.
            default:
                g.fillY(s, p, v);
                plain.fillY(s, p, v);
                break;
            }
        }
        // Checked once after all sixty writes, so the stores also go through long chains of
        // changes with no reads in between, unlike in the scripts.
        expectSame(g, plain, "random round " + std::to_string(round));
    }
}

TEST(ChartFastPath, RangesAndComparisonSeeOneValueSeriesAsWrittenOut)
{
    // A limit line of one value gives the same ranges and compares equal to the same line written
    // point by point.
    ChartModel a, b;
    // Both models get the same series 1 and 3, so only the way series 2 is written can make them
    // differ. The x values run from 11 to 60.
    for (ChartModel* m : { &a, &b }) {
        ChartGroup& g = m->group(1);
        g.setNumSeries(3);
        for (int p = 1; p <= 50; ++p)
            g.setX(1, p, p + 10);
        g.setNumPoints(3, 50);
        // One written point among fifty holes, below everything else, so a range that missed it or
        // took in the holes would show.
        g.setY(3, 20, -4);
    }
    a.group(1).fillY(2, 50, 74.01);
    b.group(1).setNumPoints(2, 50);
    for (int p = 1; p <= 50; ++p)
        b.group(1).setY(2, p, 74.01);
    EXPECT_TRUE(a == b);
    for (int axis : { 1, 2 })
        for (B which : { B::Min, B::Max, B::DataMin, B::DataMax })
            EXPECT_EQ(a.bound(axis, which), b.bound(axis, which)) << axis;
    // -4 is the lower of the two y values present, -4 and 74.01. Fixed numbers are needed here
    // because two models that are wrong in the same way would still agree above.
    EXPECT_EQ(a.bound(2, B::DataMin), -4);
    // Axis 1 is the x axis: the last point gives 50 + 10 = 60.
    EXPECT_EQ(a.bound(1, B::DataMax), 60);
}

// QCustomPlot's own text ticker is the measure. The chart's ticker is filled in its two ways, from
// accessor functions and from a ValueLabels store, and both must produce the same ticks and texts.
TEST(ChartFastPath, TextTickerGivesWhatTheLibraryMapGives)
{
    struct Case {
        const char* name;
        std::vector<std::pair<double, QString>> labels;
    };
    std::vector<std::pair<double, QString>> many;
    for (int k = 1; k <= 3000; ++k)
        many.push_back({ double(k), QString::number(k) });
    // The library keys labels by value, so equal values merge. In the third case 2 is added three
    // times and must come out once, with the text "z".
    const std::vector<Case> cases {
        { "in order", { { 1, "a" }, { 2, "b" }, { 3, "c" }, { 10, "d" } } },
        { "out of order", { { 5, "e" }, { -1, "m" }, { 2.5, "h" }, { 0, "z" }, { 100, "far" } } },
        { "equal values: first value, last text",
            { { 2, "x" }, { 1, "a" }, { 2, "y" }, { 2, "z" }, { 3, "c" } } },
        { "zeros of both signs", { { 0.0, "plus" }, { -0.0, "minus" }, { 1, "one" } } },
        { "infinite and NaN values", { { 1, "a" }, { FastInf, "inf" }, { FastNaN, "nan" }, { 2, "b" } } },
        { "empty texts and one label", { { 7, "" } } },
        { "none", {} },
        { "many", many },
    };
    // Besides wide ranges there are one lying between whole values, some with no labels inside in
    // most cases, and one of zero width at 2.
    const std::vector<QCPRange> ranges { { 0, 4 }, { 2.2, 2.8 }, { -10, 200 }, { 0.5, 3000.5 },
        { 4000, 5000 }, { -5, -2 }, { 2, 2 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QCPAxisTickerText library;
        LabelTicker fast, fromStore;
        ValueLabels store;
        // The order of adding is kept for both, since it decides which text wins among equal
        // values.
        for (const auto& [v, t] : c.labels) {
            library.addTick(v, t);
            store.append(v, t);
        }
        fast.setLabels(
            c.labels.size(), [&](size_t i) { return c.labels[i].first; },
            [&](size_t i) -> const QString& { return c.labels[i].second; });
        fromStore.setLabels(store);
        for (const QCPRange& r : ranges) {
            QVector<double> ticks;
            QVector<QString> texts;
            library.generate(r, QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, &texts);
            for (LabelTicker* t : { &fast, &fromStore }) {
                QVector<double> fastTicks;
                QVector<QString> fastTexts;
                t->generate(r, QLocale::c(), QLatin1Char('g'), 6, fastTicks, nullptr, &fastTexts);
                // The counts must agree before the loop below may index fastTicks by the positions
                // of ticks.
                ASSERT_EQ(fastTicks.size(), ticks.size()) << r.lower << ".." << r.upper;
                for (qsizetype i = 0; i < ticks.size(); ++i) {
                    EXPECT_TRUE(
                        fastTicks[i] == ticks[i] || (std::isnan(ticks[i]) && std::isnan(fastTicks[i])));
                    // 0.0 and -0.0 compare equal, so the sign is checked apart. It tells which of
                    // two zeros was kept as the tick value.
                    EXPECT_EQ(std::signbit(fastTicks[i]), std::signbit(ticks[i]));
                }
                EXPECT_EQ(fastTexts, texts) << r.lower << ".." << r.upper;
            }
        }
    }
}

namespace {

// The ticker's measuring of its widest label, opened for the comparison below.
struct WidestProbe : LabelTicker {
    using LabelTicker::widestLongText;
};

// A store of the given labels, appended one by one (the plain way an axis gets them).
ValueLabels fpListed(const std::vector<ValueLabel>& labels)
{
    ValueLabels store;
    for (const ValueLabel& l : labels)
        store.append(l.value, l.text);
    return store;
}

// Reads the store through its iterator into a plain vector and checks on the way that access by
// index gives the same lengths and values. The tests below rely on it for both.
std::vector<ValueLabel> fpRead(const ValueLabels& store)
{
    std::vector<ValueLabel> out;
    for (const ValueLabel& l : store)
        out.push_back(l);
    EXPECT_EQ(out.size(), store.size());
    for (size_t i = 0; i < store.size(); ++i) {
        EXPECT_EQ(store.textLength(i), store.text(i).size()) << i;
        // Compared bit by bit, because a NaN never equals itself and == can't tell the two zeros
        // apart.
        EXPECT_EQ(std::bit_cast<std::uint64_t>(store.value(i)), std::bit_cast<std::uint64_t>(out[i].value))
            << i;
    }
    return out;
}

} // namespace

TEST(ChartFastPath, NumberedLabelsReadAsTheirWrittenNumbers)
{
    // Sample labels by order are kept as a count; every reading (texts as QString::number writes them,
    // values, tails, equality, later additions) is that of the labels written out one by one.
    struct Case {
        const char* name;
        long long first;
        size_t count;
    };
    // "digit counts change" covers 95 to 1104 and so passes 99 to 100 and 999 to 1000, where the
    // texts grow by a digit. "around zero" covers -3 to 3, with minus signs.
    for (const Case& c : { Case { "samples 1..1000", 1, 1000 }, Case { "from 2 (moving ranges)", 2, 99 },
             Case { "one", 1, 1 }, Case { "none", 1, 0 }, Case { "around zero", -3, 7 },
             Case { "digit counts change", 95, 1010 } }) {
        SCOPED_TRACE(c.name);
        std::vector<ValueLabel> plain;
        for (size_t i = 0; i < c.count; ++i) {
            const long long n = c.first + static_cast<long long>(i);
            plain.push_back({ static_cast<double>(n), QString::number(n) });
        }
        const ValueLabels numbered = ValueLabels::numbered(c.first, c.count);
        // An empty run counts as an ordinary empty store, not as a numbered one.
        EXPECT_EQ(numbered.isNumbered(), c.count > 0);
        EXPECT_EQ(fpRead(numbered), plain);
        // The two sides are built differently, so equality is asked in both directions.
        EXPECT_TRUE(numbered == fpListed(plain));
        EXPECT_TRUE(fpListed(plain) == numbered);
        EXPECT_TRUE(numbered == ValueLabels(plain));
        for (size_t from : { size_t(0), size_t(1), size_t(3), c.count, c.count + 2 }) {
            // A tail starting past the end is empty rather than an error; min keeps the iterator
            // inside the plain vector for c.count + 2.
            const std::vector<ValueLabel> rest(
                plain.begin() + std::ptrdiff_t(std::min(from, plain.size())), plain.end());
            EXPECT_EQ(fpRead(numbered.tail(from)), rest) << from;
            EXPECT_EQ(fpRead(fpListed(plain).tail(from)), rest) << from;
        }
        // Adding after numbered labels writes them out first; the copy taken before keeps its own.
        ValueLabels grown = numbered;
        grown.append(0.5, QStringLiteral("half"));
        std::vector<ValueLabel> plainGrown = plain;
        plainGrown.push_back({ 0.5, QStringLiteral("half") });
        EXPECT_EQ(fpRead(grown), plainGrown);
        EXPECT_EQ(fpRead(numbered), plain);
        EXPECT_FALSE(grown == numbered);
        // The changes below touch the first and last label, so the empty case has to be left out.
        if (c.count > 0) {
            // Same count, another text or value: not equal.
            std::vector<ValueLabel> changed = plain;
            changed.back().text += QLatin1Char('x');
            EXPECT_FALSE(numbered == ValueLabels(changed));
            changed = plain;
            changed.front().value += 0.25;
            EXPECT_FALSE(ValueLabels(changed) == numbered);
            // Numbered stores of equal length but another start, such as 1..1000 and 2..1001, must
            // differ: comparing counts alone isn't enough.
            EXPECT_FALSE(numbered == ValueLabels::numbered(c.first + 1, c.count));
        }
    }
}

TEST(ChartFastPath, LabelStoreKeepsWhatAVectorOfLabelsKeeps)
{
    // Texts of every kind in one buffer: empty, non-Latin, long; values non-finite, equal, signed
    // zeros. Copies share the store until one is changed.
    const std::vector<ValueLabel> plain { { 3, QStringLiteral("UCL= 74.0123") }, { -0.0, QString() },
        { 0.0, QStringLiteral("") }, { std::numeric_limits<double>::quiet_NaN(), QStringLiteral("nan") },
        { 1e308, QStringLiteral("가나다") }, { 2, QString(300, QLatin1Char('w')) },
        { 2, QStringLiteral("again") } };
    const ValueLabels store = fpListed(plain);
    const std::vector<ValueLabel> back = fpRead(store);
    ASSERT_EQ(back.size(), plain.size());
    // Compared label by label, since the list holds a NaN and so a comparison of whole lists can't
    // succeed.
    for (size_t i = 0; i < plain.size(); ++i) {
        EXPECT_EQ(back[i].text, plain[i].text) << i;
        EXPECT_EQ(std::bit_cast<std::uint64_t>(back[i].value), std::bit_cast<std::uint64_t>(plain[i].value))
            << i;
    }
    // Equality as the vector's: a NaN value is never equal, so neither is the list that holds it.
    EXPECT_EQ(store == fpListed(plain), plain == plain);
    // The first three labels stop short of the NaN, so here equality can hold. They include both
    // zeros and both a null and an empty text.
    const std::vector<ValueLabel> finite(plain.begin(), plain.begin() + 3);
    EXPECT_TRUE(fpListed(finite) == ValueLabels(finite));
    ValueLabels copy = store;
    copy.append(9, QStringLiteral("nine"));
    // The append to the copy must show in the copy alone; the sizes and texts of both are checked.
    EXPECT_EQ(store.size(), plain.size());
    EXPECT_EQ(copy.size(), plain.size() + 1);
    EXPECT_EQ(copy.text(plain.size()), QStringLiteral("nine"));
    EXPECT_EQ(store.text(0), QStringLiteral("UCL= 74.0123"));
    // The same for clear: emptying one copy must leave the store it was copied from with its eight
    // labels.
    ValueLabels cleared = copy;
    cleared.clear();
    EXPECT_TRUE(cleared.empty());
    EXPECT_TRUE(cleared == ValueLabels());
    EXPECT_EQ(copy.size(), plain.size() + 1);
    const ValueLabels braced { { 1, QStringLiteral("a") }, { 2, QStringLiteral("b") } };
    EXPECT_EQ(
        fpRead(braced), (std::vector<ValueLabel> { { 1, QStringLiteral("a") }, { 2, QStringLiteral("b") } }));
}

TEST(ChartFastPath, TickerReadingTheStoreMeasuresAndLabelsAsThePlainTicker)
{
    // The ticker reads a store of rising values in place; what it shows and the widest text it
    // measures are those of the ticker given every label's text.
    std::vector<ValueLabel> dates;
    // Every 97th label has no text, so gaps stand among texts of differing length, while the
    // values keep rising.
    for (int k = 1; k <= 700; ++k)
        dates.push_back(
            { double(k), k % 97 == 0 ? QString() : QStringLiteral("2026-%1-%2").arg(k % 12).arg(k % 28) });
    // The "falling" store has values 3, 2, 1, which can't be read in place as a rising one can,
    // and so checks that its labels still come out in the ticker's order.
    const std::vector<std::pair<const char*, ValueLabels>> cases { { "numbered",
                                                                       ValueLabels::numbered(1, 2500) },
        { "numbered from 2", ValueLabels::numbered(2, 12) }, { "texts", fpListed(dates) },
        { "one", fpListed({ { 4, QStringLiteral("W") } }) }, { "none", ValueLabels() },
        { "falling",
            fpListed(
                { { 3, QStringLiteral("c") }, { 2, QStringLiteral("bb") }, { 1, QStringLiteral("a") } }) } };
    const QFontMetricsF metrics(QFont(QStringLiteral("Arial"), 9));
    for (const auto& [name, store] : cases) {
        SCOPED_TRACE(name);
        const std::vector<ValueLabel> plain = fpRead(store);
        // One ticker takes the store itself, the other a text for each label. The lambdas hand out
        // references into plain, which has to outlive the setLabels call.
        WidestProbe fromStore, fromTexts;
        fromStore.setLabels(store);
        fromTexts.setLabels(
            plain.size(), [&](size_t i) { return plain[i].value; },
            [&](size_t i) -> const QString& { return plain[i].text; });
        EXPECT_EQ(fromStore.widestLongText(metrics), fromTexts.widestLongText(metrics));
        for (const QCPRange& r :
            { QCPRange(0, 3000), QCPRange(1.5, 9.5), QCPRange(600, 601), QCPRange(-5, 0.5) }) {
            QVector<double> ticks, storeTicks;
            QVector<QString> texts, storeTexts;
            fromTexts.generate(r, QLocale::c(), QLatin1Char('g'), 6, ticks, nullptr, &texts);
            fromStore.generate(r, QLocale::c(), QLatin1Char('g'), 6, storeTicks, nullptr, &storeTexts);
            EXPECT_EQ(storeTicks, ticks) << r.lower << ".." << r.upper;
            EXPECT_EQ(storeTexts, texts) << r.lower << ".." << r.upper;
        }
    }
}

// The widest label is measured among the longest texts and those a character shorter: four wide letters
// outmeasure five narrow ones.
TEST(ChartFastPath, TheWidestLabelIsTheWidestInPixelsNotInCharacters)
{
    const QFontMetricsF metrics(QFont(QStringLiteral("Arial"), 9));
    const QString narrow = QStringLiteral("iiiii"), wide = QStringLiteral("WWWW");
    // The test rests on this holding for the font the machine really supplies, so it is checked
    // first.
    ASSERT_GT(metrics.horizontalAdvance(wide), metrics.horizontalAdvance(narrow));
    // Both orders are tried, so neither the first nor the last label can win by its place alone.
    for (const auto& labels :
        { fpListed({ { 1, narrow }, { 2, wide } }), fpListed({ { 1, wide }, { 2, narrow } }) }) {
        WidestProbe ticker;
        ticker.setLabels(labels);
        EXPECT_EQ(ticker.widestLongText(metrics), metrics.horizontalAdvance(wide));
    }
}

TEST(ChartFastPath, PlotPointsFromHoleRunsAreThosePointByPoint)
{
    // Series whose holes lie before, inside and after the written values, a series never written, a
    // one-value series and series 1's x shared: the plot gets exactly the points (a NaN after each
    // hole that follows a drawn point) it got point by point.
    ChartView view;
    view.resize(500, 300);
    ChartGroup& g = view.model().group(1);
    g.setNumSeries(5);
    const int n = 40;
    for (int p = 1; p <= n; ++p)
        g.setX(1, p, p);
    // Series 3 gets its length here and no values, so it has forty holes and its graph must stay
    // empty.
    for (int s = 1; s <= 5; ++s)
        g.setNumPoints(s, n);
    for (int p = 1; p <= n; ++p)
        g.setY(1, p, p % 9 == 0 ? HoleValue : std::sin(p));
    // Series 2 should give 29 entries: points 12 to 14, a NaN at key 14 for the hole at 15, points
    // 16 to 20, and twenty NaN entries at key 20 for the holes 21 to 40.
    for (int p = 12; p <= 20; ++p)
        g.setY(2, p, p == 15 ? FastNaN : p * 0.25);
    g.fillY(4, n, 0.75);
    g.setY(5, 33, 1.5);
    // The graphs are looked at only after the view has been shown and pending events handled.
    view.show();
    QApplication::processEvents();
    auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
    ASSERT_EQ(plot->plottableCount(), 5);
    for (int s = 1; s <= 5; ++s) {
        SCOPED_TRACE(s);
        std::vector<std::pair<double, double>> expected;
        double lastKey = FastNaN;
        for (int p = 1; p <= g.numPoints(s); ++p) {
            const double x = g.x(s, p), y = g.y(s, p);
            if (isHole(x) || isHole(y)) {
                // Holes before the first drawn point have no key to stand at and add nothing.
                // Later ones repeat the last drawn key, so series 5, written at 33 alone, gives
                // one point and seven NaN entries.
                if (!std::isnan(lastKey))
                    expected.push_back({ lastKey, FastNaN });
                continue;
            }
            lastKey = x;
            expected.push_back({ x, y });
        }
        auto* graph = qobject_cast<QCPGraph*>(plot->plottable(s - 1));
        ASSERT_NE(graph, nullptr);
        // Asserted before the walk below, which indexes expected by the graph's own count.
        ASSERT_EQ(graph->dataCount(), int(expected.size()));
        int i = 0;
        for (auto it = graph->data()->constBegin(); it != graph->data()->constEnd(); ++it, ++i) {
            EXPECT_EQ(it->key, expected[size_t(i)].first) << i;
            const double v = expected[size_t(i)].second;
            EXPECT_TRUE(it->value == v || (std::isnan(v) && std::isnan(it->value))) << i;
        }
    }
}

// Sizes kept per text and font are those measured afresh, whatever order the fonts come in.
TEST(ChartFastPath, KeptTextSizesAreThoseMeasuredEachTime)
{
    const QStringList texts { QString(), QStringLiteral("Bolts (42.5%)"), QStringLiteral("Item 7321 (0.02%)"),
        QStringLiteral("two\nlines"), QStringLiteral("불량 (3.5%)"), QStringLiteral("  blanks  "),
        QString(200, QLatin1Char('W')) };
    std::vector<QFont> fonts;
    for (const FontSpec& spec : { FontSpec { QStringLiteral("Arial"), 10 },
             FontSpec { QStringLiteral("Arial"), 12 }, FontSpec { QStringLiteral("Courier New"), 9 } }) {
        fonts.push_back(toQFont(spec));
        QFont bold = toQFont(spec);
        bold.setBold(true);
        fonts.push_back(bold);
    }
    // One object serves both rounds. In the second, each size is asked for again after all other
    // texts, fonts and angles have been through it, so a size kept under the wrong key would show.
    TextSizes kept;
    for (int round = 0; round < 2; ++round) {
        for (const QString& text : texts) {
            // The font changes more often than the text, and each bold font differs from its
            // neighbour in weight only, so text or family and size are not enough to tell the
            // entries apart.
            for (const QFont& font : fonts) {
                for (double degrees : { 0.0, 90.0, 270.0, 30.0 }) {
                    ASSERT_EQ(kept.turned(text, font, degrees), turnedTextSize(text, font, degrees))
                        << text.toStdString() << " " << font.key().toStdString() << " " << degrees;
                }
            }
        }
    }
}

// A legend longer than its cell shows its first entries and leaves the header where a short legend
// leaves it.
TEST(ChartFastPath, LongLegendKeepsTheHeaderInPlace)
{
    // Draws the same pie with a given number of slices, each a series of one point with a legend
    // entry, so the two pictures differ only in that number.
    auto picture = [](int entries) {
        ChartView view;
        view.resize(500, 300);
        ChartModel& m = view.model();
        m.header().text = QStringLiteral("Pie chart");
        m.header().font.size = 12;
        m.legend().text = QStringLiteral("Item");
        ChartGroup& g = m.group(1);
        g.setChartType(ChartType::Pie);
        g.setNumSeries(entries);
        for (int s = 1; s <= entries; ++s) {
            g.setNumPoints(s, 1);
            g.setY(s, 1, s);
            g.seriesLabels() << QStringLiteral("Slice %1").arg(s);
        }
        return view.toImage();
    };
    const QImage few = picture(3);
    const QImage many = picture(400);
    ASSERT_EQ(few.size(), many.size());
    // The header band: the text at 12 points stands in the top 26 rows.
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < few.width(); ++x)
            ASSERT_EQ(few.pixel(x, y), many.pixel(x, y)) << x << "," << y;
    // The legend's first swatches (slice 1's colour) stand just under the title in both.
    auto firstSwatchRow = [](const QImage& image, QRgb colour) {
        for (int y = 0; y < image.height(); ++y)
            for (int x = image.width() * 2 / 3; x < image.width(); ++x)
                if (image.pixel(x, y) == colour)
                    return y;
        return -1;
    };
    // The colour is read from the default style of a fresh pie group instead of being written
    // here, so the test follows a change of palette.
    ChartModel probe;
    probe.group(1).setChartType(ChartType::Pie);
    probe.group(1).setNumSeries(1);
    const QRgb first = toQColor(probe.group(1).style(1).fill.color).rgb();
    const int fewRow = firstSwatchRow(few, first);
    const int manyRow = firstSwatchRow(many, first);
    EXPECT_GT(fewRow, 26);
    EXPECT_GT(manyRow, 26);
    // An upper limit as well, since a swatch below the header could still have been pushed far
    // down by the 400 entries.
    EXPECT_LT(manyRow, 80);
}
