// RunSelection, CpkForm and PnSubForm: stored results, refusals, the analysis called, cancel lines.
#include "OptionDialogFixture.h"

#include "analysis/RunCpkNpDialogs.h"
#include "platform/ui/SpinButton.h"

#include <QFocusEvent>
#include <QGroupBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using analysis::CpkForm;
using analysis::PnSubForm;
using analysis::RunSelection;

// Runs three modal option dialogs through the functions that show them and checks what they leave
// behind: fields of the state behind st(), the analysis called, the prompts and the log lines. A
// test first hands runner.expect a script, then calls the show function; the script receives the
// open dialog, fills it in and has to close it, or the show call would not return. Checks inside
// the script see the live form, those after the call see only what was stored. State, called and
// prompter carry over between the runs of one test, so the loops reset what they compare.
class RunCpkNpDialogs : public OptionDialogFixture {};

namespace {

// Takes the focus away from a box as a click elsewhere would.
void leave(QLineEdit* box, QWidget* next)
{
    // The box must hold the focus first: moving it to next sends a focus-out to box only if box
    // had it, and the corrections made on leaving hang on that event.
    box->setFocus();
    next->setFocus();
}

}  // namespace

// ---------------------------------------------------------------- RunSelection

TEST_F(RunCpkNpDialogs, RunSelectionOffersTheBlockColumnsAndCallsTheRunChart)
{
    // Names the form whose visibility is recorded while the analysis is called; hiddenDuringCall
    // below then shows that the dialog was already hidden at that moment.
    shownForm = RunSelection::FormName;
    runner.expect(RunSelection::FormName, [](QDialog* d) {
        auto* r = as<RunSelection>(d);
        EXPECT_EQ(r->windowTitle(), QStringLiteral("Select Variables"));
        EXPECT_EQ(r->RunList->count(), 3);
        EXPECT_EQ(r->RunList->item(0)->text(), QStringLiteral("2"));
        EXPECT_EQ(r->RunList->item(2)->text(), QStringLiteral("4"));
        EXPECT_EQ(r->RunList->currentRow(), 0);
        EXPECT_TRUE(r->Partopt->isChecked());
        EXPECT_EQ(r->SubSizetxt->text(), QStringLiteral("2"));
        // The columns go in as 4, 2, 3 but are listed as 2, 3, 4, so row 1 is column 3. Storing by
        // the order of the argument would give 2 instead.
        r->RunList->setCurrentRow(1);
        r->RunOk->click();
    });
    analysis::showRunSelection(*main, {4, 2, 3});
    EXPECT_EQ(called, QStringList{"RunResultView"});
    EXPECT_EQ(hiddenDuringCall, QList<bool>{true});
    EXPECT_EQ(st().SelectedColumn1, 3);
    // SelectedColumn2 carries the subgroup size, here the 2 that the box opened with, not a second
    // column.
    EXPECT_EQ(st().SelectedColumn2, 2.0);
    // The form is unloaded once the call is over, so nothing typed in it can be read from here on.
    EXPECT_EQ(main->sharedForm(RunSelection::FormName), nullptr);
}

TEST_F(RunCpkNpDialogs, RunSelectionSubgroupSizes)
{
    // Only an empty, non-numeric or zero size is refused; others pass on unchanged for the run chart to judge.
    struct Case { const char* size; bool accepted; double stored; };
    // The whole text has to be a number: "3x" is refused although it starts with one, while "-3"
    // and "2.5" are stored as they stand.
    const Case cases[] = {{"", false, 0}, {"abc", false, 0}, {"0", false, 0}, {"3x", false, 0},
                          {"5", true, 5}, {"-3", true, -3}, {"2.5", true, 2.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        called.clear();
        prompter.clear();
        // 99 is the size of no case, so finding it afterwards proves that a refused OK wrote
        // nothing.
        st().SelectedColumn2 = 99;
        runner.expect(RunSelection::FormName, [this, &c](QDialog* d) {
            auto* r = as<RunSelection>(d);
            r->SubSizetxt->setText(QString::fromLatin1(c.size));
            r->RunOk->click();
            if (!c.accepted) {
                EXPECT_EQ(prompter.texts(), QStringList{"Please, input subgroup size"});
                expectMessageStyle(QStringLiteral("Confirmation variable"));
                EXPECT_TRUE(r->SubSizetxt->text().isEmpty());
                EXPECT_TRUE(focused(r->SubSizetxt));
                // A refusal leaves the dialog open, so the script has to cancel it; an accepted
                // size has already closed it.
                r->RunCancle->click();
            }
        });
        analysis::showRunSelection(*main, {1});
        EXPECT_EQ(called.size(), c.accepted ? 1 : 0);
        EXPECT_EQ(st().SelectedColumn2, c.accepted ? c.stored : 99.0);
    }
}

TEST_F(RunCpkNpDialogs, RunSelectionAllColumnsAndCancel)
{
    st().SelectedColumn1 = 4; // a column of an earlier run: "all" must replace it
    runner.expect(RunSelection::FormName, [](QDialog* d) {
        auto* r = as<RunSelection>(d);
        r->Allopt->click();
        EXPECT_FALSE(r->Partopt->isChecked());
        EXPECT_FALSE(r->RunList->isEnabled());
        r->RunOk->click();
    });
    analysis::showRunSelection(*main, {2, 3});
    // Column 0 stands for all columns, which is why the 4 set above must not survive.
    EXPECT_EQ(st().SelectedColumn1, 0);
    EXPECT_EQ(called, QStringList{"RunResultView"});

    called.clear();
    // A fresh marker: neither way of cancelling may touch the column chosen before.
    st().SelectedColumn1 = 7;
    runner.expect(RunSelection::FormName, [](QDialog* d) { as<RunSelection>(d)->RunCancle->click(); });
    // Closing the window has to count as a cancel just like the button, with the same log line.
    runner.expect(RunSelection::FormName, [](QDialog* d) { d->close(); });
    analysis::showRunSelection(*main, {2, 3});
    analysis::showRunSelection(*main, {2, 3});
    EXPECT_TRUE(called.isEmpty());
    EXPECT_EQ(st().SelectedColumn1, 7);
    EXPECT_EQ(newLogLines(), (QStringList{"Cancel selection of variables", "Cancel selection of variables"}));
}

// ---------------------------------------------------------------- CpkForm

TEST_F(RunCpkNpDialogs, CpkFormStoresLimitsBySideAndCallsTheCapabilityAnalysis)
{
    // The given flags are needed because an unused limit is stored as 0, which could also be a
    // real limit: "up" stores 7.5 and 0 with only upperGiven set.
    struct Case {
        const char* side;  // "two", "up", "low"
        const char* upper; const char* lower;
        double usl, lsl; bool upperGiven, lowerGiven;
    };
    const Case cases[] = {
        {"two", "10", "2", 10, 2, true, true},
        {"up", "7.5", "abc", 7.5, 0, true, false},  // only the chosen limit is checked
        {"low", "", "-1", 0, -1, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.side);
        called.clear();
        // Both limits start at 55, so a 0 in the one-sided cases shows that the unused limit was
        // cleared and not just skipped.
        st().DialogValue1 = st().DialogValue2 = 55;
        shownForm = CpkForm::FormName;
        runner.expect(CpkForm::FormName, [&c](QDialog* d) {
            auto* f = as<CpkForm>(d);
            // OneOpt has to be clicked before LowOpt, which is disabled until then. It also leaves
            // the upper side chosen, so "up" needs no second click.
            if (QLatin1String(c.side) != QLatin1String("two"))
                f->OneOpt->click();
            if (QLatin1String(c.side) == QLatin1String("low"))
                f->LowOpt->click();
            // setText works on a disabled box too, which is how "abc" gets into the unused lower
            // limit.
            f->Uppertxt->setText(QString::fromLatin1(c.upper));
            f->Lowertxt->setText(QString::fromLatin1(c.lower));
            f->CpkOk->click();
        });
        analysis::showCpkForm(*main);
        EXPECT_EQ(called, QStringList{"CpkResultView"});
        EXPECT_EQ(st().DialogValue1, c.usl);
        EXPECT_EQ(st().DialogValue2, c.lsl);
        EXPECT_EQ(st().CpkUpperGiven, c.upperGiven);
        EXPECT_EQ(st().CpkLowerGiven, c.lowerGiven);
        EXPECT_FALSE(st().CpkSubgrouped);
    }
    // The prompter is not cleared in the loop, so this covers all three cases.
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(RunCpkNpDialogs, CpkFormRefusals)
{
    struct Case { const char* upper; const char* lower; bool subgroups; const char* size; const char* message; };
    // Each row breaks one rule only. The limit rows leave subgroups off, and the size rows use
    // valid limits, 5 above 1, so the message can come from one check alone. "2.000001" is above
    // the minimum of 2 and fails just for its fraction.
    const Case cases[] = {
        {"5", "5", false, "5", "Include improper data"},  // equal limits
        {"5", "6", false, "5", "Include improper data"},
        {"abc", "1", false, "5", "Include improper data"},
        {"5", "", false, "5", "Include improper data"},
        {"5", "1", true, "abc", "Include improper subgroup size"},
        {"5", "1", true, "", "Include improper subgroup size"},
        {"5", "1", true, "1", "If subgroup size < 2 then input proper subgroup size"},
        {"5", "1", true, "-4", "If subgroup size < 2 then input proper subgroup size"},
        // Subgroups hold whole numbers of values.
        {"5", "1", true, "5.5", "Include improper subgroup size"},
        {"5", "1", true, "2.000001", "Include improper subgroup size"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        prompter.clear();
        // Refusal does not restore the old limit. Starting from 55, a bad limit leaves 0, whereas
        // a bad size leaves 5, because the limits are stored before the size is checked.
        st().DialogValue1 = 55;
        runner.expect(CpkForm::FormName, [this, &c](QDialog* d) {
            auto* f = as<CpkForm>(d);
            if (c.subgroups)
                f->SubYes->click();
            f->Uppertxt->setText(QString::fromLatin1(c.upper));
            f->Lowertxt->setText(QString::fromLatin1(c.lower));
            f->Subsize->setText(QString::fromLatin1(c.size));
            f->CpkOk->click();
            EXPECT_TRUE(f->isVisible());
            EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(c.message)});
            expectMessageStyle();
            // Unlike RunSelection, which empties its box, this form keeps the refused text for
            // correction.
            EXPECT_EQ(f->Subsize->text(), QString::fromLatin1(c.size));
            EXPECT_EQ(f->Uppertxt->text(), QString::fromLatin1(c.upper));
            EXPECT_EQ(f->Lowertxt->text(), QString::fromLatin1(c.lower));
            f->CpkCancle->click();
        });
        analysis::showCpkForm(*main);
        EXPECT_EQ(st().DialogValue1, c.subgroups ? 5.0 : 0.0);  // cleared (or stored) before the check failed
        EXPECT_EQ(st().CpkSubgrouped, c.subgroups);
    }
    EXPECT_TRUE(called.isEmpty());
    // One cancel line per case, as each script ends with CpkCancle. The cast avoids comparing a
    // signed with an unsigned size.
    EXPECT_EQ(newLogLines().size(), int(std::size(cases)));
    EXPECT_EQ(newLogLines().last(), QStringLiteral("Cancel input specification"));
}

TEST_F(RunCpkNpDialogs, CpkFormOptionClicks)
{
    runner.expect(CpkForm::FormName, [this](QDialog* d) {
        auto* f = as<CpkForm>(d);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Specification"));
        EXPECT_TRUE(f->TwoOpt->isChecked() && f->SubNo->isChecked());
        EXPECT_FALSE(f->UpOpt->isEnabled() || f->LowOpt->isEnabled());
        EXPECT_TRUE(f->Subsize->isEnabled());  // enabled at first although "No" is chosen
        f->OneOpt->click();
        EXPECT_TRUE(f->UpOpt->isEnabled() && f->UpOpt->isChecked() && f->LowOpt->isEnabled());
        EXPECT_TRUE(f->Uppertxt->isEnabled());
        EXPECT_FALSE(f->Lowertxt->isEnabled());
        f->LowOpt->click();
        EXPECT_TRUE(f->LowOpt->isChecked() && !f->UpOpt->isChecked());
        EXPECT_FALSE(f->Uppertxt->isEnabled());
        EXPECT_TRUE(focused(f->Lowertxt));
        f->UpOpt->click();
        EXPECT_TRUE(focused(f->Uppertxt));
        f->TwoOpt->click();
        EXPECT_FALSE(f->UpOpt->isEnabled() || f->LowOpt->isEnabled());
        EXPECT_TRUE(f->UpOpt->isChecked());  // values kept
        EXPECT_TRUE(f->Lowertxt->isEnabled());
        // The option click writes the flag to the state at once, without waiting for OK.
        f->SubYes->click();
        EXPECT_TRUE(st().CpkSubgrouped);
        f->SubNo->click();
        EXPECT_FALSE(f->Subsize->isEnabled());
        EXPECT_FALSE(st().CpkSubgrouped);
        // Leaves "Yes" chosen before closing, so that the check after the call can tell a kept
        // flag from a reset one.
        f->SubYes->click();
        d->close();
    });
    analysis::showCpkForm(*main);
    EXPECT_TRUE(st().CpkSubgrouped);  // the option click's value outlives the cancel
    EXPECT_EQ(newLogLines(), QStringList{"Cancel input specification"});
}

TEST_F(RunCpkNpDialogs, CpkFormBoxesOnLeavingAndTheSpinCoupling)
{
    runner.expect(CpkForm::FormName, [](QDialog* d) {
        auto* f = as<CpkForm>(d);
        // Qt delivers focus events only in an active window; without this the leave calls below
        // would change nothing.
        activate(d);
        f->Uppertxt->clear();
        leave(f->Uppertxt, f->Lowertxt);
        EXPECT_EQ(f->Uppertxt->text(), QStringLiteral("0"));
        // On leaving, text that is no number or is below 2 becomes "2"; 2 itself and 7 stay.
        struct Leave { const char* typed; const char* after; };
        for (const Leave& l : {Leave{"1", "2"}, Leave{"abc", "2"}, Leave{"", "2"}, Leave{"7", "7"}, Leave{"2", "2"}}) {
            f->Subsize->setText(QString::fromLatin1(l.typed));
            leave(f->Subsize, f->Uppertxt);
            EXPECT_EQ(f->Subsize->text(), QString::fromLatin1(l.after)) << l.typed;
        }
        // The rows build on each other, as the spin keeps its value when a text does not move it:
        // "2" leaves the 9 of the row before, "200000" the 4 that 3.5 was rounded to. "12abc"
        // counts by its leading number.
        struct Typed { const char* text; int spin; const char* shown; };
        // The spin follows; the box keeps what was typed.
        const Typed typed[] = {{"9", 9, "9"}, {"2", 9, "2"}, {"3.5", 4, "3.5"}, {"200000", 4, "200000"}, {"12abc", 12, "12abc"}};
        for (const Typed& t : typed) {
            f->Subsize->setText(QString::fromLatin1(t.text));
            EXPECT_EQ(f->UpDown->value(), t.spin) << t.text;
            EXPECT_EQ(f->Subsize->text(), QString::fromLatin1(t.shown)) << t.text;
        }
        // This text does not move the spin, which still holds 12 from the last row, so one step up
        // writes 13 into the box and not 3.
        f->Subsize->setText(QStringLiteral("2"));
        f->UpDown->stepUp();  // continues from its own value
        EXPECT_EQ(f->Subsize->text(), QStringLiteral("13"));
        f->CpkCancle->click();
    });
    analysis::showCpkForm(*main);
}

TEST_F(RunCpkNpDialogs, CpkResultViewReadsTheSubgroupSizeOfTheHiddenDialog)
{
    QString seen;
    // Runs during the analysis call, when the dialog is hidden but still loaded; that is the only
    // time its size text can be fetched this way.
    onCall = [this, &seen] { seen = analysis::cpkFormSubgroupSizeText(*main); };
    runner.expect(CpkForm::FormName, [](QDialog* d) {
        auto* f = as<CpkForm>(d);
        f->SubYes->click();
        // The lower limit keeps its opening text; OK passes because that is a number below 3.
        f->Uppertxt->setText(QStringLiteral("3"));
        f->Subsize->setText(QStringLiteral("8"));
        f->CpkOk->click();
    });
    analysis::showCpkForm(*main);
    EXPECT_EQ(seen, QStringLiteral("8"));
    EXPECT_TRUE(st().CpkSubgrouped);
    EXPECT_EQ(analysis::cpkFormSubgroupSizeText(*main), QString());  // unloaded afterwards
}

// ---------------------------------------------------------------- PnSubForm

TEST_F(RunCpkNpDialogs, PnSubFormAcceptsOnlyNAtLeastTheValidCount)
{
    struct Case { const char* n; const char* message; };
    // With a valid count of 25, zero and unreadable text get the first message, while a readable
    // number below 25 gets the second, negative ones included. So 24.5 fails, and 2.6e1, which is
    // 26, passes.
    const Case cases[] = {
        {"0", "Please, input valid numerical data"}, {"", "Please, input valid numerical data"},
        {"abc", "Please, input valid numerical data"}, {"24", "Improper data for np control chart"},
        {"-3", "Improper data for np control chart"}, {"25", nullptr}, {"40", nullptr},
        // A size with a fraction is accepted and handed over unchanged; one written with an exponent too.
        {"25.5", nullptr}, {"40.25", nullptr}, {"24.5", "Improper data for np control chart"},
        {"-3.5", "Improper data for np control chart"}, {"2.6e1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.n);
        prompter.clear();
        runner.expect(PnSubForm::FormName, [this, &c](QDialog* d) {
            auto* p = as<PnSubForm>(d);
            EXPECT_EQ(p->windowTitle(), QStringLiteral("Input"));
            // Holds in each round of the loop, so a size typed in an earlier run does not come
            // back.
            EXPECT_EQ(p->Pntxt->text(), QStringLiteral("0"));
            p->Pntxt->setText(QString::fromLatin1(c.n));
            p->PnOk->click();
            if (c.message) {
                EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(c.message)});
                expectMessageStyle();
                EXPECT_TRUE(focused(p->Pntxt));
                EXPECT_EQ(p->Pntxt->text(), QString::fromLatin1(c.n));
                p->PnCancle->click();
            }
        });
        const bool usable = analysis::runPnSubForm(*main, 25);
        // The valid count is stored however the dialog ends, also after a refusal and cancel.
        EXPECT_EQ(st().NpValidCount, 25);
        EXPECT_EQ(usable, c.message == nullptr);
        // An accepted size is kept with its fraction, 25.5 for example. Without one the state
        // holds -1, which no accepted size can equal here because it must be at least 25.
        if (!c.message)
            EXPECT_EQ(st().NpSubgroupSize, basic::leadingNumber(QString::fromLatin1(c.n)));
        else
            EXPECT_EQ(st().NpSubgroupSize, -1);
    }
}

TEST_F(RunCpkNpDialogs, PnSubFormEnterActsAsOkAndCancelLeavesMinusOne)
{
    runner.expect(PnSubForm::FormName, [this](QDialog* d) {
        auto* p = as<PnSubForm>(d);
        p->Pntxt->setText(QStringLiteral("3"));
        // The refusal keeps the dialog open, so the same script can go on and try 12.
        QTest::keyClick(p->Pntxt, Qt::Key_Return);  // below the valid count: refused like OK
        EXPECT_EQ(prompter.texts(), QStringList{"Improper data for np control chart"});
        p->Pntxt->setText(QStringLiteral("12"));
        // Key_Enter is the keypad key and distinct from Key_Return above; both have to act as OK.
        QTest::keyClick(p->Pntxt, Qt::Key_Enter);
    });
    EXPECT_TRUE(analysis::runPnSubForm(*main, 10));
    EXPECT_EQ(st().NpSubgroupSize, 12);
    EXPECT_TRUE(newLogLines().isEmpty());

    // The second run starts with 12 still stored, so the -1 below shows that a cancel overwrites
    // the earlier size.
    runner.expect(PnSubForm::FormName, [](QDialog* d) { d->close(); });
    EXPECT_FALSE(analysis::runPnSubForm(*main, 10));
    EXPECT_EQ(st().NpSubgroupSize, -1);
    EXPECT_EQ(newLogLines(), QStringList{"Cancel Subgroup selection"});
}
