// Symbols of a series whose x runs back and forth, drawn straight from the chart model, against the
// library's curve holding a copy of every point (the way such series were drawn before): same pixels,
// same data ranges.
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartSymbolStamps.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <functional>
#include <limits>
#include <random>

using namespace chart;

namespace {

// Draws each case twice in one QCustomPlot and compares the results. The chart first builds its
// own plottables from the model, and their key and value ranges and two pictures are recorded. The
// plot is then emptied and refilled with library curves holding the same points, which are
// measured and pictured the same way. Both rounds share the plot's axes and size, so a difference
// comes from the series drawing. Everything wanted from the first round must be taken before the
// plot is cleared, as clearing deletes its plottables.
constexpr double SymNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double SymInf = std::numeric_limits<double>::infinity();

// The library's curve with every point copied in (a hole as NaN), clipped to the plot area grown by the
// symbol room and stamping its symbols as the chart does.
class PlainSymbolCurve : public QCPCurve {
public:
    PlainSymbolCurve(QCPAxis* key, QCPAxis* value, int room)
        : QCPCurve(key, value)
        , m_room(room)
    {
    }

protected:
    // Grown by the room on all four sides, so a symbol centred just inside or outside the plot's
    // edge is not cut off there.
    QRect clipRect() const override
    {
        return QCPCurve::clipRect().adjusted(-m_room, -m_room, m_room, m_room);
    }
    void drawScatterPlot(
        QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style) const override
    {
        applyScattersAntialiasingHint(painter);
        // When the stamps return false, nothing is taken as drawn and the library paints the
        // symbols itself.
        if (!m_stamps.draw(painter, points, style, mPen))
            QCPCurve::drawScatterPlot(painter, points, style);
    }

private:
    int m_room;
    // Mutable because the library's drawing methods are const, while the stamps are used from
    // within them.
    mutable SymbolStamps m_stamps;
};

// Slots 0 to 2 hold key ranges, slot 3 the value range over all keys, slot 4 the one over the
// lower half of the keys. A range means something only where its found flag is set.
struct SymRanges {
    bool found[5] = {};
    QCPRange range[5];
};

// Key ranges in the three sign domains, value ranges over all keys and over a part of them.
SymRanges symRangesOf(const QCPAbstractPlottable* p)
{
    SymRanges r;
    const QCP::SignDomain domains[] = { QCP::sdBoth, QCP::sdPositive, QCP::sdNegative };
    for (int d = 0; d < 3; ++d)
        r.range[d] = p->getKeyRange(r.found[d], domains[d]);
    r.range[3] = p->getValueRange(r.found[3], QCP::sdBoth);
    bool found = false;
    const QCPRange keys = p->getKeyRange(found);
    // Keys from -2 to 6 have size 8, so the part asked for is -2 to 2. Without any key range, 0 to
    // 1 stands in, so that the call is still made and compared.
    r.range[4] = p->getValueRange(
        r.found[4], QCP::sdBoth, found ? QCPRange(keys.lower, keys.lower + keys.size() / 2) : QCPRange(0, 1));
    return r;
}

QImage symPicture(QCustomPlot* plot, double scale)
{
    // Width and height 0 take the plot's own size. The fixed format matters because QImage's
    // comparison also tells formats apart.
    return plot->toPixmap(0, 0, scale).toImage().convertToFormat(QImage::Format_ARGB32);
}

struct SymCase {
    const char* name;
    std::function<void(ChartModel&)> fill;
};

// Draws x independently for each point, so x runs back and forth in point order. The fixed seed
// makes runs repeatable. With draws 2 and 0.6, y is -1 + 0.2 = -0.8.
void symScatter(ChartGroup& g, int series, int n, unsigned seed, double spread)
{
    std::mt19937 gen(seed);
    std::normal_distribution<double> d(0, spread);
    g.setNumPoints(series, n);
    for (int p = 1; p <= n; ++p) {
        const double x = d(gen);
        g.setX(series, p, x);
        g.setY(series, p, -0.5 * x + d(gen) / 3);
    }
}

void symStyle(ChartGroup& g, int series, int shape, int size, quint32 colour)
{
    SeriesStyle& s = g.style(series);
    s.symbol.shape = shape;
    s.symbol.size = size;
    s.symbol.color = colour;
    s.line.pattern = LinePattern::None;
}

} // namespace

TEST(ChartModelSymbols, UnorderedSymbolSeriesDrawAsTheLibraryCurveDrawsTheirPoints)
{
    const std::vector<SymCase> cases = {
        { "pairs in random order",
            [](ChartModel& m) {
                ChartGroup& g = m.group(1);
                g.setNumSeries(1);
                symScatter(g, 1, 4000, 3, 1.0);
                symStyle(g, 1, Shape::FilledCircle, 9, rgb(0, 0, 255));
            } },
        { "holes, points without x, infinite and NaN values",
            [](ChartModel& m) {
                ChartGroup& g = m.group(1);
                g.setNumSeries(1);
                symScatter(g, 1, 3000, 5, 2.0);
                for (int p = 1; p <= 3000; p += 7)
                    g.setY(1, p, HoleValue);
                // Points past the written x have none of their own: holes.
                g.setNumPoints(1, 3400);
                // These y run from -19.9 to 20; with no x beside them they must not widen any
                // range.
                for (int p = 3001; p <= 3400; ++p)
                    g.setY(1, p, 0.1 * (p - 3200));
                // Odd points get plus infinity, even ones minus: 5, then 18. Later loops overwrite
                // earlier ones, so point 57, made a hole above, ends up infinite.
                for (int p = 5; p <= 3000; p += 13)
                    g.setY(1, p, p % 2 ? SymInf : -SymInf);
                for (int p = 2; p <= 3000; p += 19)
                    g.setY(1, p, SymNaN);
                symStyle(g, 1, Shape::FilledBox, 7, rgb(200, 0, 40));
            } },
        { "points beyond the axis ranges, some within a symbol of the edge",
            [](ChartModel& m) {
                ChartGroup& g = m.group(1);
                g.setNumSeries(1);
                symScatter(g, 1, 3000, 11, 1.5);
                for (int axis : { 1, 2 }) {
                    // The fixed bounds are narrower than the scatter's spread of 1.5, which leaves
                    // many points outside.
                    m.setBound(axis, ChartModel::Bound::Min, -1.0);
                    m.setBound(axis, ChartModel::Bound::Max, 1.2);
                }
                symStyle(g, 1, Shape::Circle, 12, rgb(0, 128, 0));
            } },
        { "a second series on the first one's x, written in part, and a series of one value",
            [](ChartModel& m) {
                ChartGroup& g = m.group(1);
                g.setNumSeries(3);
                symScatter(g, 1, 2000, 13, 1.0);
                g.setNumPoints(2, 2000);
                // Only 601 of the 2000 points get a value; the others stay holes, on both sides of
                // the written stretch.
                for (int p = 300; p <= 900; ++p)
                    g.setY(2, p, std::sin(p * 0.01));
                g.fillY(3, 2000, 0.25);
                symStyle(g, 1, Shape::FilledCircle, 9, rgb(0, 0, 255));
                symStyle(g, 2, Shape::FilledTriangle, 5, rgb(255, 0, 0));
                symStyle(g, 3, Shape::FilledCircle, 4, rgb(90, 90, 90));
            } },
        { "a series with no symbol",
            [](ChartModel& m) {
                ChartGroup& g = m.group(1);
                g.setNumSeries(1);
                symScatter(g, 1, 500, 17, 1.0);
                // The size stays above 0, so the shape alone keeps symbols from being drawn; the
                // ranges are still compared.
                symStyle(g, 1, Shape::None, 9, rgb(0, 0, 255));
            } },
    };
    for (const SymCase& c : cases) {
        SCOPED_TRACE(c.name);
        ChartView view;
        view.resize(640, 420);
        c.fill(view.model());
        view.refresh();
        view.show();
        QApplication::processEvents();
        auto* plot = static_cast<QCustomPlot*>(view.plotWidget());
        const ChartGroup& g = view.model().group(1);
        // One plottable per series, in series order: below, entry s - 1 of the recorded ranges is
        // compared with series s.
        ASSERT_EQ(plot->plottableCount(), g.numSeries());
        std::vector<SymRanges> direct;
        for (int i = 0; i < plot->plottableCount(); ++i) {
            // Not a library plottable: the series is drawn from the model.
            EXPECT_EQ(qobject_cast<QCPCurve*>(plot->plottable(i)), nullptr);
            EXPECT_EQ(qobject_cast<QCPGraph*>(plot->plottable(i)), nullptr);
            direct.push_back(symRangesOf(plot->plottable(i)));
        }
        const QImage directStamped = symPicture(plot, 1.0);
        const QImage directPainted = symPicture(plot, 2.0); // scaled: symbols painted as paths

        // The plain way: every series as a library curve of its points, in the same order.
        QCPAxis* key = plot->plottable(0)->keyAxis();
        // The axes belong to the plot, not to the plottable, so they outlive the clearing below.
        QCPAxis* value = plot->plottable(0)->valueAxis();
        const int room = plot->xAxis->offset();
        plot->clearPlottables();
        for (int s = 1; s <= g.numSeries(); ++s) {
            QVector<QCPCurveData> points;
            for (int p = 1; p <= g.numPoints(s); ++p) {
                const double x = g.x(s, p), y = g.y(s, p);
                const bool hole = isHole(x) || isHole(y);
                // A hole in either coordinate blanks both, so an x without a y does not count in
                // the key range. The point number is the curve parameter, which keeps point order
                // however x jumps.
                points.append(QCPCurveData(p, hole ? SymNaN : x, hole ? SymNaN : y));
            }
            // The plot takes ownership of the curve on construction; the next clearing deletes it.
            auto* curve = new PlainSymbolCurve(key, value, room);
            // True states that the points are already sorted, which holds because the parameter
            // rises from 1.
            curve->data()->set(points, true);
            curve->setLineStyle(QCPCurve::lsNone);
            const SeriesStyle st = g.style(s);
            curve->setPen(linePen(st.line));
            // Otherwise the curve keeps its default scatter style, which draws no symbols.
            if (st.symbol.shape != Shape::None && st.symbol.size > 0) {
                const QColor colour = toQColor(st.symbol.color);
                QPen pen(colour, 1);
                // A cosmetic pen keeps its width under the painter's scaling, so the outline does
                // not thicken with the symbol's size.
                pen.setCosmetic(true);
                curve->setScatterStyle(QCPScatterStyle(symbolPath(st.symbol.shape), pen,
                    symbolIsFilled(st.symbol.shape) ? QBrush(colour) : QBrush(Qt::NoBrush), st.symbol.size));
            }
            const SymRanges plain = symRangesOf(curve);
            for (int k = 0; k < 5; ++k) {
                SCOPED_TRACE(k);
                EXPECT_EQ(direct[size_t(s - 1)].found[k], plain.found[k]);
                if (plain.found[k]) {
                    EXPECT_EQ(direct[size_t(s - 1)].range[k].lower, plain.range[k].lower);
                    EXPECT_EQ(direct[size_t(s - 1)].range[k].upper, plain.range[k].upper);
                }
            }
        }
        const QImage plainStamped = symPicture(plot, 1.0);
        const QImage plainPainted = symPicture(plot, 2.0);
        // A mismatch ends the whole test here, leaving the later cases unrun.
        ASSERT_EQ(directStamped.size(), plainStamped.size());
        EXPECT_TRUE(directStamped == plainStamped);
        EXPECT_TRUE(directPainted == plainPainted);
        // Symbols were drawn at all: without the series the picture differs (unless there is no symbol).
        plot->clearPlottables();
        const QImage bare = symPicture(plot, 1.0);
        // Only series 1 is consulted: a case whose first series has no symbol while another draws
        // some would fail here.
        EXPECT_EQ(directStamped != bare, g.style(1).symbol.shape != Shape::None);
    }
}
