// Control-chart windows as a user reads them: an xbar chart alone on data around 74.00, and an xbar-R
// chart of 500 subgroups. Set ORVEX_SHOT_DIR to keep pictures of the windows.
#include "ControlChartViewFixture.h"

#include "ChartPixels.h"

#include <QFontMetricsF>
#include <qcustomplot.h>

#include <cmath>

using namespace controlcharts::testing;

class ChartReadabilityView : public ControlChartViewFixture {
protected:
    // k subgroups of five values within 74.000 +- 0.010, in a fixed irregular pattern.
    void fillAround74(int k)
    {
        for (int r = 1; r <= k; ++r)
            for (int c = 1; c <= 5; ++c) {
                const int offset = (r * 7 + c * 13 + (r * c) % 5) % 21 - 10; // -10..10
                sheet().setText(c, r, QString::number(74.0 + offset / 1000.0, 'f', 3));
            }
    }
    static QCustomPlot* plot(chart::ChartView* v) { return static_cast<QCustomPlot*>(v->plotWidget()); }
    static void keepPicture(QWidget* w, const char* name)
    {
        const QByteArray dir = qgetenv("ORVEX_SHOT_DIR");
        if (!dir.isEmpty())
            w->grab().save(QString::fromLocal8Bit(dir) + u'/' + QString::fromLatin1(name));
    }
    static bool hasBlue(const QImage& image)
    {
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (image.pixelColor(x, y) == QColor(0, 0, 255))
                    return true;
        return false;
    }
    // The y2 limit labels stand apart by at least a line of their font.
    static void expectLimitLabelsApart(chart::ChartView* v)
    {
        QCPAxis* y2 = plot(v)->yAxis2;
        ASSERT_TRUE(y2->visible());
        const QVector<double> at = y2->tickVector();
        ASSERT_EQ(at.size(), 3);
        const double line = QFontMetricsF(y2->tickLabelFont()).height();
        for (int i = 1; i < at.size(); ++i)
            EXPECT_GT(std::abs(y2->coordToPixel(at[i]) - y2->coordToPixel(at[i - 1])), line);
    }
};

TEST_F(ChartReadabilityView, XbarChartAloneAround74IsNotFlattened)
{
    fillAround74(25);
    select(1, 1, 5, 25);
    click("mnuBarX");
    analysis::ControlForm* w = current();
    ASSERT_NE(w, nullptr);
    w->resize(900, 600);
    QApplication::processEvents();

    chart::ChartView* one = w->ChartOne();
    EXPECT_TRUE(hasBlue(one->grab().toImage())); // drawn the moment it appears
    QCPAxis* y = plot(one)->yAxis;
    EXPECT_TRUE(y->visible());
    EXPECT_GT(y->range().lower, 73.8);
    EXPECT_LT(y->range().upper, 74.2);
    expectLimitLabelsApart(one);
    // The first and last samples keep clear of the plot frame.
    const QRectF frame = QRectF(plot(one)->axisRect()->rect())
                             .adjusted(-y->offset(), -y->offset(), y->offset(), y->offset());
    const QImage image = one->grab().toImage();
    for (int k : { 1, 25 }) {
        const QPointF at = *one->pixelOf(1, 4, k);
        EXPECT_GT(std::min(at.x() - frame.left(), frame.right() - at.x()), 4.5) << k;
        EXPECT_EQ(image.pixelColor(at.toPoint()), QColor(0, 0, 255)) << k;
    }
    keepPicture(w, "xbar_alone_74.png");
}

TEST_F(ChartReadabilityView, XbarRChartOf500SubgroupsReadsWell)
{
    fillAround74(500);
    select(1, 1, 5, 500);
    estimatedLimits();
    orderLabels();
    click("mnuBarX-R");
    analysis::ControlForm* w = current();
    ASSERT_NE(w, nullptr);
    w->resize(1000, 700);
    QApplication::processEvents();

    for (chart::ChartView* v : { w->ChartOne(), w->ChartTwo() }) {
        SCOPED_TRACE(v->objectName().toStdString());
        EXPECT_TRUE(hasBlue(v->grab().toImage()));
        QCPAxis* x = plot(v)->xAxis;
        const QVector<double> ticks = x->tickVector();
        ASSERT_GE(ticks.size(), 3);
        EXPECT_LE(ticks.size(), 60); // not 500 labels in a smear
        const QFontMetricsF metrics(x->tickLabelFont());
        for (qsizetype i = 1; i < ticks.size(); ++i)
            EXPECT_GT(x->coordToPixel(ticks[i]) - x->coordToPixel(ticks[i - 1]),
                metrics.horizontalAdvance(QStringLiteral("500")));
        EXPECT_EQ(std::fmod(ticks[1] - ticks[0], 1.0), 0); // whole samples
        expectLimitLabelsApart(v);
        // The first and last samples keep clear of the axis lines.
        const double first = v->pixelOf(1, 4, 1)->x();
        EXPECT_GT(first - (x->axisRect()->left() - plot(v)->yAxis->offset()), 4.5);
    }
    // Sample k of the xbar chart stands above sample k of the R chart.
    for (int k : { 1, 250, 500 }) {
        const double upper = w->ChartOne()->mapTo(w, w->ChartOne()->pixelOf(1, 4, k)->toPoint()).x();
        const double lower = w->ChartTwo()->mapTo(w, w->ChartTwo()->pixelOf(1, 4, k)->toPoint()).x();
        EXPECT_NEAR(upper, lower, 1.0) << k;
    }
    keepPicture(w, "xbar_r_500.png");
}

// A trend: 1,000 subgroups of five running from 100 to 200, each spread over at most 1. The limits of the
// xbar chart lie within about 1 of each other on a y range of 100: a few pixels apart. Their labels are
// drawn apart, each beside its own line, as the picture shows them.
TEST_F(ChartReadabilityView, XbarChartOfATrendShowsItsCloseLimitLabelsApart)
{
    const int k = 1000;
    for (int r = 1; r <= k; ++r)
        for (int c = 1; c <= 5; ++c) {
            const int offset = (r * 7 + c * 13 + (r * c) % 5) % 21 - 10; // -10..10 twentieths
            sheet().setText(c, r, QString::number(100 + 100.0 * (r - 1) / (k - 1) + offset / 20.0, 'f', 3));
        }
    select(1, 1, 5, k);
    click("mnuBarX");
    analysis::ControlForm* w = current();
    ASSERT_NE(w, nullptr);
    w->resize(900, 600);
    QApplication::processEvents();
    chart::ChartView* one = w->ChartOne();
    const QImage image = chartpixels::picture(*one);
    QCPAxis* y2 = plot(one)->yAxis2;
    ASSERT_EQ(y2->tickVector().size(), 3);
    const double apart = y2->coordToPixel(y2->tickVector().front()) - y2->coordToPixel(y2->tickVector().back());
    const double line = QFontMetricsF(y2->tickLabelFont()).height();
    ASSERT_LT(apart, line); // the lines are closer than a label is high
    chartpixels::expectY2LabelsApart(*one, image, line + 1);
    keepPicture(w, "xbar_trend_1000.png");
}
