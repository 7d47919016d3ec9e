// The two-way design analysis from a sheet's button: ANOVA table, interval tables, main-effects chart.
#include "DoeFixture.h"

#include <QFile>
#include <QTabWidget>
#include <QTemporaryDir>

using doe::testing::DoeFixture;

// Drives the two-way design analysis from a filled sheet to its report, and pins the figures, the
// row layout, the chart points, the messages and the log lines. In analyse a sheet is laid out,
// filled and pressed, and the result window comes back, or null where the analysis refuses the
// sheet. The log position is taken after filling and before the press, so newLog() gives just the
// lines of that analysis. Tests that alter the Tag or go through a project file take the same
// steps by hand, because their change has to fall between filling and pressing.
class TwowayDesign : public DoeFixture {
protected:
    // columns: one per level of A, rows (j - 1) * r + m as the sheet holds them.
    analysis::DataChart* analyse(int a, int b, int r, const QList<QStringList>& columns)
    {
        // The dialog takes 2 replicates at least; a sheet of 1 comes from the generator alone, as an
        // older version made them.
        shell::DOEDoc* doc = r >= 2 ? twoWay(a, b, r) : twoWayOfOneReplicate(a, b);
        // Row (j - 1) * r + m holds replicate m of level j of B. With r = 2 the third string of a
        // column is therefore replicate 1 of B2, since (2 - 1) * 2 + 1 = 3.
        fillColumns(doc, columns);
        logBefore = main->sessionText().split(u'\n').size();
        // Prompts raised while the sheet was laid out must not count, as the refusal test expects
        // exactly one call.
        prompter.clear();
        press(doc);
        return result();
    }
};

namespace {

// Expected figures: tests/doe/design_expected.py (exact fractions on the stored doubles, mpmath for the
// F distribution and the 95 % t quantile).

} // namespace

// The figures can be followed by hand. The level means are 4 and 7 for A and 2.5 and 8.5 for B,
// around a grand mean of 5.5, so SS of A is 4 * (1.5^2 + 1.5^2) = 18. Each cell adds 1 + 1 to the
// error, 8 in all on 4 degrees of freedom, which gives a mean square of 2 and F0 = 18 / 2 = 9.
TEST_F(TwowayDesign, WorkedExampleReport)
{
    // Cells (A1,B1) 1, 3; (A1,B2) 5, 7; (A2,B1) 2, 4; (A2,B2) 10, 12.
    analysis::DataChart* w = analyse(2, 2, 2, { { "1", "3", "5", "7" }, { "2", "4", "10", "12" } });
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(messages().isEmpty());
    // The extra parentheses keep the macro from splitting the braced list at its comma.
    EXPECT_EQ(newLog(), (QStringList { "Two-way ANOVA is starting", "Two-way ANOVA is completed" }));
    EXPECT_EQ(w->caption(), QStringLiteral("Two-way ANOVA"));
    EXPECT_EQ(w->tag(), QStringLiteral("2"));
    EXPECT_EQ(w->DataChartTab()->currentIndex(), 1); // opens on its data page
    const grid::SheetModel& g = *w->DataView();
    // The row count is a + b + a * b + 20: one row per level of A, per level of B and per cell,
    // plus 20 fixed rows.
    EXPECT_EQ(g.maxRows(), 2 + 2 + 4 + 20);
    const QStringList rows {
        "1. ANOVA Table|||||",
        "Source|Sum of squares(SS)|DF|Mean square(MS)|F0|p-value",
        "A|18|1|18|9|0.039941968071719",
        "B|72|1|72|36|0.003882537046961",
        "A*B|8|1|8|4|0.116116523516816",
        "Error|8|4|2||",
        "Total|106|7|||",
        "Test result :|(significance level 5%)|Reject H0|||",
        "|(significance level 1%)|Fail to reject H0|||",
        "|(significance level 5%)|Reject H0|||",
        "|(significance level 1%)|Reject H0|||",
        "|(significance level 5%)|Fail to reject H0|||",
        "|(significance level 1%)|Fail to reject H0|||",
        "2-1. (Factor A) - A 95% CI on the treatment mean|||||",
        "Level|Lower confidence limit|Mean|Upper confidence limit|Replicates|",
        "1|2.036757|4|5.963243|4|",
        "2|5.036757|7|8.963243|4|",
        "|||||",
        "2-2. (Factor B) - A 95% CI on the treatment mean|||||",
        "1|0.536757|2.5|4.463243|4|",
        "2|6.536757|8.5|10.463243|4|",
        "|||||",
        "3. (A,B combination) - A 95% CI on the treatment mean|||||",
        "Level|Lower confidence limit|Mean|Upper confidence limit|Replicates|",
        "A1B1|-0.776445|2|4.776445|2|",
        "A1B2|3.223555|6|8.776445|2|",
        "A2B1|0.223555|3|5.776445|2|",
        "A2B2|8.223555|11|13.776445|2|",
    };
    // Interval half-widths are t * sqrt(MS error / n) with t = 2.776445 on 4 degrees of freedom. A
    // level mean rests on n = 4 responses, giving 1.963243, and a cell mean on n = 2, giving
    // 2.776445.
    for (int r = 1; r <= 28; ++r)
        EXPECT_EQ(rowText(g, r), rows[r - 1]) << "row " << r;
    // Rows 18 and 22 are the empty rows that close the two factor tables; they stay in the row
    // count but are hidden.
    EXPECT_TRUE(g.rowHidden(18));
    EXPECT_TRUE(g.rowHidden(22));
    for (int r = 1; r <= 28; ++r)
        EXPECT_EQ(g.rowHeight(r), 15) << r;
    EXPECT_GE(g.colWidth(1), 17);
    EXPECT_GE(g.colWidth(2), 20);
    // These are the rows of the section titles. They move with the number of levels, as the hidden
    // rows do.
    expectReportReadable(w, { 1, 14, 19, 23 });
    EXPECT_EQ(g.typeHAlign(3, 9), grid::HAlign::Left);
    EXPECT_EQ(g.typeHAlign(2, 9), grid::HAlign::Right);
    EXPECT_EQ(g.typeHAlign(1, 23), grid::HAlign::Left);

    const chart::ChartModel& m = w->DataChartView()->model();
    const chart::ChartGroup& effects = m.group(1);
    EXPECT_EQ(effects.numSeries(), 2);
    EXPECT_EQ(effects.seriesLabels(), (QStringList { "Factor A", "Factor B" }));
    // The first index is the factor, the second its level, and y is the level mean of the interval
    // tables.
    EXPECT_EQ(effects.y(1, 1), 4);
    EXPECT_EQ(effects.y(1, 2), 7);
    EXPECT_EQ(effects.y(2, 1), 2.5);
    EXPECT_EQ(effects.y(2, 2), 8.5);
    EXPECT_EQ(effects.x(2, 2), 2);
    EXPECT_EQ(m.header().text, QStringLiteral("Main Effects"));
    EXPECT_EQ(m.legend().text, QStringLiteral("Factor"));
    EXPECT_EQ(m.axis(1).title, QStringLiteral("Factor Levels"));
}

// Unequal level counts show up any mix-up of A and B that a 2 by 2 design would hide. Dropping the
// 0 would make the mean of cell (A1, B2) 5.2 instead of (5.2 + 0) / 2 = 2.6.
TEST_F(TwowayDesign, ThreeByTwoWithAZeroResponse)
{
    // The 0 of cell (A1, B2) counts as the value 0 in its own place.
    analysis::DataChart* w = analyse(3, 2, 2,
        { { "4.1", "3.9", "5.2", "0" }, { "6.3", "6.0", "7.1", "7.4" }, { "5.0", "5.5", "8.8", "9.1" } });
    ASSERT_NE(w, nullptr);
    const grid::SheetModel& g = *w->DataView();
    EXPECT_EQ(g.maxRows(), 3 + 2 + 6 + 20);
    EXPECT_EQ(rowText(g, 3), QStringLiteral("A|34.88|2|17.44|7.582609|0.022781669677882"));
    EXPECT_EQ(rowText(g, 4), QStringLiteral("B|3.853333|1|3.853333|1.675362|0.24312321980252"));
    EXPECT_EQ(rowText(g, 5), QStringLiteral("A*B|13.006667|2|6.503333|2.827536|0.136429666359994"));
    // The last argument of rowText limits the cells compared, here to the first four columns.
    EXPECT_EQ(rowText(g, 6, 4), QStringLiteral("Error|13.8|6|2.3"));
    EXPECT_EQ(rowText(g, 7, 3), QStringLiteral("Total|65.54|11"));
    EXPECT_EQ(rowText(g, 16, 5), QStringLiteral("1|1.444537|3.3|5.155463|4"));
    EXPECT_EQ(rowText(g, 18, 5), QStringLiteral("3|5.244537|7.1|8.955463|4"));
    // With three levels of A in rows 16 to 18, the hidden row moves from 18 to 19 and all that
    // follows moves down by one.
    EXPECT_TRUE(g.rowHidden(19));
    EXPECT_EQ(rowText(g, 21, 5), QStringLiteral("1|3.618354|5.133333|6.648312|6"));
    EXPECT_EQ(rowText(g, 22, 5), QStringLiteral("2|4.751688|6.266667|7.781646|6"));
    EXPECT_TRUE(g.rowHidden(23));
    EXPECT_EQ(rowText(g, 24, 1), QStringLiteral("3. (A,B combination) - A 95% CI on the treatment mean"));
    EXPECT_EQ(rowText(g, 27, 5), QStringLiteral("A1B2|-0.024021|2.6|5.224021|2"));
    EXPECT_EQ(rowText(g, 31, 5), QStringLiteral("A3B2|6.325979|8.95|11.574021|2"));
    // The shorter series (B) has no third point.
    const chart::ChartGroup& effects = w->DataChartView()->model().group(1);
    EXPECT_EQ(effects.numPoints(1), 3);
    EXPECT_EQ(effects.y(1, 3), 7.1);
    // The missing point has to be a hole: a 0 would plot as a level mean.
    EXPECT_TRUE(chart::isHole(effects.y(2, 3)));
}

// Two kinds of refusal are told apart. A bad cell brings the exclamation icon and a cancel line in
// the log, while a design refused as a whole has no icon and logs nothing. Equal replicates belong
// to the second kind because the error mean square, the divisor of F0, would be 0.
TEST_F(TwowayDesign, RefusedSheets)
{
    const struct {
        int a, b, r;
        QList<QStringList> columns;
        QString message;
        ui::Icon icon;
        QStringList log;
    } cases[] = {
        { 2, 2, 2, { { "1", "3", "5", "7" }, { "2", "", "10", "12" } }, "Include improper data or null cells",
            ui::Icon::Exclamation, { "Cancel two-way ANOVA" } },
        { 2, 2, 2, { { "1", "3", "5", "7" }, { "2", "-3", "10", "12" } }, "Include improper input factor",
            ui::Icon::Exclamation, { "Cancel two-way ANOVA" } },
        // A design refused as a whole says why on a second line.
        { 2, 2, 1, { { "1", "3" }, { "2", "4" } },
            "Improper data for two-way ANOVA\r\n\rEvery cell needs at least 2 replicates; each holds 1", ui::Icon::None,
            {} },
        { 1, 2, 2, { { "1", "3", "5", "7" } }, "Improper data for two-way ANOVA\r\n\rFactor A needs at least 2 levels",
            ui::Icon::None, {} },
        { 2, 2, 2, { { "1", "1", "5", "5" }, { "2", "2", "10", "10" } },
            "Improper data for two-way ANOVA\r\n\rThe replicates of every cell are equal: no error variation is left",
            ui::Icon::None, {} },
        // Responses near 1E300: their squared deviations overflow, no figure of the report is a number.
        { 2, 2, 2, { { "1E300", "3E300", "5E300", "7E300" }, { "2E300", "4E300", "9E300", "1E300" } },
            "Improper data for two-way ANOVA\r\n\rThe responses are too large for sums of squares", ui::Icon::None, {} },
    };
    for (const auto& c : cases) {
        // Counted afresh for each case, so the check is that this press opened no window.
        const int before = openResultWindows();
        EXPECT_EQ(analyse(c.a, c.b, c.r, c.columns), nullptr) << c.message.toStdString();
        EXPECT_EQ(openResultWindows(), before);
        // Has to hold before calls[0] is read; a failure here ends the whole test, later cases
        // included.
        ASSERT_EQ(prompter.calls.size(), 1u) << c.message.toStdString();
        EXPECT_EQ(prompter.calls[0].text, c.message);
        EXPECT_EQ(prompter.calls[0].icon, c.icon) << c.message.toStdString();
        EXPECT_EQ(newLog(), c.log) << c.message.toStdString();
    }
}

// A sheet whose stated size does not fit its grid cannot be read cell by cell, and says so.
TEST_F(TwowayDesign, SizeThatDoesNotFitTheGridIsRefusedWithItsReason)
{
    shell::DOEDoc* doc = twoWay(2, 2, 2);
    fillColumns(doc, { { "1", "3", "5", "7" }, { "2", "4", "10", "12" } });
    // The grid holds 4 rows of responses in 2 columns. Whichever size the 3 stands for, it asks
    // for 6 rows or 3 columns.
    doc->DOESheet()->setTag(QStringLiteral(" 3; 2; 2"));
    logBefore = main->sessionText().split(u'\n').size();
    prompter.clear();
    press(doc);
    EXPECT_EQ(result(), nullptr);
    EXPECT_EQ(messages(),
        QStringList { "Improper data for two-way ANOVA\r\n\rThe sheet's replicates and levels do not match its rows and "
                      "columns" });
    // Neither a starting nor a cancel line is logged, as with the other designs refused as a
    // whole.
    EXPECT_TRUE(newLog().isEmpty());
}

TEST_F(TwowayDesign, ReopenedSheetRebuildsItsTag)
{
    shell::DOEDoc* doc = twoWay(2, 2, 2);
    fillColumns(doc, { { "1", "3", "5", "7" }, { "2", "4", "10", "12" } });
    // A project keeps the grid but not its Tag: the analysis takes the size from the grid and labels.
    grid::SheetModel& s = *doc->DOESheet();
    ASSERT_TRUE(s.load(s.save()));
    // Emptied explicitly, so the rebuild is tested whatever the round trip does with the Tag.
    s.setTag(QString());
    press(doc);
    EXPECT_EQ(s.tag(), QStringLiteral(" 2; 2; 2"));
    ASSERT_NE(result(), nullptr);
    // Right sums show that the rebuilt size also reads each response into its own cell.
    EXPECT_EQ(rowText(*result()->DataView(), 3, 5), QStringLiteral("A|18|1|18|9"));
    EXPECT_EQ(doe::designVariables(*main).DesignReplicates, 2);
}

TEST_F(TwowayDesign, DesignSheetsThroughAProjectFile)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    shell::DOEDoc* two = twoWay(2, 2, 2);
    fillColumns(two, { { "1", "3", "5", "7" }, { "2", "4", "10", "12" } });
    factorial(3, 2);
    const QString path = folder.filePath(QStringLiteral("designs.orx"));
    // File names and answers are queued before the click that asks for them.
    prompter.queueFile(path);
    click("mnuSaveAs");
    ASSERT_TRUE(QFile::exists(path));
    const QString copy = folder.filePath(QStringLiteral("copy.orx"));
    ASSERT_TRUE(QFile::copy(path, copy));
    prompter.queueFile(copy);
    prompter.queueAnswer(ui::Answer::Ok);
    click("mnuOpen");
    QApplication::processEvents();

    EXPECT_EQ(
        prompter.texts(), QStringList { "By opening this windows\r\n\rcurrently opened windows will close" });
    QList<shell::DOEDoc*> sheets;
    // Unloaded windows are skipped, so sheets closed by the opening do not count towards the two
    // expected. The pointer two belongs to the closed project and is not used from here on.
    for (shell::DocumentWindow* w : main->documentWindows())
        if (auto* d = qobject_cast<shell::DOEDoc*>(w); d && !w->isUnloaded())
            sheets << d;
    ASSERT_EQ(sheets.size(), 2);
    // Told apart by caption, so the test does not depend on the order in which windows are
    // reopened.
    shell::DOEDoc* reopened
        = sheets[0]->caption() == QStringLiteral("Two-way Design") ? sheets[0] : sheets[1];
    shell::DOEDoc* reopenedFactorial = reopened == sheets[0] ? sheets[1] : sheets[0];
    EXPECT_EQ(reopenedFactorial->caption(), QStringLiteral("Factorial Design"));
    // Three factors at two levels give 2^3 = 8 treatment combinations; the last, with every factor
    // at its high level, is abc.
    EXPECT_EQ(reopenedFactorial->DOESheet()->text(grid::rowHeaderColumn(3), 8), QStringLiteral("abc"));
    EXPECT_TRUE(reopenedFactorial->DOESheet()->headerRowMerged(0));
    // With 2 replicates, level 2 of B starts at row 3. The trailing blank is part of the label.
    EXPECT_EQ(reopened->DOESheet()->text(grid::rowHeaderColumn(0), 3), QStringLiteral("Factor B 2-level "));
    // The button stands in the last column, one row below the 2 * 2 = 4 rows of responses.
    EXPECT_EQ(reopened->DOESheet()->cellType(2, 5).kind, grid::CellKind::Button);

    // Without its Tag (as an older project keeps it) the reopened sheet still analyses itself.
    reopened->DOESheet()->setTag(QString());
    logBefore = main->sessionText().split(u'\n').size();
    prompter.clear();
    press(reopened);
    // No analysis ran earlier in this test, so a result can come from this press alone.
    ASSERT_NE(result(), nullptr);
    EXPECT_EQ(rowText(*result()->DataView(), 3, 5), QStringLiteral("A|18|1|18|9"));
    EXPECT_EQ(reopened->DOESheet()->tag(), QStringLiteral(" 2; 2; 2"));
}
