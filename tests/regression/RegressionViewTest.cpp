// Simple linear regression from its tool through the column choice to the report window, headless.
#include "statistics/StatisticsViewFixture.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>

using namespace statistics::testing;

class RegressionView : public StatisticsViewFixture {
protected:
    // The first of the regression's windows, the one with the report.
    analysis::DataChart* reportWindow() const
    {
        // Document windows of other kinds fail the cast, and charts already unloaded are passed
        // over. The first one left is the report because the command opens it ahead of the
        // residuals and the scatterplot.
        for (shell::DocumentWindow* w : main->documentWindows())
            if (auto* d = qobject_cast<analysis::DataChart*>(w); d && !d->isUnloaded())
                return d;
        // The command may have been refused, so callers assert on the pointer before reading the
        // grid.
        return nullptr;
    }
};

namespace {

double regCell(const grid::SheetModel& g, int c, int r)
{
    bool ok = false;
    const double v = g.text(c, r).toDouble(&ok);
    EXPECT_TRUE(ok) << c << "," << r << " " << g.text(c, r).toStdString();
    return v;
}

}  // namespace

TEST_F(RegressionView, ReportAndAnovaTable)
{
    column(1, {"1", "2", "3", "4", "5", "6"});
    column(2, {"2.1", "3.9", "6.2", "7.8", "10.1", "12.2"});
    select(1, 1, 2, 6);
    QString labels;
    selection("1", "2", {}, {}, nullptr, &labels);
    click("mnuSimpleReg");
    EXPECT_EQ(transcript(), (QStringList{"Simple linear regression generation is completed",
                                         "Scatterplot generation is starting", "Scatterplot generation is completed"}));
    ASSERT_NE(reportWindow(), nullptr);
    EXPECT_TRUE(reportWindow()->isVisible());
    const grid::SheetModel& g = *reportWindow()->DataView();
    // Row 0 holds the column heads; only the first four are compared, as further columns follow
    // them.
    EXPECT_EQ(rows(g, 0, 0).value(0).section(u'|', 0, 3), QStringLiteral("X|Y|Y hat|Residual"));
    // Independent computation (python3, textbook least squares): b1 2.02, b0 -0.02,
    // fitted 2, 4.02, 6.04, 8.06, 10.08, 12.1; residuals 0.1, -0.12, 0.16, -0.26, 0.02, 0.1.
    const double fitted[] = {2.0, 4.02, 6.04, 8.06, 10.08, 12.1};
    const double resid[] = {0.1, -0.12, 0.16, -0.26, 0.02, 0.1};
    // Column 3 is the fitted value and column 4 is y less that value: for x = 4, -0.02 + 2.02 * 4
    // = 8.06 and 7.8 - 8.06 = -0.26.
    for (int k = 1; k <= 6; ++k) {
        EXPECT_NEAR(regCell(g, 3, k), fitted[k - 1], 1e-8) << k;
        EXPECT_NEAR(regCell(g, 4, k), resid[k - 1], 1e-8) << k;
    }
    // Six pairs plus two: the row of the table's title, from which the rows below are counted.
    const int t = 8;
    EXPECT_EQ(g.text(1, t), QStringLiteral(" ANOVA Table"));
    EXPECT_EQ(rows(g, t + 1, t + 1).value(0),
              QStringLiteral("Source|Sum of squares(SS)|DF|Mean square(MS)|F0|||p-value|||"));
    EXPECT_EQ(g.text(1, t + 2), QStringLiteral("Regression"));
    // The slope squared times the sum of squares of x: 2.02^2 * 17.5 = 71.407.
    EXPECT_NEAR(regCell(g, 2, t + 2), 71.407, 1e-8);
    EXPECT_EQ(g.text(3, t + 2), QStringLiteral("1"));
    EXPECT_NEAR(regCell(g, 4, t + 2), 71.407, 1e-8);
    // F is 71.407 / 0.032, the mean square of the error being 0.128 / 4.
    EXPECT_NEAR(regCell(g, 5, t + 2), 2231.46875, 1e-7);
    // p-value: regularized incomplete beta I_{4/(4+F)}(2, 1/2) by mpmath.
    EXPECT_NEAR(regCell(g, 8, t + 2), 1.20136025602157e-6, 1e-14);
    EXPECT_EQ(g.text(1, t + 3), QStringLiteral("Error"));
    EXPECT_NEAR(regCell(g, 2, t + 3), 0.128, 1e-8);
    EXPECT_EQ(g.text(3, t + 3), QStringLiteral("4"));
    EXPECT_NEAR(regCell(g, 4, t + 3), 0.032, 1e-8);
    EXPECT_EQ(g.text(1, t + 4), QStringLiteral("Total"));
    EXPECT_NEAR(regCell(g, 2, t + 4), 71.535, 1e-8);
    EXPECT_EQ(g.text(3, t + 4), QStringLiteral("5"));
    EXPECT_EQ(g.text(1, t + 5), QStringLiteral("(significance level 5%)"));
    // The p-value of about 1.2e-6 is below both 5 % and 1 %, so both lines reject.
    EXPECT_EQ(g.text(2, t + 5), QStringLiteral(" Reject H0"));
    EXPECT_EQ(g.text(1, t + 6), QStringLiteral("(significance level 1%)"));
    EXPECT_EQ(g.text(2, t + 6), QStringLiteral(" Reject H0"));
    EXPECT_EQ(g.typeHAlign(1, t + 5), grid::HAlign::Right);
    EXPECT_EQ(g.typeHAlign(2, t + 2), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(1, 1), grid::HAlign::Center);
    EXPECT_EQ(g.typeHAlign(3, 1), grid::HAlign::Right);
    // With the variable set, a picture of the data page is saved in the folder it names; no
    // expectation depends on it.
    if (const QByteArray dir = qgetenv("ORVEX_SHOTS"); !dir.isEmpty()) {
        reportWindow()->resize(1000, 400);
        reportWindow()->DataChartTab()->setCurrentIndex(1);
        reportWindow()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QStringLiteral("regression.png")));
    }
}

TEST_F(RegressionView, LargeOffsetDataKeepTheirSpread)
{
    // Values near 1e8 differing in the first decimal: a one-pass sum would lose the spread.
    column(1, {"100000000.1", "100000000.2", "100000000.4", "100000000.3"});
    column(2, {"1", "2.1", "3.9", "3.2"});
    select(1, 1, 2, 4);
    selection("1", "2");
    click("mnuSimpleReg");
    ASSERT_NE(reportWindow(), nullptr);
    // Four pairs put the table's title in row 6, so Regression is row 8 and Total row 10. The
    // squares of x are near 1e16, where doubles are 2 apart, while the sum of squares about the
    // mean is just 0.05; the mean has to be taken off before squaring.
    const grid::SheetModel& g = *reportWindow()->DataView();
    // python3 two-pass least squares on the same values: Syy 4.85, SSR = Sxy^2/Sxx = 4.80199999 (x representable to about 1.5e-8).
    EXPECT_NEAR(regCell(g, 2, 10), 4.85, 1e-6);
    EXPECT_NEAR(regCell(g, 2, 8), 4.802, 1e-5);
}

TEST_F(RegressionView, ImproperDataRefused)
{
    struct Case {
        const char* what;
        QStringList x, y;
    };
    // Each case leaves some quantity of the table undefined or a pair incomplete. Two pairs leave
    // 2 - 2 = 0 degrees of freedom for the error. A constant X has no sum of squares to divide by
    // for the slope, and a constant Y has no variation to explain. The perfect line y = 2x + 1 has
    // an error sum of 0, by which F would be divided. "12abc" begins with digits but is not a
    // number.
    const Case cases[] = {
        {"Y without X", {"1", "", "3", "4"}, {"2", "5", "4", "6"}},
        {"X without Y", {"1", "2", "3", "4"}, {"2", "", "4", "6"}},
        {"one pair", {"1"}, {"2"}},
        {"two pairs: no error variance", {"1", "2"}, {"2", "3"}},
        {"constant X", {"3", "3", "3"}, {"1", "2", "4"}},
        {"constant Y", {"1", "2", "3"}, {"5", "5", "5"}},
        {"perfect line", {"1", "2", "3", "4", "5"}, {"3", "5", "7", "9", "11"}},
        {"text X", {"1", "12abc", "3", "4"}, {"2", "5", "4", "6"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The cases differ in length, so the rows of a longer one before must not stay under a
        // shorter one.
        sheet().clearRange(1, 1, 3, 10);
        column(1, c.x);
        column(2, c.y);
        // Five rows reach the end of the longest case; for the shorter ones the selection takes in
        // blank rows too.
        select(1, 1, 2, 5);
        // Restarted in each round, so that the comparison sees this command's lines alone.
        restartTranscript();
        selection("1", "2");
        click("mnuSimpleReg");
        EXPECT_EQ(transcript(), (QStringList{"! Improper data for simple linear regression",
                                             "Cancel simple linear regression"}));
        messages();
        // A refusal must leave no window behind, not even an empty one.
        EXPECT_EQ(openReports(), 0);
    }
}

// The report window opens on its chart; its data page's grid, once shown, is the grid a view given the
// report at once shows: every row's and column's size and hidden state (the report is fitted before any
// view has it). The second window's data page likewise.
TEST_F(RegressionView, DataPageShowsTheReportAsAViewGivenItAtOnce)
{
    QStringList x, y;
    for (int i = 0; i < 40; ++i) {
        // The terms with i % 7 and i % 5 keep the points off a straight line, which the command
        // would refuse. For i = 8, x is 74.00446 and y is -1234.49732: long texts that the columns
        // have to be fitted to.
        x << QString::number(74.0 + (i % 7) * 0.0031 + i * 0.00017, 'f', 5);
        y << QString::number(-3.2 * (i % 7) * 0.0031 + (i % 5) * 0.0042 - 1234.5, 'f', 5);
    }
    column(1, x);
    column(2, y);
    select(1, 1, 2, 40);
    selection("1", "2");
    click("mnuSimpleReg");
    std::vector<analysis::DataChart*> windows;
    for (shell::DocumentWindow* w : main->documentWindows())
        if (auto* d = qobject_cast<analysis::DataChart*>(w); d && !d->isUnloaded())
            windows.push_back(d);
    ASSERT_EQ(windows.size(), 3u);
    for (int k = 0; k < 2; ++k) {
        SCOPED_TRACE(k);
        analysis::DataChart& w = *windows[std::size_t(k)];
        ASSERT_EQ(w.DataChartTab()->currentIndex(), 0);
        w.DataChartTab()->setCurrentIndex(1);
        // Lets the page change and its layout take effect before any size is read.
        QApplication::processEvents();
        grid::SheetView& shown = *w.dataViewWidget();
        // Both views must show the same model, or the comparison would say nothing about when the
        // view received it.
        ASSERT_EQ(shown.sheetModel(), w.DataView());
        grid::SheetView atOnce;
        // Given the size of the shown grid before it gets the model, so that a difference found
        // below cannot come from the views' own sizes.
        atOnce.resize(shown.size());
        atOnce.setSheetModel(w.DataView());
        const QAbstractItemModel& m = *atOnce.model();
        // Equal counts are asserted first because the loops below use one model's counts to index
        // both views.
        ASSERT_EQ(shown.model()->rowCount(), m.rowCount());
        ASSERT_EQ(shown.model()->columnCount(), m.columnCount());
        for (int r = 0; r < m.rowCount(); ++r) {
            ASSERT_EQ(shown.isRowHidden(r), atOnce.isRowHidden(r)) << r;
            ASSERT_EQ(shown.rowHeight(r), atOnce.rowHeight(r)) << r;
        }
        for (int c = 0; c < m.columnCount(); ++c) {
            ASSERT_EQ(shown.isColumnHidden(c), atOnce.isColumnHidden(c)) << c;
            ASSERT_EQ(shown.columnWidth(c), atOnce.columnWidth(c)) << c;
        }
        EXPECT_EQ(shown.horizontalHeader()->isHidden(), atOnce.horizontalHeader()->isHidden());
    }
    // Columns 1 to 4 of the report, fitted to their texts; the working columns stay hidden.
    const grid::SheetModel& g = *windows[0]->DataView();
    EXPECT_GT(g.colWidth(1), 17);
    EXPECT_TRUE(g.colHidden(6));
    EXPECT_TRUE(g.colHidden(11));
}
