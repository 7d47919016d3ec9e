// The design charts as drawn: each shows its series in colour over most of the plot's height, neither flat
// nor missing. With ORVEX_PICTURES naming a folder, pictures of the dialogs, sheets and charts are kept
// there for a look.
#include "ChartPixels.h"
#include "DoeFixture.h"

#include <QDir>
#include <QTabWidget>

#include <algorithm>

using doe::testing::DoeFixture;

class DesignPictures : public DoeFixture {
protected:
    // The window at the size given, drawn as on screen; kept when ORVEX_PICTURES names a folder.
    QImage save(QWidget* w, const QString& name, QSize size)
    {
        w->resize(size);
        QApplication::processEvents();
        w->grab();
        QApplication::processEvents();
        const QImage picture = w->grab().toImage();
        if (!folder.isEmpty()) {
            EXPECT_TRUE(picture.save(QDir(folder).filePath(name)));
        }
        return picture;
    }
    // The chart page: its coloured pixels left of the legend reach over most of the picture's height.
    void expectSpreadSeries(const QString& name)
    {
        result()->DataChartTab()->setCurrentIndex(0);
        const QImage chart = save(result(), name, { 760, 520 });
        int top = chart.height(), bottom = -1, coloured = 0;
        for (int y = 0; y < chart.height(); ++y)
            for (int x = 0; x < chart.width() * 4 / 5; ++x)
                if (chart.pixelColor(x, y).saturation() > 60) {
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    ++coloured;
                }
        EXPECT_GT(coloured, 300) << name.toStdString();
        EXPECT_GT(bottom - top, chart.height() * 6 / 10) << name.toStdString();
    }
    QString folder = qEnvironmentVariable("ORVEX_PICTURES");
};

TEST_F(DesignPictures, SheetsAndCharts)
{
    if (!folder.isEmpty()) {
        for (const char* name : { "DOEOneFactor", "DOETwoFactor", "DOESelection" }) {
            runner.expect(QString::fromLatin1(name), [this, name](QDialog* d) {
                QApplication::processEvents();
                EXPECT_TRUE(d->grab().save(QDir(folder).filePath(QString::fromLatin1(name) + ".png")));
                d->close();
            });
        }
        click("mnuOneDesign");
        click("mnuTwoDesign");
        click("mnuFactorDesign");
    }

    shell::DOEDoc* factorialSheet = factorial(3, 3);
    save(factorialSheet, "factorial_sheet.png", { 700, 330 });
    shell::DOEDoc* twoSheet = twoWay(3, 3, 2);
    fillColumns(twoSheet,
        { { "74.002", "74.004", "73.998", "74.001", "74.003", "74.000" },
            { "74.010", "74.008", "74.012", "74.009", "74.011", "74.013" },
            { "73.995", "73.999", "73.997", "74.000", "73.996", "73.998" } });
    save(twoSheet, "twoway_sheet.png", { 700, 330 });
    press(twoSheet);
    ASSERT_NE(result(), nullptr);
    expectSpreadSeries("twoway_chart.png");
    result()->DataChartTab()->setCurrentIndex(1);
    save(result(), "twoway_grid.png", { 900, 700 });

    shell::DOEDoc* fiveFactors = factorial(5, 3);
    for (int t = 1; t <= 32; ++t)
        for (int j = 1; j <= 3; ++j)
            fiveFactors->DOESheet()->setText(j, t,
                QString::number(
                    74 + 0.004 * ((t - 1) & 1) - 0.002 * (((t - 1) >> 3) & 1) + 0.001 * ((t * 7 + j * 3) % 5),
                    'f', 3));
    save(fiveFactors, "factorial5_sheet.png", { 760, 600 });
    press(fiveFactors);
    ASSERT_NE(result(), nullptr);
    save(result(), "factorial_grid.png", { 1100, 760 });
    expectSpreadSeries("factorial_chart.png");

    shell::DOEDoc* oneSheet = oneWay(5, 4);
    fillColumns(oneSheet,
        { { "74.002", "74.004", "73.998", "74.001" }, { "74.010", "74.008", "74.012", "74.009" },
            { "73.995", "73.999", "73.997", "74.000" }, { "74.006", "74.001", "74.003", "74.005" },
            { "74.000", "73.999", "74.004", "74.002" } });
    save(oneSheet, "oneway_sheet.png", { 760, 200 });
    press(oneSheet);
    ASSERT_NE(result(), nullptr);
    expectSpreadSeries("oneway_chart.png");
    result()->DataChartTab()->setCurrentIndex(1);
    save(result(), "oneway_grid.png", { 900, 700 });
}

TEST_F(DesignPictures, IntervalEndsStayInsideThePlot)
{
    // The level whose interval reaches highest and the one reaching lowest: both end caps are drawn whole,
    // some pixels inside the plot area (the upper limit's tick on the left, the lower limit's on the right).
    shell::DOEDoc* sheet = oneWay(5, 4);
    fillColumns(sheet,
        { { "74.002", "74.004", "73.998", "74.001" }, { "74.010", "74.008", "74.012", "74.009" },
            { "73.995", "73.999", "73.997", "74.000" }, { "74.006", "74.001", "74.003", "74.005" },
            { "74.000", "73.999", "74.004", "74.002" } });
    press(sheet);
    ASSERT_NE(result(), nullptr);
    const grid::SheetModel& g = *result()->DataView();
    int highest = 1, lowest = 1;
    for (int i = 2; i <= 5; ++i) {
        if (g.value(4, 9 + i) > g.value(4, 9 + highest))
            highest = i;
        if (g.value(2, 9 + i) < g.value(2, 9 + lowest))
            lowest = i;
    }
    result()->DataChartTab()->setCurrentIndex(0);
    save(result(), "oneway_interval_ends.png", { 760, 520 });
    chart::ChartView& view = *result()->DataChartView();
    const QImage image = chartpixels::picture(view);
    const chart::SeriesStyle style = view.model().group(2).style(1);
    const QColor colour = chart::toQColor(style.line.color);
    // A tick is half a symbol long: 2 pixels for the size-5 default.
    const int tick = std::max(1, style.symbol.size) / 2;
    const chartpixels::EndCap top
        = chartpixels::endCap(view, image, highest, g.value(4, 9 + highest), true, tick + 1, colour);
    const chartpixels::EndCap bottom
        = chartpixels::endCap(view, image, lowest, g.value(2, 9 + lowest), false, tick + 1, colour);
    EXPECT_GE(top.inset, 4);
    EXPECT_GE(bottom.inset, 4);
    EXPECT_GE(top.columns, tick);
    EXPECT_GE(bottom.columns, tick);
}
