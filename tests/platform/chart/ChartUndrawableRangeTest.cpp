// Charts whose values reach beyond what a chart's axis can span (values near 1E+300): each kind of chart
// either draws them or says in its place why it does not, in its window, its exported picture and its print.
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QColor>
#include <QImage>
#include <QString>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace chart;
using B = ChartModel::Bound;

namespace {

const quint32 SeriesColour = rgb(200, 0, 0);

// y values at x 1, 2, 3 (point numbers) in series s of group g, drawn in the series colour.
void values(ChartModel& m, int g, int s, const std::vector<double>& ys)
{
    ChartGroup& grp = m.group(g);
    if (grp.numSeries() < s)
        grp.setNumSeries(s);
    for (size_t i = 0; i < ys.size(); ++i)
        grp.setY(s, int(i) + 1, ys[i]);
    grp.style(s).line = { LinePattern::Solid, 1, SeriesColour };
    grp.style(s).symbol = { Shape::None, 5, SeriesColour };
    grp.style(s).fill = { FillPattern::Solid, SeriesColour };
}

const std::vector<double> Wide { 1e300, -1e300, 1e300 };

// The pixels of a colour, give or take the smoothing of an edge.
int pixelsOf(const QImage& picture, QColor colour)
{
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < p.height(); ++y)
        for (int x = 0; x < p.width(); ++x) {
            const QRgb c = p.pixel(x, y);
            n += std::abs(qRed(c) - colour.red()) < 64 && std::abs(qGreen(c) - colour.green()) < 64
                && std::abs(qBlue(c) - colour.blue()) < 64;
        }
    return n;
}

// The longest run of pixels other than white along a row or a column: an axis line or a series' line runs
// hundreds, a letter a few.
int longestStroke(const QImage& picture)
{
    const QRgb white = QColor(Qt::white).rgb();
    int longest = 0;
    for (int across = 0; across < 2; ++across) {
        const int lines = across ? picture.width() : picture.height();
        const int along = across ? picture.height() : picture.width();
        for (int l = 0; l < lines; ++l) {
            int run = 0;
            for (int a = 0; a < along; ++a) {
                const QRgb c = across ? picture.pixel(l, a) : picture.pixel(a, l);
                run = c == white ? 0 : run + 1;
                longest = std::max(longest, run);
            }
        }
    }
    return longest;
}

QString notDrawn(const char* values, const char* reason)
{
    return QStringLiteral("This chart is not drawn: %1, and %2.")
        .arg(QLatin1StringView(values), QLatin1StringView(reason));
}

const char* const Beyond = "a chart's axis reaches no further than 1E+250 either side of 0";

} // namespace

TEST(ChartUndrawableRange, EveryKindOfChartAt1E300DrawsOrSaysWhy)
{
    struct Case {
        const char* what;
        std::function<void(ChartModel&)> fill;
        QString said; // empty: drawn
    };
    const Case cases[] = {
        { "lines", [](ChartModel& m) { values(m, 1, 1, Wide); },
            notDrawn("its y axis would run from -1E+300 to 1E+300", Beyond) },
        { "symbols",
            [](ChartModel& m) {
                values(m, 1, 1, Wide);
                m.group(1).style(1).line.pattern = LinePattern::None;
                m.group(1).style(1).symbol.shape = Shape::FilledCircle;
            },
            notDrawn("its y axis would run from -1E+300 to 1E+300", Beyond) },
        // Bars stand on 0 and keep a twentieth of their span beyond the longest: 1E+299 each way.
        { "bars",
            [](ChartModel& m) {
                values(m, 1, 1, Wide);
                m.group(1).setChartType(ChartType::Bar);
            },
            notDrawn("its y axis would run from -1.1E+300 to 1.1E+300", Beyond) },
        { "high-low lines",
            [](ChartModel& m) {
                m.group(1).setChartType(ChartType::HiLo);
                values(m, 1, 1, { 1e300, 2e300, 3e300 });
                values(m, 1, 2, { -1e300, -2e300, 0 });
            },
            notDrawn("its y axis would run from -2E+300 to 3E+300", Beyond) },
        { "high-low lines with ticks",
            [](ChartModel& m) {
                m.group(1).setChartType(ChartType::HiLoOpenClose);
                values(m, 1, 1, { 1e300, 2e300, 3e300 });
                values(m, 1, 2, { -1e300, -2e300, 0 });
                values(m, 1, 3, { 0, 0, 1e300 });
                values(m, 1, 4, { 5e299, 1e300, 2e300 });
            },
            notDrawn("its y axis would run from -2E+300 to 3E+300", Beyond) },
        { "candles",
            [](ChartModel& m) {
                m.group(1).setChartType(ChartType::Candle);
                values(m, 1, 1, { 1e300, 2e300, 3e300 });
                values(m, 1, 2, { -1e300, -2e300, 0 });
                values(m, 1, 3, { 0, 0, 1e300 });
                values(m, 1, 4, { 5e299, 1e300, 2e300 });
            },
            notDrawn("its y axis would run from -2E+300 to 3E+300", Beyond) },
        // A control chart: its upper limit line, centre line and points, and the limits' labels on y2,
        // its bounds set a little beyond them.
        { "a control chart with its limit lines",
            [](ChartModel& m) {
                values(m, 1, 1, { HoleValue, 6.534e300, 6.534e300 });
                values(m, 1, 3, { HoleValue, 2e300, 2e300 });
                values(m, 1, 4, { HoleValue, 2e300, 2e300 });
                values(m, 1, 2, { HoleValue, 0, 0 });
                Axis& y2 = m.axis(3);
                y2.annotationMethod = Annotation::ValueLabels;
                y2.addValueLabel(6.534e300, QStringLiteral("UCL= 6.534E+300"));
                y2.addValueLabel(0, QStringLiteral("LCL= 0"));
                y2.addValueLabel(2e300, QStringLiteral("CL= 2E+300"));
                m.setBound(2, B::Min, -6.534e299);
                m.setBound(2, B::Max, 7.1874e300);
            },
            notDrawn("its y axis would run from 0 to 6.534E+300", Beyond) },
        // The range the chart would need takes its limits in: an EWMA chart's limit steps on y2, on the
        // bounds of y, beyond its points, and its limits' labels.
        { "limit steps on y2 beyond the points",
            [](ChartModel& m) {
                values(m, 1, 1, { -1e299, 0, 1e299 });
                values(m, 2, 1, { 7.5e299, 7.5e299, 7.5e299 });
                values(m, 2, 2, { -7.5e299, -7.5e299, -7.5e299 });
                Axis& y2 = m.axis(3);
                y2.annotationMethod = Annotation::ValueLabels;
                y2.addValueLabel(7.5e299, QStringLiteral("UCL= 7.5E+299"));
                y2.addValueLabel(-7.5e299, QStringLiteral("LCL= -7.5E+299"));
                for (const int axis : { 2, 3 }) {
                    m.setBound(axis, B::Min, -7.6e299);
                    m.setBound(axis, B::Max, 7.6e299);
                }
            },
            notDrawn("its y axis would run from -7.5E+299 to 7.5E+299", Beyond) },
        // An MR chart's lower limit 0 has a label on y2 and no line: the points start at 2E+300.
        { "a limit labelled below the points",
            [](ChartModel& m) {
                values(m, 1, 1, { HoleValue, 2e300, 2e300 });
                values(m, 1, 2, { HoleValue, 6.534e300, 6.534e300 });
                Axis& y2 = m.axis(3);
                y2.annotationMethod = Annotation::ValueLabels;
                y2.addValueLabel(6.534e300, QStringLiteral("UCL= 6.534E+300"));
                y2.addValueLabel(0, QStringLiteral("LCL= 0"));
                y2.addValueLabel(2e300, QStringLiteral("CL= 2E+300"));
                for (const int axis : { 2, 3 }) {
                    m.setBound(axis, B::Min, 1.98e300);
                    m.setBound(axis, B::Max, 6.6e300);
                }
            },
            notDrawn("its y axis would run from 0 to 6.534E+300", Beyond) },
        { "points whose x reach 1E+300",
            [](ChartModel& m) {
                values(m, 1, 1, { 1, 2, 3 });
                m.group(1).setX(1, 1, -1e300);
                m.group(1).setX(1, 2, 0);
                m.group(1).setX(1, 3, 1e300);
            },
            notDrawn("its x axis would run from -1E+300 to 1E+300", Beyond) },
        { "a second group on y2",
            [](ChartModel& m) {
                values(m, 1, 1, { 1, 2, 3 });
                values(m, 2, 1, Wide);
            },
            notDrawn("its y2 axis would run from -1E+300 to 1E+300", Beyond) },
        // An axis that is not shown still scales what is drawn against it: values it cannot span are not
        // drawn on some other range, they are said.
        { "a second group on a hidden y2",
            [](ChartModel& m) {
                values(m, 1, 1, { 1, 2, 3 });
                values(m, 2, 1, Wide);
                m.axis(3).isShowing = false;
            },
            notDrawn("its y2 axis would run from -1E+300 to 1E+300", Beyond) },
        { "the first group on a hidden y",
            [](ChartModel& m) {
                values(m, 1, 1, Wide);
                values(m, 2, 1, { 1, 2, 3 });
                m.axis(2).isShowing = false;
            },
            notDrawn("its y axis would run from -1E+300 to 1E+300", Beyond) },
        { "x of 1E+300 on a hidden x axis",
            [](ChartModel& m) {
                values(m, 1, 1, { 1, 2, 3 });
                m.group(1).setX(1, 3, 1e300);
                m.axis(1).isShowing = false;
            },
            notDrawn("its x axis would run from 1 to 1E+300", Beyond) },
        { "one value throughout",
            [](ChartModel& m) {
                values(m, 1, 1, { 1e300, 1e300, 1e300 });
            },
            notDrawn("every value on its y axis is 1E+300", Beyond) },
        { "values 1E-300 apart",
            [](ChartModel& m) {
                values(m, 1, 1, { 0, 1e-300, 0 });
            },
            notDrawn("its y axis would run from 0 to 1E-300", "a chart's axis spans no less than 1E-280") },
        // A radar and a pie scale their values themselves.
        { "radar",
            [](ChartModel& m) {
                values(m, 1, 1, { 1e300, 3e300, 2e300, 1e300, 2.5e300 });
                m.group(1).setChartType(ChartType::Radar);
            },
            QString() },
        { "pie",
            [](ChartModel& m) {
                m.group(1).setChartType(ChartType::Pie);
                values(m, 1, 1, { 1e300 });
                values(m, 1, 2, { 2e300 });
                m.group(1).style(2).fill.color = rgb(0, 0, 200);
            },
            QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartView view;
        view.resize(600, 400);
        c.fill(view.model());
        view.show();
        QApplication::processEvents();
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(view.pictureRefusal(), c.said);
        const QImage exported = view.toImage().convertToFormat(QImage::Format_RGB32);
        QImage printed(exported.size(), QImage::Format_RGB32);
        printed.fill(Qt::white);
        QCPPainter painter(&printed);
        view.printOn(painter, QRectF(QPointF(0, 0), QSizeF(exported.size())));
        painter.end();
        if (!qEnvironmentVariableIsEmpty("ORVEX_SHOTS"))
            shown.save(
                qEnvironmentVariable("ORVEX_SHOTS") + QStringLiteral("/undrawable_%1.png").arg(&c - cases));
        if (c.said.isEmpty()) {
            EXPECT_GT(pixelsOf(shown, toQColor(SeriesColour)), 100);
            EXPECT_GT(pixelsOf(exported, toQColor(SeriesColour)), 100);
            continue;
        }
        // Its words in its place, and nothing of the chart: no series, no axis line, no limit label.
        EXPECT_EQ(exported, shown);
        EXPECT_EQ(printed, exported);
        EXPECT_EQ(pixelsOf(shown, toQColor(SeriesColour)), 0);
        EXPECT_GT(pixelsOf(shown, Qt::black), 100);
        EXPECT_LT(longestStroke(shown), 60);
    }
}

// A refused chart whose data or bounds change so that its axes can be drawn is drawn: in its window, its
// exported picture and its print, its series and its axes, and no words.
TEST(ChartUndrawableRange, ARefusedChartMadeDrawableIsDrawn)
{
    struct Case {
        const char* what;
        std::function<void(ChartModel&)> refused;
        std::function<void(ChartModel&)> drawable;
    };
    const Case cases[] = {
        { "its values brought back", [](ChartModel& m) { values(m, 1, 1, Wide); },
            [](ChartModel& m) { values(m, 1, 1, { 1, 3, 2 }); } },
        { "bounds set over the values it shows",
            [](ChartModel& m) { values(m, 1, 1, { 1, 3, 1e300 }); },
            [](ChartModel& m) {
                m.setBound(2, B::Min, 0);
                m.setBound(2, B::Max, 4);
            } },
        { "bars on y2 brought back",
            [](ChartModel& m) {
                values(m, 1, 1, { 1, 3, 2 });
                values(m, 2, 1, Wide);
                m.group(2).setChartType(ChartType::Bar);
            },
            [](ChartModel& m) { values(m, 2, 1, { 2, 1, 3 }); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ChartView view;
        view.resize(600, 400);
        c.refused(view.model());
        view.show();
        QApplication::processEvents();
        ASSERT_FALSE(view.pictureRefusal().isEmpty());
        ASSERT_EQ(pixelsOf(view.grab().toImage(), toQColor(SeriesColour)), 0);

        c.drawable(view.model());
        view.refresh();
        QApplication::processEvents();
        const QImage shown = view.grab().toImage().convertToFormat(QImage::Format_RGB32);
        EXPECT_EQ(view.pictureRefusal(), QString());
        const QImage exported = view.toImage().convertToFormat(QImage::Format_RGB32);
        QImage printed(exported.size(), QImage::Format_RGB32);
        printed.fill(Qt::white);
        QCPPainter painter(&printed);
        view.printOn(painter, QRectF(QPointF(0, 0), QSizeF(exported.size())));
        painter.end();
        for (const QImage* picture : std::initializer_list<const QImage*> { &shown, &exported, &printed }) {
            EXPECT_GT(pixelsOf(*picture, toQColor(SeriesColour)), 100);
            EXPECT_GT(longestStroke(*picture), 200); // an axis line
        }
    }
}
