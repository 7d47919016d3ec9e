// Pictures of the property dialog's pages on a control chart and on a pie, written only when ORVEX_SHOTS
// names a folder (for looking at them, not for checking).
#include "ChartPropertyLoadFixture.h"

#include <QDir>

using namespace chartprops;
using namespace chartprops::testing;

namespace {

class ChartPropertyLoadShots : public ChartPropertyLoadFixture {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("ORVEX_SHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "ORVEX_SHOTS not set";
        QDir().mkpath(folder);
        ChartPropertyLoadFixture::SetUp();
    }
    // Every shown page of every shown outer page, as prefix-outer-inner.png.
    void shootPages(ChartPropertyForm& f, const QString& prefix)
    {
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
                f.grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(folder, prefix).arg(outer).arg(page));
            }
        }
    }
    QString folder;
};

} // namespace

TEST_F(ChartPropertyLoadShots, ControlChartAndPie)
{
    buildXbarR74();
    ASSERT_NE(current(), nullptr);
    rightClick(current()->ChartOne());
    openProperties([&](ChartPropertyForm& f) { shootPages(f, QStringLiteral("xbarr")); });

    activateWorksheet();
    sheet().clearRange(1, 1, 4, 25);
    fill({ { "Scratch", "30" }, { "Dent", "50" }, { "Stain", "10" }, { "Crack", "6" }, { "Other", "4" } });
    select(1, 1, 2, 5);
    chooseColumns("1", "2");
    click("mnuPie");
    ASSERT_NE(chartWindow(), nullptr);
    rightClick(chartWindow()->DataChartView());
    openProperties([&](ChartPropertyForm& f) { shootPages(f, QStringLiteral("pie")); });
}
