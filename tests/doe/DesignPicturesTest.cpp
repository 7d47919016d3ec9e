// Pictures of a design sheet and of the design charts for a look by eye; written only when
// ORVEX_PICTURES names a folder.
#include "DoeFixture.h"

#include <QDir>
#include <QTabWidget>

using doe::testing::DoeFixture;

namespace {

class DesignPictures : public DoeFixture {
protected:
    void save(QWidget* w, const QString& name, QSize size)
    {
        w->resize(size);
        QApplication::processEvents();
        EXPECT_TRUE(w->grab().save(QDir(folder).filePath(name)));
    }
    QString folder = qEnvironmentVariable("ORVEX_PICTURES");
};

} // namespace

TEST_F(DesignPictures, SheetsAndCharts)
{
    if (folder.isEmpty())
        GTEST_SKIP() << "set ORVEX_PICTURES to a folder to write the pictures";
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
    result()->DataChartTab()->setCurrentIndex(0);
    save(result(), "twoway_chart.png", { 760, 520 });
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
    result()->DataChartTab()->setCurrentIndex(0);
    save(result(), "factorial_chart.png", { 760, 520 });

    shell::DOEDoc* oneSheet = oneWay(5, 4);
    fillColumns(oneSheet,
        { { "74.002", "74.004", "73.998", "74.001" }, { "74.010", "74.008", "74.012", "74.009" },
            { "73.995", "73.999", "73.997", "74.000" }, { "74.006", "74.001", "74.003", "74.005" },
            { "74.000", "73.999", "74.004", "74.002" } });
    save(oneSheet, "oneway_sheet.png", { 760, 200 });
    press(oneSheet);
    ASSERT_NE(result(), nullptr);
    save(result(), "oneway_chart.png", { 760, 520 });
    result()->DataChartTab()->setCurrentIndex(1);
    save(result(), "oneway_grid.png", { 900, 700 });
}
