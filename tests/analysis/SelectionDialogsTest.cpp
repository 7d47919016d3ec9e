// The column-choice dialogs through the scripted runner: results, sentinels, messages, log lines, hand-over.
#include "ShellFixture.h"
#include "TestSupport.h"

#include "analysis/SelectionDialogs.h"
#include "platform/ui/SpinButton.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

using analysis::GraphSelection;
using analysis::Selection;
using analysis::Selection2;
using analysis::sharedForm;

// Drives the three column-choice dialogs through modal showings and checks what OK, Cancel and the
// close box leave behind. Set-up registers a recording procedure under each analysis name, so a
// test sees which analysis was called without running it. A test sets AnalysisMode, gets the form
// from sharedForm, fills its columns, queues a script with runner.expect and only then calls
// showModal. The script works the widgets while the dialog is open; the results are read from
// main's state, the session text, the prompter's messages and the recorded calls.
class SelectionDialogs : public ShellFixture {
protected:
    void SetUp() override
    {
        // The loop below registers through main, so the base set-up has to come first.
        ShellFixture::SetUp();
        for (const char* name : {"ScatterSelectView", "CorrelationAnalysis", "DiffMeanView", "TwowayANOVA",
                                 "DotPlotView", "BarPlotView", "RaderPlotView", "TwoHypothVariance"}) {
            const QString n = QString::fromLatin1(name);
            // The name is captured by value because the procedure is kept and called long after
            // this pass of the loop has ended.
            main->registerProcedure(n, [this, n](bool confirmed) {
                called << n;
                confirmations << confirmed;
                // The dialog is hidden while its analysis runs.
                if (QWidget* d = main->sharedForm(currentForm))
                    hiddenDuringCall << !d->isVisible();
            });
        }
        // Tests count messages and compare the full list, so each one has to start from an empty
        // prompter.
        prompter.clear();
    }
    // Takes what follows the last line break, so only the newest log line is compared. A text
    // without a break comes back whole.
    QString logTail() const { return main->sessionText().section(QStringLiteral("\r\n"), -1); }

    QStringList called;
    QList<bool> confirmations;
    // Gets an entry only if the form is found during the call, so a missing dialog shows up as a
    // missing entry, not as false.
    QList<bool> hiddenDuringCall;
    // Set this before showModal in a test that reads hiddenDuringCall; the recording procedure
    // uses it to look the dialog up.
    QString currentForm;
};

namespace {

template <class T>
T* as(QDialog* d)
{
    // The cast is unchecked, so T has to be the class of the form whose name the script was queued
    // under.
    return static_cast<T*>(d);
}

}  // namespace

TEST_F(SelectionDialogs, SelectionOkStoresColumnsAndCallsTheAnalysisOfTheMode)
{
    main->state().AnalysisMode = shell::ModeScatter;
    currentForm = Selection::FormName;
    Selection& dlg = sharedForm<Selection>(*main);
    dlg.fillColumns({2, 3, 4});
    runner.expect(Selection::FormName, [](QDialog* d) {
        auto* s = as<Selection>(d);
        // Row 2 is the third entry, column 4. The first list is left on its preselected row,
        // column 2, so the state must receive column numbers and not row numbers.
        s->SelList2->setCurrentRow(2);
        s->SelOk->click();
    });
    ui::showModal(&dlg);
    QApplication::processEvents();
    EXPECT_EQ(called, QStringList({"ScatterSelectView"}));
    EXPECT_EQ(hiddenDuringCall, QList<bool>({true}));
    EXPECT_EQ(main->state().SelectedColumn1, 2);
    EXPECT_EQ(main->state().SelectedColumn2, 4);
    EXPECT_EQ(main->state().DialogValue4, 5.0);            // the hidden box's design value
    EXPECT_EQ(main->state().HypothDifference, -1.0);       // difference box hidden
    EXPECT_TRUE(main->state().SelectionConfirmed);
    EXPECT_EQ(main->sharedForm(Selection::FormName), nullptr);  // unloaded after the analysis
    // NewInstanceStartsFromTheDesignState counts 5 while one Selection exists, so 4 is the count
    // once the dialog is gone.
    EXPECT_EQ(loaded(), 4);
}

TEST_F(SelectionDialogs, SameLineRefusedAndDialogStaysOpen)
{
    main->state().AnalysisMode = shell::ModeScatter;
    Selection& dlg = sharedForm<Selection>(*main);
    dlg.fillColumns({1, 2});
    runner.expect(Selection::FormName, [this](QDialog* d) {
        auto* s = as<Selection>(d);
        // Row 0 holds column 1, which the first list already has selected, so both lists now name
        // the same column.
        s->SelList2->setCurrentRow(0);
        s->SelOk->click();
        EXPECT_TRUE(s->isVisible());
        // The flag is true even after a refused OK, so it does not tell whether the columns were
        // taken; the empty list of calls does.
        EXPECT_TRUE(main->state().SelectionConfirmed);
        // A refusal leaves the dialog open, so the script has to end it or showModal would not
        // return.
        s->SelCancel->click();
    });
    ui::showModal(&dlg);
    QApplication::processEvents();
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].text, QStringLiteral("Selected columns are same"));
    EXPECT_EQ(prompter.calls[0].title, QStringLiteral("Confirmation Data"));
    EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Exclamation);
    EXPECT_TRUE(called.isEmpty());
    EXPECT_EQ(logTail(), QStringLiteral("Cancel selection of variables"));
    EXPECT_TRUE(main->state().SelectionConfirmed);  // stays until the dispatcher's reset
}

TEST_F(SelectionDialogs, CloseBoxActsAsCancel)
{
    for (const QString& form : {Selection::FormName, GraphSelection::FormName, Selection2::FormName}) {
        SCOPED_TRACE(form.toStdString());
        // The log grows from pass to pass. Comparing with the text taken here shows exactly what
        // this one closing added.
        const QString logBefore = main->sessionText();
        // The casts give the branches one common type. Only the chosen branch runs, so each pass
        // asks for just the form under test.
        QDialog* d = form == Selection::FormName ? static_cast<QDialog*>(&sharedForm<Selection>(*main))
                     : form == Selection2::FormName ? static_cast<QDialog*>(&sharedForm<Selection2>(*main))
                                                     : static_cast<QDialog*>(&sharedForm<GraphSelection>(*main));
        runner.expect(form, [](QDialog* dlg) { dlg->close(); });
        ui::showModal(d);
        QApplication::processEvents();
        EXPECT_EQ(main->sharedForm(form), nullptr);
        if (form == Selection2::FormName)
            EXPECT_EQ(main->sessionText(), logBefore);  // Selection2 writes no cancel line
        else
            EXPECT_EQ(main->sessionText(), logBefore + QStringLiteral("\r\nCancel selection of variables"));
    }
    EXPECT_TRUE(called.isEmpty());
}

TEST_F(SelectionDialogs, SignificanceLevelAndDifferenceBoxes)
{
    main->state().AnalysisMode = shell::ModeCorrelation;
    Selection& dlg = sharedForm<Selection>(*main);
    dlg.fillColumns({1, 2});
    dlg.showSignificanceLevel();
    dlg.MdLbl->setVisible(true);
    // With the difference box visible its text is read on OK. The scatter test leaves it hidden
    // and gets -1 instead.
    dlg.Mdtxt->setVisible(true);
    runner.expect(Selection::FormName, [](QDialog* d) {
        auto* s = as<Selection>(d);
        struct Case { const char* typed; int spin; const char* text; };
        // 7.6 moves the spin to 8 and stays as typed; beyond ±1000 the ends; ±1000 change nothing.
        const Case cases[] = {{"7.6", 8, "7.6"}, {"1500", 100, "100"}, {"-1500", 0, "0"},
                              {"abc", 0, "abc"}, {"1000", 0, "1000"}, {"12", 12, "12"}};
        // The cases share one pair of widgets and build on each other: "1000" expects 0 because
        // the spin was left there, and "12" has to come last for the step up to give 13.
        for (const Case& c : cases) {
            s->Alphatxt->setText(QString::fromLatin1(c.typed));
            EXPECT_EQ(s->alphaUD->value(), c.spin) << c.typed;
            EXPECT_EQ(s->Alphatxt->text(), QString::fromLatin1(c.text)) << c.typed;
        }
        s->alphaUD->stepUp();
        EXPECT_EQ(s->Alphatxt->text(), QStringLiteral("13"));
        s->Mdtxt->setText(QStringLiteral("0.35"));
        s->SelOk->click();
    });
    ui::showModal(&dlg);
    EXPECT_EQ(called, QStringList({"CorrelationAnalysis"}));
    EXPECT_EQ(main->state().DialogValue4, 13.0);
    // The comparison is made in single precision, so 0.35 held as a float passes as well.
    EXPECT_FLOAT_EQ(main->state().HypothDifference, 0.35);
}

TEST_F(SelectionDialogs, UnknownModeCallsNothingAndUnloads)
{
    main->state().AnalysisMode = shell::ModeXbarR;
    Selection& dlg = sharedForm<Selection>(*main);
    dlg.fillColumns({1, 2});
    // The preselected rows name two different columns, so OK is not refused and the empty list of
    // calls is due to the mode alone.
    runner.expect(Selection::FormName, [](QDialog* d) { as<Selection>(d)->SelOk->click(); });
    ui::showModal(&dlg);
    EXPECT_TRUE(called.isEmpty());
    EXPECT_EQ(main->sharedForm(Selection::FormName), nullptr);
}

TEST_F(SelectionDialogs, Selection2TakesThreeDifferentColumns)
{
    main->state().AnalysisMode = shell::ModeTwowayOrLineGraph;
    Selection2& dlg = sharedForm<Selection2>(*main);
    dlg.fillColumns({1, 2, 3, 4});
    runner.expect(Selection2::FormName, [this](QDialog* d) {
        auto* s = as<Selection2>(d);
        // Row 1 is column 2, the preselected choice of the second list. The third list is compared
        // as well, so one clash among the three is enough.
        s->SelList3->setCurrentRow(1);  // same as B
        s->SelOk->click();
        EXPECT_EQ(prompter.texts(), QStringList({"Selected columns are same"}));
        s->SelList3->setCurrentRow(3);
        s->SelOk->click();
    });
    ui::showModal(&dlg);
    EXPECT_EQ(called, QStringList({"TwowayANOVA"}));
    EXPECT_EQ(main->state().SelectedColumn1, 1);
    EXPECT_EQ(main->state().SelectedColumn2, 2);
    // The third choice goes to XLabelColumn, not to a third SelectedColumn field.
    EXPECT_EQ(main->state().XLabelColumn, 4);
}

TEST_F(SelectionDialogs, GraphSelectionStoresTheYColumnsInListOrder)
{
    main->state().AnalysisMode = shell::ModeBarChart;
    GraphSelection& dlg = sharedForm<GraphSelection>(*main);
    dlg.fillColumns({3, 4, 5, 6});
    runner.expect(GraphSelection::FormName, [](QDialog* d) {
        auto* s = as<GraphSelection>(d);
        EXPECT_TRUE(s->SelList2->item(1)->isSelected());
        // Adds to the preselected row 1 instead of replacing it, so rows 1 and 3 are chosen:
        // columns 4 and 6.
        s->SelList2->item(3)->setSelected(true);
        s->SelOk->click();
    });
    ui::showModal(&dlg);
    EXPECT_EQ(called, QStringList({"BarPlotView"}));
    EXPECT_EQ(main->state().SelectedColumn1, 3);
    // For this dialog the field holds the number of Y columns, here two. The columns themselves
    // are in GraphColumns.
    EXPECT_EQ(main->state().SelectedColumn2, 2);
    EXPECT_EQ(main->state().GraphColumns, (QVector<int>{4, 6}));
}

TEST_F(SelectionDialogs, GraphSelectionRefusals)
{
    main->state().AnalysisMode = shell::ModeTwowayOrLineGraph;
    GraphSelection& dlg = sharedForm<GraphSelection>(*main);
    dlg.fillColumns({1, 2, 3});
    runner.expect(GraphSelection::FormName, [this](QDialog* d) {
        auto* s = as<GraphSelection>(d);
        s->SelList2->item(0)->setSelected(true);  // the X column also chosen as Y
        s->SelOk->click();
        EXPECT_TRUE(s->isVisible());
        EXPECT_EQ(prompter.texts(), QStringList({"Selected columns are same"}));
        s->SelCancel->click();
    });
    ui::showModal(&dlg);
    EXPECT_TRUE(called.isEmpty());

    // More than 100 columns in the lists: refused and closed even with few Y lines selected.
    prompter.clear();
    GraphSelection& big = sharedForm<GraphSelection>(*main);
    QVector<int> cols;
    // Gives 101 entries, one above the limit of 100.
    for (int c = 1; c <= 101; ++c)
        cols << c;
    big.fillColumns(cols);
    runner.expect(GraphSelection::FormName, [](QDialog* d) { as<GraphSelection>(d)->SelOk->click(); });
    ui::showModal(&big);
    EXPECT_EQ(prompter.texts(), QStringList({"Exceed selected available columns"}));
    EXPECT_TRUE(called.isEmpty());
    // The script only clicked OK, so it is the refusal itself that closed and unloaded the form.
    EXPECT_EQ(main->sharedForm(GraphSelection::FormName), nullptr);
}

TEST_F(SelectionDialogs, NewInstanceStartsFromTheDesignState)
{
    Selection& first = sharedForm<Selection>(*main);
    first.showSignificanceLevel();
    first.Label1->setText(QStringLiteral("Population1"));
    EXPECT_EQ(loaded(), 5);
    first.unloadForm();
    QApplication::processEvents();
    Selection& again = sharedForm<Selection>(*main);
    EXPECT_NE(&again, &first);
    // isVisibleTo asks whether the box would show along with its dialog. The new dialog has not
    // been shown, so isVisible would be false for a box in either state.
    EXPECT_FALSE(again.Alphatxt->isVisibleTo(&again));
    EXPECT_EQ(again.Label1->text(), QStringLiteral("Item"));
    EXPECT_EQ(again.windowTitle(), QStringLiteral("Select Variables"));
}

// A shown significance level the test cannot be decided at is refused in the dialog, which stays open on
// its choices; the hidden level of the correlation is not checked.
TEST_F(SelectionDialogs, ShownLevelMustLieBetweenZeroAndOneHundred)
{
    // Both ends are refused as well as values outside them, text without a number and an empty
    // box.
    for (const char* level : {"0", "100", "-5", "abc", ""}) {
        SCOPED_TRACE(level);
        prompter.clear();
        called.clear();
        main->state().AnalysisMode = shell::ModeTwoVarianceTest;
        Selection& dlg = sharedForm<Selection>(*main);
        dlg.fillColumns({1, 2, 3});
        dlg.showSignificanceLevel();
        runner.expect(Selection::FormName, [this, level](QDialog* d) {
            auto* s = as<Selection>(d);
            s->SelList2->setCurrentRow(2);
            const QSignalBlocker block(s->Alphatxt); // past the snapping of values beyond ±1000
            s->Alphatxt->setText(QString::fromLatin1(level));
            s->SelOk->click();
            EXPECT_EQ(prompter.texts(), QStringList({"Please, input valid numerical data"}));
            EXPECT_TRUE(s->isVisible());
            EXPECT_TRUE(s->Alphatxt->text().isEmpty());
            // Only the level is emptied; the column choice stays, so the user has to correct just
            // the one box.
            EXPECT_EQ(s->SelList2->currentRow(), 2);
            EXPECT_TRUE(called.isEmpty());
            s->Alphatxt->setText(QStringLiteral("2.5"));
            s->SelOk->click();
        });
        ui::showModal(&dlg);
        // The recorder was cleared at the start of the pass, so the single call belongs to the
        // second OK with 2.5.
        EXPECT_EQ(called.size(), 1);
        EXPECT_EQ(main->state().DialogValue4, 2.5);
        EXPECT_EQ(main->state().SelectedColumn2, 3);
    }
}
