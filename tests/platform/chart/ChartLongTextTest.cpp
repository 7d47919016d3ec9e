// Chart texts taken from cells, which can hold a hundred million characters: laid out whole they take Qt
// gigabytes and minutes, or crash it; the chart draws what it can show of them.
#include "platform/chart/ChartView.h"

#include "PixelCount.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace chart;

TEST(ChartLongText, TitlesLabelsAndLegendOfHundredMillionCharactersDrawTheirStart)
{
    const QString text(100'000'000, QLatin1Char('W'));
    ChartView view;
    view.resize(600, 400);
    view.show();
    ChartModel& m = view.model();
    ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    for (int p = 1; p <= 5; ++p) {
        g.setX(1, p, p);
        g.setY(1, p, p * p);
    }
    m.header().text = text;
    m.footer().text = text;
    m.legend().text = text;
    g.seriesLabels() = QStringList { text };
    for (int a : { 1, 2, 3 })
        m.axis(a).title = text;
    Axis& x = m.axis(1);
    x.annotationMethod = Annotation::ValueLabels;
    x.addValueLabel(1, text); // kept in the labels' own store, a copy
    for (int p = 2; p <= 5; ++p)
        x.addValueLabel(p, QString::number(p));
    ChartLabel label;
    label.text = text;
    label.point = 3;
    m.addLabel(label);
    QApplication::processEvents();

    const QImage image = view.toImage();
    ASSERT_FALSE(image.isNull());
    // The header's start shows above the plot area: W's in the chart's top rows.
    const QRectF plot = view.plotAreaRect();
    ASSERT_GT(plot.top(), 10);
    EXPECT_GT(testing_support::countPixels(
                  image, [](QColor c) { return c.lightness() < 90; }, QRect(0, 0, image.width(), int(plot.top()) - 2)),
        20);
}
