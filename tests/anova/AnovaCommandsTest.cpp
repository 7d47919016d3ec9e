// The two analysis-of-variance tools: their rows, the column-choice step and its refusals.
#include "AnovaFixture.h"

#include "shell/CommandDispatcher.h"

using namespace anovatest;

namespace {

using AnovaCommands = AnovaFixture;

} // namespace

// Each tool is given one column fewer than it needs, so the refusal has to come before a column
// dialog or a result window appears.
TEST_F(AnovaCommands, ColumnChoiceNeedsTwoOrThreeColumns)
{
    fill({ { "1", "2", "3" }, { "1", "2", "4" } });
    struct Case {
        const char* tool;
        int lastCol;
        QString message;
    };
    const Case cases[] = {
        { "mnuOneway", 1, QStringLiteral("! Please,select two columns") },
        { "mnuTwoway", 2, QStringLiteral("! Select three columns") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tool);
        // Gives each case an empty dialog runner and a new log baseline, so the transcript below
        // holds this tool's output alone.
        restartTranscript();
        activateWorksheet();
        select(1, 1, c.lastCol, 2);
        click(c.tool);
        EXPECT_EQ(transcript(), QStringList { c.message });
        EXPECT_TRUE(runner.shown.isEmpty());
        EXPECT_EQ(openResultWindows(), 0);
    }
}

TEST_F(AnovaCommands, ToolsSetTheirModeOfferTheCoveredColumnsAndClearTheConfirmation)
{
    fill({ { "x", "1", "2", "3", "4" }, { "x", "1", "2", "3", "4" } });
    select(2, 1, 5, 2);
    QStringList offered;
    // The handler runs while click() is still executing, so the list captured by reference is
    // filled before it is compared.
    runner.expect(analysis::Selection2::FormName, [&offered, this](QDialog* d) {
        auto* s = static_cast<analysis::Selection2*>(d);
        for (int i = 0; i < s->SelList3->count(); ++i)
            offered << s->SelList3->item(i)->text();
        offered << s->SelList1->currentItem()->text() << s->SelList2->currentItem()->text()
                << s->SelList3->currentItem()->text();
        // Checked while the dialog is open, since the mode has to be set before the columns are
        // chosen.
        EXPECT_EQ(main->state().AnalysisMode, 14);
        s->SelCancel->click();
    });
    click("mnuTwoway");
    // The first four entries are the lines of the third list, sheet columns 2 to 5; the last three
    // are the preselected lines, 2, 3 and 4.
    EXPECT_EQ(offered, (QStringList { "2", "3", "4", "5", "2", "3", "4" }));
    EXPECT_FALSE(main->state().SelectionConfirmed);

    activateWorksheet();
    // Column 2 holds 1 in both rows, so the factor has a single level and the analysis is refused.
    select(2, 1, 3, 2);
    // A refused analysis still leaves the confirmation cleared after its row.
    chooseTwo(0, 1);
    click("mnuOneway");
    EXPECT_EQ(main->state().AnalysisMode, 13);
    EXPECT_FALSE(main->state().SelectionConfirmed);

    const shell::CommandRow* one = main->dispatcher().table().find(QStringLiteral("mnuOneway"));
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(one->procedure, QStringLiteral("OnewayANOVA"));
    EXPECT_TRUE(one->clearSelection);
}
