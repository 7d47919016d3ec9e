// Pictures of charts after Apply, written only when ORVEX_SHOTS names a folder (for looking at them).
#include "ChartPropertyLoadFixture.h"

#include "chartprops/ChartPropertyFormTables.h"

#include <QDir>
#include <QLineEdit>
#include <QPushButton>

using namespace chartprops;
using namespace chartprops::testing;

namespace {

class ChartPropertyApplyShots : public ChartPropertyLoadFixture {
protected:
    void SetUp() override
    {
        folder = qEnvironmentVariable("ORVEX_SHOTS");
        if (folder.isEmpty())
            GTEST_SKIP() << "ORVEX_SHOTS not set";
        QDir().mkpath(folder);
        ChartPropertyLoadFixture::SetUp();
    }
    static void pickKey(QComboBox* picker, const char* key)
    {
        for (int i = 0; i < picker->count(); ++i) {
            picker->setCurrentIndex(i);
            if (selectedKey(picker) == QLatin1String(key))
                return;
        }
    }
    void shoot(QWidget* w, const QString& name)
    {
        w->resize(900, 650);
        w->show();
        QApplication::processEvents();
        w->grab().save(QStringLiteral("%1/%2.png").arg(folder, name));
    }
    QString folder;
};

} // namespace

TEST_F(ChartPropertyApplyShots, ControlChartAndPieAfterApply)
{
    buildXbarR74();
    ASSERT_NE(current(), nullptr);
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
    shoot(current(), QStringLiteral("apply-xbarr"));

    activateWorksheet();
    sheet().clearRange(1, 1, 4, 25);
    fill({ { "Scratch", "30" }, { "Dent (deep)", "50" }, { "Stain", "10" }, { "Crack", "6" },
        { "Other", "4" } });
    select(1, 1, 2, 5);
    chooseColumns("1", "2");
    click("mnuPie");
    ASSERT_NE(chartWindow(), nullptr);
    rightClick(chartWindow()->DataChartView());
    openProperties([&](ChartPropertyForm& f) {
        f.SubMaintxt->setText(QStringLiteral("Dent (shallow)"));
        f.SubBackColor->setColor(chart::rgb(255, 0, 0));
        f.BarTypeGraph->setCurrentText(QStringLiteral("Crossline"));
        f.ChartOffset->setCurrentText(QStringLiteral("20"));
        f.CmdApply->click();
    });
    shoot(chartWindow(), QStringLiteral("apply-pie"));
}
