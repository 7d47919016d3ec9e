// What the charts show after Apply in the property dialog: the restyled symbols and limit lines of a
// control chart and the restyled slice of a pie, counted in their colours on the window as drawn.
// ORVEX_SHOTS names a folder to keep the pictures for a look.
#include "ChartPropertyLoadFixture.h"
#include "PixelCount.h"

#include "chartprops/ChartPropertyApplyValues.h"
#include "chartprops/ChartPropertyFormTables.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace chartprops;
using namespace chartprops::testing;
using testing_support::countColour;

class ChartPropertyApplyShots : public ChartPropertyLoadFixture {
protected:
    static void pickKey(QComboBox* picker, const char* key)
    {
        for (int i = 0; i < picker->count(); ++i) {
            picker->setCurrentIndex(i);
            if (selectedKey(picker) == QLatin1String(key))
                return;
        }
    }
    // The chart as the window shows it; kept in ORVEX_SHOTS when that names a folder. The window's first
    // paint queues the chart's drawing, which the event loop then runs, as in the program.
    static QImage shown(QWidget* window, chart::ChartView* view, const QString& name)
    {
        window->resize(900, 650);
        window->show();
        QApplication::processEvents();
        window->grab();
        QApplication::processEvents();
        if (const QString folder = qEnvironmentVariable("ORVEX_SHOTS"); !folder.isEmpty()) {
            QDir().mkpath(folder);
            window->grab().save(QStringLiteral("%1/%2.png").arg(folder, name));
        }
        return view->grab().toImage();
    }
};

TEST_F(ChartPropertyApplyShots, ControlChartAndPieAfterApply)
{
    const QColor magenta(255, 0, 255), red(255, 0, 0);
    buildXbarR74();
    ASSERT_NE(current(), nullptr);
    const QImage before = shown(current(), current()->ChartOne(), QStringLiteral("apply-xbarr-before"));
    rightClick(current()->ChartOne());
    openProperties([&](ChartPropertyForm& f) {
        pickKey(f.ComboShape[0], "Box");
        f.SymbolSize[0]->setCurrentText(QStringLiteral("9"));
        f.BColor[0]->setColor(chart::rgb(0, 128, 0));
        pickKey(f.ComboLine[3], "Dot");
        f.LineSize[3]->setCurrentText(QStringLiteral("2"));
        f.LineBackColor[3]->setColor(chart::rgb(255, 0, 255));
        f.Autocheck->setCheckState(Qt::Unchecked);
        f.AxisInterval[IntervalIndex::YMax]->setText(QStringLiteral("74.02"));
        f.AxisInterval[IntervalIndex::YMin]->setText(QStringLiteral("73.98"));
        f.ChartName->setText(QStringLiteral("Bore diameter, line 4"));
        f.CmdApply->click();
    });
    const QImage after = shown(current(), current()->ChartOne(), QStringLiteral("apply-xbarr"));
    // 25 green boxes of 9 pixels, drawn as outlines smoothed into the white, and the two dotted 2-sigma
    // lines in magenta across the plot: dotted, they ink a quarter of the two lines' length or so; solid, two
    // pixels wide, they would ink four times that.
    const auto greenish = [](QColor c) { return c.green() > 90 && c.green() - c.red() > 40 && c.green() - c.blue() > 40; };
    // The default look has neither colour.
    EXPECT_EQ(testing_support::countPixels(before, greenish), 0);
    EXPECT_EQ(countColour(before, magenta, {}, 60), 0);
    EXPECT_GT(testing_support::countPixels(after, greenish), 25 * 16);
    const int magentaAfter = countColour(after, magenta, {}, 60);
    EXPECT_GT(magentaAfter, after.width() / 4);
    EXPECT_LT(magentaAfter, 2 * after.width());

    activateWorksheet();
    sheet().clearRange(1, 1, 4, 25);
    fill({ { "Scratch", "30" }, { "Dent (deep)", "50" }, { "Stain", "10" }, { "Crack", "6" }, { "Other", "4" } });
    select(1, 1, 2, 5);
    chooseColumns("1", "2");
    click("mnuPie");
    ASSERT_NE(chartWindow(), nullptr);
    const QImage pieBefore = shown(chartWindow(), chartWindow()->DataChartView(), QStringLiteral("apply-pie-before"));
    rightClick(chartWindow()->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        f.SubMaintxt->setText(QStringLiteral("Dent (shallow)"));
        f.SubBackColor->setColor(chart::rgb(255, 0, 0));
        f.BarTypeGraph->setCurrentText(QStringLiteral("Crossline"));
        f.ChartOffset->setCurrentText(QStringLiteral("20"));
        f.CmdApply->click();
    });
    const QImage pieAfter = shown(chartWindow(), chartWindow()->DataChartView(), QStringLiteral("apply-pie"));
    // The chosen slice, the right half of the pie, was solid blue. The legend's "Background" colour fills
    // the slice as it does the legend's swatch, so now it is crossed by red lines on white, edged in red,
    // and no blue is left. Its box is found by its colour right of the pie's vertical diameter (Scratch,
    // solid red, lies left of it; the legend's swatch lies in the last quarter).
    const QColor blue(0, 0, 255), white(255, 255, 255);
    QRect blueSlice;
    for (int y = 0; y < pieBefore.height(); ++y)
        for (int x = 0; x < pieBefore.width() * 3 / 4; ++x)
            if (testing_support::nearColour(pieBefore.pixelColor(x, y), blue, 40))
                blueSlice |= QRect(x, y, 1, 1);
    ASSERT_GT(blueSlice.width(), 100);
    EXPECT_GT(countColour(pieBefore, blue, blueSlice, 40) / (double(blueSlice.width()) * blueSlice.height()), 0.7); // a half disc fills 0.785 of its box
    EXPECT_LT(countColour(pieBefore, red, blueSlice, 60), 50);

    const auto reddish = [](QColor c) { return c.red() > 180 && c.red() - c.green() > 60 && c.red() - c.blue() > 60; };
    QRect slice;
    for (int y = 0; y < pieAfter.height(); ++y)
        for (int x = blueSlice.left(); x < pieAfter.width() * 3 / 4; ++x)
            if (reddish(pieAfter.pixelColor(x, y)))
                slice |= QRect(x, y, 1, 1);
    ASSERT_GT(slice.width(), 100);
    const double area = double(slice.width()) * slice.height();
    EXPECT_LT(countColour(pieAfter, blue, {}, 60), 50);
    const double redShare = testing_support::countPixels(pieAfter, reddish, slice) / area;
    EXPECT_GT(redShare, 0.05);
    EXPECT_LT(redShare, 0.5);
    EXPECT_GT(countColour(pieAfter, white, slice, 8) / area, 0.4);
}
