// The property dialog's pages as the user turns to them, on a control chart and on a pie: each colour a
// page's swatches show (but white, black and greys) shows in the page's sample too, or, on a page without
// one, in the chart being edited.
// ORVEX_SHOTS names a folder to keep the pictures of the pages for a look.
#include "ChartPropertyLoadFixture.h"
#include "PixelCount.h"

#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartView.h"

#include <QDir>

using namespace chartprops;
using namespace chartprops::testing;

class ChartPropertyLoadShots : public ChartPropertyLoadFixture {
protected:
    // Every shown page of every shown outer page: what it shows, kept as prefix-outer-inner.png. Returns
    // how many swatch colours were looked for.
    int checkPages(ChartPropertyForm& f, const QString& prefix, chart::ChartView* edited)
    {
        const QImage editedChart = edited->grab().toImage();
        const QString folder = qEnvironmentVariable("ORVEX_SHOTS");
        if (!folder.isEmpty())
            QDir().mkpath(folder);
        int matched = 0;
        f.show();
        for (int outer = 0; outer < f.ChartTab->count(); ++outer) {
            if (!f.ChartTab->isTabVisible(outer))
                continue;
            f.ChartTab->setCurrentIndex(outer);
            auto* inner = qobject_cast<QTabWidget*>(f.ChartTab->widget(outer));
            for (int page = 0; inner && page < inner->count(); ++page) {
                if (!inner->isTabVisible(page))
                    continue;
                inner->setCurrentIndex(page);
                QApplication::processEvents();
                f.grab();
                QApplication::processEvents();
                if (!folder.isEmpty())
                    f.grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(folder, prefix).arg(outer).arg(page));
                QList<QImage> samples;
                for (chart::ChartView* sample : inner->widget(page)->findChildren<chart::ChartView*>())
                    if (sample->isVisible())
                        samples << sample->grab().toImage();
                if (samples.isEmpty())
                    samples << editedChart;
                for (ColorSwatch* swatch : inner->widget(page)->findChildren<ColorSwatch*>()) {
                    const QColor colour = chart::toQColor(swatch->color());
                    if (!swatch->isVisible() || !swatch->isEnabled() || colour.saturation() < 60)
                        continue;
                    for (const QImage& shown : samples) {
                        const int shades = testing_support::countPixels(
                            shown, [&](QColor c) { return testing_support::shadeOf(c, colour); });
                        EXPECT_GT(shades, 20) << prefix.toStdString() << " page " << outer << "-" << page
                                              << ", swatch " << swatch->objectName().toStdString() << " "
                                              << colour.name().toStdString();
                        ++matched;
                    }
                }
            }
        }
        return matched;
    }
};

TEST_F(ChartPropertyLoadShots, ControlChartAndPie)
{
    buildXbarR74();
    ASSERT_NE(current(), nullptr);
    rightClick(current()->ChartOne());
    int matched = 0;
    openProperties([&](ChartPropertyForm& f) { matched = checkPages(f, QStringLiteral("xbarr"), current()->ChartOne()); });
    EXPECT_GE(matched, 3); // at least the marker, the line and a limit line

    activateWorksheet();
    sheet().clearRange(1, 1, 4, 25);
    fill({ { "Scratch", "30" }, { "Dent", "50" }, { "Stain", "10" }, { "Crack", "6" }, { "Other", "4" } });
    select(1, 1, 2, 5);
    chooseColumns("1", "2");
    click("mnuPie");
    ASSERT_NE(chartWindow(), nullptr);
    rightClick(chartWindow()->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        matched = checkPages(f, QStringLiteral("pie"), chartWindow()->DataChartView());
    });
    EXPECT_GE(matched, 1); // the chosen slice's colour
}
