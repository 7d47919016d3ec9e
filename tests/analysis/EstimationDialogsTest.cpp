// The confidence-interval option dialogs: sigma given or estimated, the proportions, refusals, cancel.
#include "OptionDialogFixture.h"

#include "analysis/EstimationDialogs.h"
#include "platform/ui/SpinButton.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using analysis::Estimation;
using analysis::Proportions;
using analysis::TwoEstimation;
using analysis::TwoProportions;

// Drives the confidence-interval option dialogs, for one or two sigmas and one or two proportions,
// and checks the slots they hand to the caller. A queued handler fills the boxes and clicks while
// the run call is in progress, and the test then reads the return value and the DialogValue slots.
// The sigma dialogs store typed sigmas or a -1 for the estimate, while the proportion dialogs
// store a sample size followed by count divided by size. After a refusal the sigma dialogs keep
// the bad text, but the proportion dialogs empty the failing box.
class EstimationDialogs : public OptionDialogFixture {};

namespace {

const QString EstimationInvalid = QStringLiteral("Please, input valid numerical data");

}  // namespace

TEST_F(EstimationDialogs, EstimationSigmaGivenOrEstimated)
{
    struct Case { bool input; const char* sigma; bool accepted; double stored; };
    // A sigma of 0 is accepted here and only negative, empty or non-numeric entries are refused.
    // Blanks around the number do not matter, so " 3 " is stored as 3.
    const Case cases[] = {
        {false, "abc", true, -1},  // the disabled box is not read
        {true, "0", true, 0},       {true, "2.5", true, 2.5},   {true, " 3 ", true, 3},
        {true, "-0.5", false, 0},   {true, "", false, 0},       {true, "abc", false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sigma);
        prompter.clear();
        st().DialogValue2 = 99;
        runner.expect(Estimation::FormName, [this, &c](QDialog* d) {
            auto* e = as<Estimation>(d);
            EXPECT_EQ(e->windowTitle(), QStringLiteral("Select Sigma"));
            EXPECT_TRUE(e->EstSigma->isChecked());
            EXPECT_FALSE(e->sigmatxt->isEnabled());
            if (c.input) {
                e->Inputsigma->click();
                EXPECT_TRUE(e->sigmatxt->isEnabled());
            }
            e->sigmatxt->setText(QString::fromLatin1(c.sigma));
            e->SelectOk->click();
            if (!c.accepted) {
                EXPECT_TRUE(e->isVisible());
                EXPECT_EQ(prompter.texts(), QStringList{EstimationInvalid});
                expectMessageStyle();
                EXPECT_EQ(e->sigmatxt->text(), QString::fromLatin1(c.sigma));  // kept
                EXPECT_TRUE(focused(e->sigmatxt));
                // A refused OK leaves the slot alone. It turns into -2 only with the cancel that
                // follows.
                EXPECT_EQ(st().DialogValue2, 99);
                e->SelectCanlce->click();
            }
        });
        EXPECT_EQ(analysis::runEstimation(*main), c.accepted);
        EXPECT_EQ(st().DialogValue2, c.accepted ? c.stored : -2.0);
    }
}

TEST_F(EstimationDialogs, EstimateOptionResetsTheSigmaBoxes)
{
    runner.expect(Estimation::FormName, [](QDialog* d) {
        auto* e = as<Estimation>(d);
        e->Inputsigma->click();
        e->sigmatxt->setText(QStringLiteral("4"));
        // Going back to the estimate does more than disable the box: it throws away the typed 4
        // and puts the design text back.
        e->EstSigma->click();
        EXPECT_FALSE(e->Inputsigma->isChecked());
        EXPECT_EQ(e->sigmatxt->text(), QStringLiteral("1.0"));
        EXPECT_FALSE(e->sigmatxt->isEnabled());
        e->Inputsigma->click();
        // Choosing the typed sigma again does not bring the 4 back, so OK stores 1.0.
        EXPECT_EQ(e->sigmatxt->text(), QStringLiteral("1.0"));
        e->SelectOk->click();
    });
    EXPECT_TRUE(analysis::runEstimation(*main));
    EXPECT_EQ(st().DialogValue2, 1.0);

    runner.expect(TwoEstimation::FormName, [](QDialog* d) {
        auto* e = as<TwoEstimation>(d);
        e->Inputsigma->click();
        e->Sigmatxt1->setText(QStringLiteral("4"));
        e->Sigmatxt2->setText(QStringLiteral("5"));
        e->EstSigma->click();
        EXPECT_EQ(e->Sigmatxt1->text(), QStringLiteral("1.0"));
        EXPECT_EQ(e->Sigmatxt2->text(), QStringLiteral("1.0"));
        EXPECT_FALSE(e->Sigmatxt1->isEnabled() || e->Sigmatxt2->isEnabled());
        e->SelectCanlce->click();
    });
    EXPECT_FALSE(analysis::runTwoEstimation(*main));
}

TEST_F(EstimationDialogs, TwoEstimationWritesBothSigmasOrOnlyTheEstimateFlag)
{
    // Slot 1 belongs to the first sigma. The 7 shows whether the dialog touches it when no sigma
    // is typed.
    st().DialogValue1 = 7;
    runner.expect(TwoEstimation::FormName, [](QDialog* d) {
        auto* e = as<TwoEstimation>(d);
        // The boxes under "Sigma" are the two standard deviations, labelled as such.
        EXPECT_EQ(e->Frame1->title(), QStringLiteral("Sigma"));
        EXPECT_EQ(e->Label1->text(), QStringLiteral("Sigma1 :"));
        EXPECT_EQ(e->Label2->text(), QStringLiteral("Sigma2 :"));
        as<TwoEstimation>(d)->SelectOk->click();
    });
    EXPECT_TRUE(analysis::runTwoEstimation(*main));
    // The estimate marker goes into slot 2 alone. The caller has to check that slot before using
    // slot 1, which may hold a value from an earlier dialog.
    EXPECT_EQ(st().DialogValue2, -1);
    EXPECT_EQ(st().DialogValue1, 7);  // not written with Estimate

    st().DialogValue2 = 8;
    runner.expect(TwoEstimation::FormName, [this](QDialog* d) {
        auto* e = as<TwoEstimation>(d);
        e->Inputsigma->click();
        e->Sigmatxt1->setText(QStringLiteral("0.5"));
        // The first sigma is valid and the second is not. Both boxes are checked before anything
        // is stored, so even the valid 0.5 must not reach slot 1 yet.
        e->Sigmatxt2->setText(QStringLiteral("-1"));
        e->SelectOk->click();
        EXPECT_EQ(prompter.texts(), QStringList{EstimationInvalid});
        EXPECT_TRUE(focused(e->Sigmatxt2));
        EXPECT_EQ(st().DialogValue1, 7);  // neither slot written
        EXPECT_EQ(st().DialogValue2, 8);
        // Correcting only the failing box is enough, since 0.5 is still in the other one and 0 is
        // an allowed sigma.
        e->Sigmatxt2->setText(QStringLiteral("0"));
        e->SelectOk->click();
    });
    EXPECT_TRUE(analysis::runTwoEstimation(*main));
    EXPECT_EQ(st().DialogValue1, 0.5);
    EXPECT_EQ(st().DialogValue2, 0);
}

TEST_F(EstimationDialogs, ProportionsHandOverNAndTheProportion)
{
    struct Case { const char* n; const char* x; const char* message; int emptied; double v1, v2; };
    // Slot 1 gets n and slot 2 gets x divided by n: "100" and "2" give 0.02, "2.5" and "0.5" give
    // 0.2. The emptied field is the index of the box at fault, 0 for n and 1 for x, and -1 where
    // the entry passes. For "0" and "0" the fault lies with n, although x is not larger than n.
    const Case cases[] = {
        {"100", "2", nullptr, -1, 100, 0.02},
        {"40", "40", nullptr, -1, 40, 1},  // x = n passes
        {"1e1", "0.5", nullptr, -1, 10, 0.05},  // a whole n written with an exponent; the count as typed
        // No count needs to be whole: a sample size with a fraction is handed over as typed.
        {"12.6", "2", nullptr, -1, 12.6, 2 / 12.6},
        {"2.5", "0.5", nullptr, -1, 2.5, 0.2},
        {"-3", "2", "Please, input valid numerical data", 0, 0, 0},
        // An empty sample gives no proportion: refused here, where the entries can still be corrected.
        {"0", "0", "Please, input valid numerical data", 0, 0, 0},
        {"40", "41", "Improper input value for analysis", 1, 0, 0},
        {"-1", "2", "Please, input valid numerical data", 0, 0, 0},
        {"", "2", "Please, input valid numerical data", 0, 0, 0},
        {"10", "x", "Please, input valid numerical data", 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.n) + "/" + c.x);
        prompter.clear();
        st().DialogValue1 = st().DialogValue2 = 99;
        runner.expect(Proportions::FormName, [this, &c](QDialog* d) {
            auto* p = as<Proportions>(d);
            p->Sample[0]->setText(QString::fromLatin1(c.n));
            p->Sample[1]->setText(QString::fromLatin1(c.x));
            p->CmdOk->click();
            if (c.message) {
                EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(c.message)});
                expectMessageStyle();
                // The failing box is cleared and takes the focus, so the next entry can be typed
                // straight away.
                EXPECT_TRUE(p->Sample[c.emptied]->text().isEmpty());
                EXPECT_TRUE(focused(p->Sample[c.emptied]));
                EXPECT_TRUE(p->isVisible());
                // 1 - emptied picks the other box, which must keep its text so that only the
                // faulty number has to be typed again.
                EXPECT_EQ(p->Sample[1 - c.emptied]->text(), QString::fromLatin1(c.emptied == 0 ? c.x : c.n));
                EXPECT_EQ(st().DialogValue1, 99);
                p->CmdCancle->click();
            }
        });
        EXPECT_EQ(analysis::runProportions(*main), c.message == nullptr);
        if (!c.message) {
            // The proportions are quotients, so they are compared with the small rounding
            // tolerance of EXPECT_DOUBLE_EQ.
            EXPECT_DOUBLE_EQ(st().DialogValue1, c.v1);
            EXPECT_DOUBLE_EQ(st().DialogValue2, c.v2);
        }
    }
}

TEST_F(EstimationDialogs, ProportionsSpinsFollowTypedCounts)
{
    runner.expect(Proportions::FormName, [](QDialog* d) {
        auto* p = as<Proportions>(d);
        EXPECT_EQ(p->SampleScroll[0]->value(), 100);
        EXPECT_EQ(p->SampleScroll[1]->value(), 2);
        EXPECT_EQ(p->SampleScroll[0]->maximum(), 100000000);
        EXPECT_EQ(p->SampleScroll[1]->maximum(), 10000000);
        struct Typed { const char* text; int spin; const char* shown; };
        // The spin follows a typed count, rounded half to even; the box keeps what was typed.
        const Typed typed[] = {{"12.6", 13, "12.6"}, {"0", 13, "0"}, {"-3", 13, "-3"}, {"12.5", 12, "12.5"},
                               {"500000000", 12, "500000000"}};
        for (const Typed& t : typed) {
            p->Sample[0]->setText(QString::fromLatin1(t.text));
            EXPECT_EQ(p->SampleScroll[0]->value(), t.spin) << t.text;
            EXPECT_EQ(p->Sample[0]->text(), QString::fromLatin1(t.shown)) << t.text;
        }
        // The link also works the other way: a step on the spin from 2 writes "3" into its box.
        p->SampleScroll[1]->stepUp();
        EXPECT_EQ(p->Sample[1]->text(), QStringLiteral("3"));
        p->Sample[0]->setText(QStringLiteral("12.5"));
        p->SampleScroll[0]->stepUp(); // from the spin's 12, not from the typed 12.5
        EXPECT_EQ(p->Sample[0]->text(), QStringLiteral("13"));
        p->CmdCancle->click();
    });
    analysis::runProportions(*main);
}

TEST_F(EstimationDialogs, TwoProportionsChecksInOrderAndReportsOnlyTheFirst)
{
    struct Case { QStringList boxes; const char* message; int emptied; };
    // Boxes 0 and 1 are size and count of the first population, 2 and 3 those of the second. The
    // single boxes are checked in that order before any count is compared with its size, which is
    // why "10", "11", "", "x" fails at box 2 and not at the 11. A count equal to its size passes,
    // so "10", "10", "10", "20" fails only at box 3.
    const Case cases[] = {
        {{"-1", "x", "-1", "x"}, "Please, input valid numerical data", 0},
        {{"10", "x", "-1", "x"}, "Please, input valid numerical data", 1},
        {{"10", "11", "", "x"}, "Please, input valid numerical data", 2},  // boxes before the count check
        {{"10", "11", "10", "20"}, "Nonconformity should be between 0 and N", 1},
        {{"10", "10", "10", "20"}, "Nonconformity should be between 0 and N", 3},
        // Sample sizes of 0 give no proportion.
        {{"0", "0", "10", "2"}, "Please, input valid numerical data", 0},
        {{"10", "2", "0", "0"}, "Please, input valid numerical data", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.boxes.join('|').toStdString());
        prompter.clear();
        runner.expect(TwoProportions::FormName, [this, &c](QDialog* d) {
            auto* p = as<TwoProportions>(d);
            for (int i = 0; i < 4; ++i)
                p->Sample[i]->setText(c.boxes[i]);
            p->CmdOk->click();
            // Exactly one message is expected even where several boxes are wrong, as in the first
            // row. The later faults would appear only after the first is corrected.
            EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(c.message)});
            EXPECT_TRUE(p->Sample[c.emptied]->text().isEmpty());
            EXPECT_TRUE(focused(p->Sample[c.emptied]));
            for (int i = 0; i < 4; ++i) {
                if (i != c.emptied) {
                    EXPECT_EQ(p->Sample[i]->text(), c.boxes[i]);
                }
            }
            p->CmdCancle->click();
        });
        EXPECT_FALSE(analysis::runTwoProportions(*main));
    }
    expectMessageStyle();
}

TEST_F(EstimationDialogs, TwoProportionsTypedTextIsWhatOkReads)
{
    runner.expect(TwoProportions::FormName, [](QDialog* d) {
        auto* p = as<TwoProportions>(d);
        EXPECT_EQ(p->Frame1[1]->title(), QStringLiteral("Population 2"));
        p->Sample[2]->setText(QStringLiteral("12.6"));
        // This differs from the dialog for one proportion, where typing 12.6 would have moved the
        // spin to 13.
        EXPECT_EQ(p->SampleScroll[2]->value(), 100);  // typing does not move the spin
        EXPECT_EQ(p->Sample[2]->text(), QStringLiteral("12.6"));
        p->Sample[3]->setText(QStringLiteral("2.5"));  // a count with a fraction is taken as typed
        p->Sample[0]->setText(QStringLiteral("50"));
        // The spin still stands at 100 because typing 50 did not move it, so one step gives 101
        // and overwrites the typed 50.
        p->SampleScroll[0]->stepUp();  // continues from the spin's own value
        EXPECT_EQ(p->Sample[0]->text(), QStringLiteral("101"));
        p->CmdOk->click();
    });
    EXPECT_TRUE(analysis::runTwoProportions(*main));
    EXPECT_EQ(st().DialogValue1, 101);
    // The first count was not touched and still holds its design value of 2, so the proportion is
    // 2 / 101.
    EXPECT_DOUBLE_EQ(st().DialogValue2, 2.0 / 101);
    EXPECT_EQ(st().DialogValue3, 12.6);  // a sample size with a fraction is used as typed
    // The second population fills slots 3 and 4 in the same way, size first. Neither number is
    // rounded, so the proportion is 2.5 / 12.6.
    EXPECT_DOUBLE_EQ(st().DialogValue4, 2.5 / 12.6);
}
