// Labels of close lines on a y axis (control limits on a wide range) drawn apart, each beside its own
// line and in the order of the lines, as the picture shows them; labels already apart stay level with
// their lines. More labels than fit on a y axis: the limits' labels kept first, then others a label's height
// apart from the top; an empty label takes no room.
#include "ChartPixels.h"
#include "TestSupport.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QStringList>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <cmath>
#include <utility>
#include <vector>

using namespace chart;

// Worked by hand: with each centre less its least distance from the first (the half rooms and gaps
// before it), the targets that fall are pooled at their mean, then held within the bounds.
TEST(ChartLimitLabels, SpreadApartMovesLabelsAsLittleAsTheyCanInTheirOrder)
{
    struct Case {
        const char* what;
        std::vector<double> centres, extents;
        double gap, lo, hi;
        std::vector<double> placed;
    };
    const Case cases[] = {
        { "apart already", { 10, 40, 70 }, { 10, 10, 10 }, 1, 0, 100, { 10, 40, 70 } },
        // Targets 50, 40, 30: one block at 40.
        { "three on one line", { 50, 50, 50 }, { 10, 10, 10 }, 0, 0, 100, { 40, 50, 60 } },
        // Targets 50, 43: 46.5.
        { "two close, a gap", { 50, 54 }, { 10, 10 }, 1, 0, 100, { 46.5, 57.5 } },
        // Targets 2, -6, -14: -6, held at 0.
        { "against the top", { 2, 4, 6 }, { 10, 10, 10 }, 0, 0, 100, { 0, 10, 20 } },
        // Targets 95, 87, 79: 87, held at 100 - 20.
        { "against the bottom", { 95, 97, 99 }, { 10, 10, 10 }, 0, 0, 100, { 80, 90, 100 } },
        // Targets 10, 2 | 40, 31: blocks at 6 and 35.5.
        { "two pairs", { 10, 12, 60, 61 }, { 10, 10, 10, 10 }, 0, 0, 100, { 6, 16, 55.5, 65.5 } },
        // Labels of unequal height: targets 50, 50 - (6 + 10) = 34: 42.
        { "unequal rooms", { 50, 50 }, { 12, 20 }, 0, 0, 100, { 42, 58 } },
        { "no room for all", { 50, 50, 50 }, { 40, 40, 40 }, 0, 0, 60, { 50, 50, 50 } },
        { "one label", { 3 }, { 40 }, 0, 10, 60, { 3 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(spreadApart(c.centres, c.extents, c.gap, c.lo, c.hi), c.placed);
    }
}

namespace {

// A control chart's limits on the range of a trend: the data run from 100 to 200, the limits are those
// of a 200,000-row trend, UCL 110.67212882, CL 110.00116259 and LCL 109.33019637, labelled on y2 as the
// control charts label them.
struct LimitChart {
    double ucl, cl, lcl;
};

void fillLimitChart(ChartModel& m, const LimitChart& l)
{
    ChartGroup& g = m.group(1);
    g.setNumSeries(4);
    for (int p = 1; p <= 50; ++p) {
        g.setX(1, p, p);
        g.setY(1, p, l.ucl);
        g.setY(2, p, l.cl);
        g.setY(3, p, l.lcl);
        g.setY(4, p, 100 + 100.0 * (p - 1) / 49);
    }
    for (int s = 1; s <= 3; ++s) {
        g.style(s).symbol.shape = Shape::None;
        g.style(s).line = { LinePattern::Solid, 1, rgb(255, 0, 0) };
    }
    g.style(4).symbol = { Shape::FilledCircle, 5, rgb(0, 0, 255) };
    g.style(4).line = { LinePattern::Solid, 1, rgb(0, 0, 255) };
    Axis& y2 = m.axis(3);
    y2.isShowing = true;
    y2.annotationMethod = Annotation::ValueLabels;
    y2.addValueLabel(l.ucl, QStringLiteral("UCL= ") + QString::number(l.ucl, 'f', 8));
    y2.addValueLabel(l.lcl, QStringLiteral("LCL= ") + QString::number(l.lcl, 'f', 8));
    y2.addValueLabel(l.cl, QStringLiteral("CL= ") + QString::number(l.cl, 'f', 8));
}

} // namespace

TEST(ChartLimitLabels, CloseLimitLabelsAreDrawnApartEachBesideItsLine)
{
    struct Case {
        const char* what;
        LimitChart limits;
        double yEnds; // the y axis from -yEnds to yEnds; automatic when 0
        double reach; // label heights a label's middle may stand off its line; 0: level with it
    };
    const Case cases[] = {
        { "close limits on a trend", { 110.67212882, 110.00116259, 109.33019637 }, 0, 1 },
        { "limits far apart", { 160, 140, 120 }, 0, 0 },
        // Every line on one pixel: the labels still read UCL, CL, LCL top down.
        { "limits on one pixel of a vast range", { 110.67212882, 110.00116259, 109.33019637 }, 4.9e249, 1.5 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartView view;
        view.resize(700, 450);
        view.show();
        fillLimitChart(view.model(), c.limits);
        if (c.yEnds > 0) {
            view.model().setBound(2, ChartModel::Bound::Min, -c.yEnds);
            view.model().setBound(2, ChartModel::Bound::Max, c.yEnds);
        }
        const QImage image = chartpixels::picture(view);
        const auto* plot = static_cast<const QCustomPlot*>(view.plotWidget());
        const QCPAxis* y2 = plot->yAxis2;
        // The texts as the chart was given them, in the order of their values.
        EXPECT_EQ(y2->tickVectorLabels(),
            (QVector<QString> { QStringLiteral("LCL= ") + QString::number(c.limits.lcl, 'f', 8),
                QStringLiteral("CL= ") + QString::number(c.limits.cl, 'f', 8),
                QStringLiteral("UCL= ") + QString::number(c.limits.ucl, 'f', 8) }));
        QFont font = y2->tickLabelFont();
        font.setPointSizeF(font.pointSizeF() + 0.05);
        const int height = QFontMetrics(font).height();
        // Where nothing had to move, each label is level with its line.
        const bool moved = c.reach > 0;
        chartpixels::expectY2LabelsApart(view, image, moved ? c.reach * height : 2.5);
        if (moved) {
            EXPECT_LT(y2->coordToPixel(c.limits.lcl) - y2->coordToPixel(c.limits.ucl), height); // no room
        }
        if (c.yEnds > 0) {
            EXPECT_EQ(y2->coordToPixel(c.limits.lcl), y2->coordToPixel(c.limits.ucl));
        }
        const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
        if (!dir.isEmpty())
            image.save(dir
                + QStringLiteral("/limit_labels_%1.png")
                      .arg(c.yEnds > 0 ? "one_pixel"
                              : moved  ? "close"
                                       : "far"));
    }
}

namespace {

// A chart of ten points on y 0..10 and a y axis of the labels given, shown at the size given; the y
// bounds as given. Of what the plot then shows: the texts written on the y axis, bottom up.
struct YLabelsChart {
    ChartView view;
    YLabelsChart(int height, double lo, double hi, const std::vector<std::pair<double, QString>>& labels)
    {
        view.resize(600, height);
        view.show();
        ChartModel& m = view.model();
        ChartGroup& g = m.group(1);
        g.setNumSeries(1);
        for (int p = 1; p <= 10; ++p) {
            g.setX(1, p, p);
            g.setY(1, p, p);
        }
        m.setBound(2, ChartModel::Bound::Min, lo);
        m.setBound(2, ChartModel::Bound::Max, hi);
        Axis& y = m.axis(2);
        y.annotationMethod = Annotation::ValueLabels;
        for (const auto& [value, text] : labels)
            y.addValueLabel(value, text);
        view.refresh();
        view.plotWidget()->repaint();
        QApplication::processEvents();
    }
    const QCPAxis* axis() const { return static_cast<const QCustomPlot*>(view.plotWidget())->yAxis; }
    QStringList written() const
    {
        QStringList texts;
        for (const QString& t : axis()->tickVectorLabels())
            if (!t.isEmpty())
                texts << t;
        return texts;
    }
    // The axis's length, and the room a label takes along it: its font's height and a pixel.
    double length() const { return axis()->axisRect()->height(); }
    double labelRoom() const { return QFontMetricsF(axis()->tickLabelFont()).height() + 1; }
};

} // namespace

// More labels than fit on a short axis, seven zone lines in the middle of it: the control limits keep
// their labels, and the lines beside them, closer than a label's height, lose theirs.
TEST(ChartYLabels, TheLimitsKeepTheirLabelsFirst)
{
    const std::vector<std::pair<double, QString>> zones { { 3, QStringLiteral("UCL= 3") },
        { 2, QStringLiteral("+2 sigma") }, { 1, QStringLiteral("+1 sigma") }, { 0, QStringLiteral("CL= 0") },
        { -1, QStringLiteral("-1 sigma") }, { -2, QStringLiteral("-2 sigma") }, { -3, QStringLiteral("LCL= -3") } };
    YLabelsChart chart(135, -3.5, 3.5, zones);
    const double room = chart.labelRoom(), step = chart.length() / 7; // a unit's pixels
    ASSERT_GT(7 * room, chart.length()); // they do not fit
    ASSERT_LT(step, room); // each line is closer than a label to the next
    ASSERT_GE(3 * step, room); // the limits are a label's height apart
    EXPECT_EQ(chart.written(),
        (QStringList { QStringLiteral("LCL= -3"), QStringLiteral("CL= 0"), QStringLiteral("UCL= 3") }));
    const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
    if (!dir.isEmpty())
        chartpixels::picture(chart.view).save(dir + QStringLiteral("/y_zone_labels.png"));
}

// Labels alternating empty and numbered, an empty one on top: the empty ones write nothing and take no
// room, and the numbered ones, which fit, are all shown.
TEST(ChartYLabels, AnEmptyLabelTakesNoRoom)
{
    std::vector<std::pair<double, QString>> labels;
    QStringList numbered;
    for (int k = 0; k <= 20; ++k) {
        const bool number = k % 2 == 1;
        labels.push_back({ 5.0 * k, number ? QString::number(5 * k) : QString() });
        if (number)
            numbered << QString::number(5 * k);
    }
    YLabelsChart chart(300, 0, 100, labels);
    const double room = chart.labelRoom();
    ASSERT_GT(21 * room, chart.length()); // counted with the empty ones they would not fit
    ASSERT_LE(10 * room, chart.length());
    EXPECT_EQ(chart.written(), numbered);
    const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
    if (!dir.isEmpty())
        chartpixels::picture(chart.view).save(dir + QStringLiteral("/y_empty_labels.png"));
}

// Labels at every whole value, each about two thirds of a label's height from the next: too many to fit,
// so every other one is kept, from the top, each kept one a label's height or more from the next.
TEST(ChartYLabels, ThinnedLabelsStandALabelsHeightApartFromTheTop)
{
    YLabelsChart probe(300, 0.5, 10.5, {});
    const int n = int(std::lround(probe.length() / (0.7 * probe.labelRoom())));
    std::vector<std::pair<double, QString>> labels;
    for (int k = 1; k <= n; ++k)
        labels.push_back({ double(k), QString::number(k) });
    YLabelsChart chart(300, 0.5, n + 0.5, labels);
    const double room = chart.labelRoom(), step = chart.length() / n;
    ASSERT_GT(step, 0.6 * room);
    ASSERT_LT(step, 0.8 * room);
    QStringList everyOther;
    for (int k = n; k >= 1; k -= 2)
        everyOther.prepend(QString::number(k));
    EXPECT_EQ(chart.written(), everyOther);
}

// Labels bunched at one height: as many as fit one over another are all shown (the chart draws them
// apart); one more and only the top one is. Empty labels among them and labels beyond the axis's ends take
// no room.
TEST(ChartYLabels, AsManyLabelsAsFitOneOverAnotherAreAllShown)
{
    YLabelsChart probe(300, 0, 100, {});
    const int fit = int(std::floor(probe.length() / probe.labelRoom()));
    ASSERT_GE(fit, 3);
    for (const int count : { fit, fit + 1 }) {
        SCOPED_TRACE(count);
        std::vector<std::pair<double, QString>> labels;
        QStringList texts;
        for (int k = 0; k < count; ++k) {
            labels.push_back({ 50 + 0.001 * k, QStringLiteral("L%1").arg(k) });
            texts << QStringLiteral("L%1").arg(k);
            if (k < 3)
                labels.push_back({ 50.0005 + 0.001 * k, QString() });
        }
        labels.push_back({ -50, QStringLiteral("below") });
        labels.push_back({ 150, QStringLiteral("above") });
        YLabelsChart chart(300, 0, 100, labels);
        ASSERT_EQ(chart.length(), probe.length());
        EXPECT_EQ(chart.written(), count == fit ? texts : QStringList { texts.last() });
    }
}
