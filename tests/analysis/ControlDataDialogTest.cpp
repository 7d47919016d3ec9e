// The x-axis label dialog as a chart builder runs it: offered columns, order or column labels, angles, cancel.
#include "OptionDialogFixture.h"

#include "analysis/ControlDataDialog.h"
#include "analysis/LabelColumnChoices.h"
#include "platform/grid/SheetModel.h"

#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using analysis::ControlData;

// Drives the dialog that chooses the x-axis labels and checks what it leaves in the shared state.
// A test sets the block columns, queues a handler with runner.expect and only then calls
// runControlData, because the handler does its clicking while that call is running. The outcome is
// read from the return value together with XLabelColumn and XLabelAngle, where -1 means order
// labels and -2 a cancelled dialog. The last test calls the column list function directly, with no
// dialog.
class ControlDataDialog : public OptionDialogFixture {
protected:
    // Stores the two ends as given, without sorting them, so that a test can describe a block
    // drawn leftwards such as 3 to 2. Call it before the run, since the offered columns depend on
    // it.
    void block(int col, int col2)
    {
        st().BlockCol = col;
        st().BlockCol2 = col2;
    }
    // Keeps the rows in list order, so a comparison also checks the order of the columns. An empty
    // list gives an empty result.
    static QStringList lines(const QListWidget* list)
    {
        QStringList l;
        for (int i = 0; i < list->count(); ++i)
            l << list->item(i)->text();
        return l;
    }
};

TEST_F(ControlDataDialog, OffersTheColumnsOutsideTheBlockAndStartsOnOrder)
{
    struct Case { int col, col2, last; QStringList offered; };
    const Case cases[] = {
        {2, 3, 5, {"1", "4", "5"}},
        {3, 2, 5, {"1", "4", "5"}},  // a block drawn leftwards
        {1, 4, 4, {}},               // the block covers every filled column
    };
    for (const Case& c : cases) {
        block(c.col, c.col2);
        // The leftover 45 shows that OK with order labels writes 0 instead of leaving the old
        // angle in place.
        st().XLabelAngle = 45;
        runner.expect(ControlData::FormName, [&c](QDialog* d) {
            auto* dlg = as<ControlData>(d);
            EXPECT_EQ(dlg->windowTitle(), QStringLiteral("Select Variable"));
            EXPECT_EQ(lines(dlg->DateColList), c.offered);
            EXPECT_TRUE(dlg->OrderOpt->isChecked());
            EXPECT_FALSE(dlg->DateOpt->isChecked());
            // With nothing to offer, the column option is disabled and the list has no current
            // row, which Qt reports as -1.
            EXPECT_EQ(dlg->DateOpt->isEnabled(), !c.offered.isEmpty());
            EXPECT_EQ(dlg->DateColList->currentRow(), c.offered.isEmpty() ? -1 : 0);
            EXPECT_FALSE(dlg->DateColList->isEnabled());
            EXPECT_FALSE(dlg->AngleFrame->isEnabled());
            EXPECT_TRUE(dlg->Angle0->isChecked());
            dlg->Ok->click();
        });
        EXPECT_TRUE(analysis::runControlData(*main, c.last));
        EXPECT_EQ(st().XLabelColumn, -1);
        EXPECT_EQ(st().XLabelAngle, 0);
    }
    EXPECT_TRUE(newLogLines().isEmpty());
}

TEST_F(ControlDataDialog, DateLabelsStoreTheChosenColumnAndAngle)
{
    struct Case { int line; const char* angle; int column; int degrees; };
    // The first number is a list row, not a column. Block 2 to 3 out of 5 leaves "1", "4", "5", so
    // row 1 must be stored as column 4 and row 2 as column 5.
    const Case cases[] = {{1, "Angle90", 4, 90}, {0, "Angle0", 1, 0}, {2, "Angle270", 5, 270}, {0, "Angle225", 1, 225}};
    for (const Case& c : cases) {
        block(2, 3);
        runner.expect(ControlData::FormName, [&c](QDialog* d) {
            auto* dlg = as<ControlData>(d);
            dlg->DateOpt->click();
            EXPECT_TRUE(dlg->DateColList->isEnabled());
            EXPECT_TRUE(dlg->AngleFrame->isEnabled());
            dlg->DateColList->setCurrentRow(c.line);
            // The option is found by its object name, so renaming one of these buttons in the
            // dialog breaks this lookup.
            dlg->findChild<QRadioButton*>(QString::fromLatin1(c.angle))->click();
            dlg->Ok->click();
        });
        EXPECT_TRUE(analysis::runControlData(*main, 5));
        EXPECT_EQ(st().XLabelColumn, c.column);
        EXPECT_EQ(st().XLabelAngle, c.degrees);
    }
}

TEST_F(ControlDataDialog, BackToOrderStoresOrderAndAngleZero)
{
    block(1, 1);
    runner.expect(ControlData::FormName, [](QDialog* d) {
        auto* dlg = as<ControlData>(d);
        dlg->DateOpt->click();
        dlg->Angle45->click();
        dlg->OrderOpt->click();
        EXPECT_FALSE(dlg->DateColList->isEnabled());
        EXPECT_FALSE(dlg->AngleFrame->isEnabled());
        EXPECT_TRUE(dlg->Angle45->isChecked());  // the angle options keep their state
        dlg->Ok->click();
    });
    EXPECT_TRUE(analysis::runControlData(*main, 3));
    EXPECT_EQ(st().XLabelColumn, -1);
    EXPECT_EQ(st().XLabelAngle, 0);
}

TEST_F(ControlDataDialog, CancelAndCloseBoxStopTheChartSilently)
{
    block(1, 1);
    const std::function<void(QDialog*)> endings[] = {
        [](QDialog* d) { as<ControlData>(d)->Cancel->click(); },
        [](QDialog* d) { d->close(); },
    };
    for (const auto& end : endings) {
        // Neither value matches what the handler picks or the cancel marker, so the checks below
        // can tell that the column became -2 while the angle was left alone.
        st().XLabelColumn = 3;
        st().XLabelAngle = 90;
        runner.expect(ControlData::FormName, [end](QDialog* d) {
            as<ControlData>(d)->DateOpt->click();
            as<ControlData>(d)->Angle45->click();
            end(d);
        });
        EXPECT_FALSE(analysis::runControlData(*main, 4));
        EXPECT_EQ(st().XLabelColumn, -2);
        EXPECT_EQ(st().XLabelAngle, 90);
        EXPECT_EQ(main->sharedForm(ControlData::FormName), nullptr);
    }
    EXPECT_TRUE(newLogLines().isEmpty());
}

TEST_F(ControlDataDialog, ReadsTheLastFilledColumnOfTheSheet)
{
    grid::SheetModel sheet;
    sheet.setText(1, 1, QStringLiteral("5"));
    sheet.setText(2, 1, QStringLiteral("6"));
    // Column 4 is the last one filled. Column 3 is empty but still offered, because the choices
    // run up to the last filled column without skipping gaps.
    sheet.setText(4, 3, QStringLiteral("2024-01-02"));
    block(1, 2);
    runner.expect(ControlData::FormName, [](QDialog* d) {
        EXPECT_EQ(lines(as<ControlData>(d)->DateColList), (QStringList{"3", "4"}));
        as<ControlData>(d)->Ok->click();
    });
    EXPECT_TRUE(analysis::runControlData(*main, sheet));
}

TEST(LabelColumnChoices, LeaveOutTheBlock)
{
    using analysis::labelColumnChoices;
    // The block's ends may come in either order: 2, 4 and 4, 2 both drop columns 2 to 4 from 1 to
    // 6.
    EXPECT_EQ(labelColumnChoices(6, 2, 4), QStringList({ "1", "5", "6" }));
    EXPECT_EQ(labelColumnChoices(6, 4, 2), QStringList({ "1", "5", "6" }));
    EXPECT_TRUE(labelColumnChoices(3, 1, 3).isEmpty());
}
