// The test option dialogs: hypothesised values, significance levels, sigma, refusals in order, cancel.
#include "OptionDialogFixture.h"

#include "analysis/TestDialogs.h"
#include "platform/ui/SpinButton.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using analysis::HypothProportion;
using analysis::MeanHypoth;
using analysis::NormalityVariable;
using analysis::TwoHypothProportion;

// Shows the test option dialogs through their run functions and checks the return value and what
// is left in the shared state. A test queues a script under the form's name and then calls the run
// function, which returns true after an accepted OK and false after a cancel. Inputs arrive in the
// DialogValue slots and HypothDifference, where certain negative values mark an estimated
// parameter or a cancel. A refused OK leaves the dialog open, so a script has to go on to a
// correction or a cancel. The state outlives a showing, so some tests plant a value first to see
// whether a run overwrites it.
class TestDialogs : public OptionDialogFixture {};

namespace {

// The same text is used for several boxes and does not say which one is wrong, so the tests also
// check which box was emptied and focused.
const QString Invalid = QStringLiteral("Please, input valid numerical data");
const QString CountAboveSize = QStringLiteral("Nonconformity should be between 0 and N");

}  // namespace

TEST_F(TestDialogs, MeanHypothDefaultsAndGivenSigma)
{
    runner.expect(MeanHypoth::FormName, [](QDialog* d) {
        auto* m = as<MeanHypoth>(d);
        EXPECT_EQ(m->Label1->text(), QStringLiteral(" mu = "));
        EXPECT_TRUE(m->EstSigma->isChecked());
        m->CmdOk->click();
    });
    EXPECT_TRUE(analysis::runMeanHypoth(*main));
    // -1 tells the analysis to estimate sigma. It cannot be mistaken for a given one, because a
    // negative or zero sigma is refused below.
    EXPECT_EQ(st().DialogValue2, -1);
    EXPECT_EQ(st().DialogValue3, 0);
    EXPECT_EQ(st().DialogValue4, 5);

    runner.expect(MeanHypoth::FormName, [this](QDialog* d) {
        auto* m = as<MeanHypoth>(d);
        // Choosing the given sigma makes its box count; with the estimate still selected, OK
        // passes without a value there.
        m->Inputsigma->click();
        m->sigmatxt->setText(QStringLiteral("-1"));
        m->CmdOk->click();
        EXPECT_EQ(prompter.texts(), QStringList{Invalid});
        EXPECT_TRUE(m->sigmatxt->text().isEmpty());
        EXPECT_TRUE(focused(m->sigmatxt));
        // A given sigma of 0 leaves the test without a scale: refused here, the dialog stays open.
        prompter.clear();
        m->sigmatxt->setText(QStringLiteral("0"));
        m->CmdOk->click();
        EXPECT_EQ(prompter.texts(), QStringList{Invalid});
        EXPECT_TRUE(m->isVisible());
        EXPECT_TRUE(m->sigmatxt->text().isEmpty());
        m->sigmatxt->setText(QStringLiteral("0.25"));
        m->Meantxt->setText(QStringLiteral("abc"));  // taken without a test
        m->CmdOk->click();
    });
    EXPECT_TRUE(analysis::runMeanHypoth(*main));
    EXPECT_EQ(st().DialogValue2, 0.25);
    // The mean typed as "abc" is read as 0. Unlike sigma, it causes no refusal.
    EXPECT_EQ(st().DialogValue3, 0);
}

TEST_F(TestDialogs, MeanHypothSignificanceLevel)
{
    // The cases sit on both sides of each end: 99.9 passes and 100 does not, while 0 is refused
    // like a negative level.
    struct Case { const char* level; bool accepted; };
    // A level is one a test can be decided at: above 0 and below 100; 2.5 stays 2.5.
    const Case cases[] = {{"2.5", true}, {"12", true}, {"99.9", true}, {"0", false}, {"100", false},
                          {"100.5", false}, {"-1", false}, {"", false}, {"abc", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        prompter.clear();
        runner.expect(MeanHypoth::FormName, [this, &c](QDialog* d) {
            auto* m = as<MeanHypoth>(d);
            m->Meantxt->setText(QStringLiteral("4"));
            // No signal blocker is needed here: this dialog's handler leaves text outside the
            // range as typed, so 100.5 reaches the check in OK unchanged.
            m->Alphatxt->setText(QString::fromLatin1(c.level));
            m->CmdOk->click();
            if (!c.accepted) {
                EXPECT_EQ(prompter.texts(), QStringList{Invalid});
                EXPECT_TRUE(m->Alphatxt->text().isEmpty());
                EXPECT_TRUE(focused(m->Alphatxt));
                // Written before the level was checked.
                EXPECT_EQ(st().DialogValue2, -1);
                // The mean is stored although the level is refused, so the slots count only if the
                // run function returned true.
                EXPECT_EQ(st().DialogValue3, 4);
                EXPECT_EQ(st().DialogValue4, basic::leadingNumber(QString::fromLatin1(c.level)));
                m->CmdCancle->click();
            }
        });
        EXPECT_EQ(analysis::runMeanHypoth(*main), c.accepted);
        // The refused OK had left -1 in this slot. The cancel replaces it with -2, which keeps a
        // cancelled dialog apart from an estimated sigma.
        if (c.accepted)
            EXPECT_EQ(st().DialogValue4, basic::leadingNumber(QString::fromLatin1(c.level)));
        else
            EXPECT_EQ(st().DialogValue2, -2);  // cancel after a refused OK
    }
    expectMessageStyle();
}

TEST_F(TestDialogs, MeanHypothLevelSpinMovesOnlyInsideTheRange)
{
    runner.expect(MeanHypoth::FormName, [](QDialog* d) {
        auto* m = as<MeanHypoth>(d);
        struct Typed { const char* text; int spin; const char* shown; };
        // The spin follows a level inside the range; the box keeps what was typed.
        const Typed typed[] = {{"7.6", 8, "7.6"}, {"2.5", 2, "2.5"}, {"150", 2, "150"}, {"0", 2, "0"},
                               {"-2", 2, "-2"}, {"99.4", 99, "99.4"}};
        // The order matters: "2.5" sets the spin to 2, a half going to the even neighbour, and the
        // next three texts expect that 2 to stay because 150, 0 and -2 do not move it. "99.4"
        // comes last and leaves 99 for the step below.
        for (const Typed& t : typed) {
            m->Alphatxt->setText(QString::fromLatin1(t.text));
            EXPECT_EQ(m->AlphaScroll->value(), t.spin) << t.text;
            EXPECT_EQ(m->Alphatxt->text(), QString::fromLatin1(t.shown)) << t.text;
        }
        // The arrow continues from the spin's 99 and not from the typed 99.4, so the box shows 98.
        m->AlphaScroll->stepDown();
        EXPECT_EQ(m->Alphatxt->text(), QStringLiteral("98"));
        m->CmdCancle->click();
    });
    analysis::runMeanHypoth(*main);
}

TEST_F(TestDialogs, MeanHypothVarianceMode)
{
    struct Case { const char* variance; bool accepted; };
    for (const Case& c : {Case{"0", false}, Case{"-2", false}, Case{"abc", false}, Case{"0.5", true}}) {
        SCOPED_TRACE(c.variance);
        prompter.clear();
        runner.expect(MeanHypoth::FormName, [this, &c](QDialog* d) {
            auto* m = as<MeanHypoth>(d);
            // Variance mode reuses the mean's label and box, so Meantxt holds sigma squared in
            // this script.
            EXPECT_EQ(m->Label1->text(), QStringLiteral("Sigma^2 ="));
            EXPECT_FALSE(m->Frame2->isVisible());
            EXPECT_EQ(m->height(), analysis::twips(2115));
            m->Meantxt->setText(QString::fromLatin1(c.variance));
            m->CmdOk->click();
            if (!c.accepted) {
                // Variance has its own message, but the box is emptied and focused as in the other
                // refusals.
                EXPECT_EQ(prompter.texts(), QStringList{"Variance should be a positive number"});
                EXPECT_TRUE(m->Meantxt->text().isEmpty());
                EXPECT_TRUE(focused(m->Meantxt));
                m->CmdCancle->click();
            }
        });
        // The second argument turns variance mode on for this call; the last run below leaves it
        // out and gets the mean's label back.
        EXPECT_EQ(analysis::runMeanHypoth(*main, true), c.accepted);
        if (c.accepted) {
            EXPECT_EQ(st().DialogValue2, -1);
            // The variance arrives in the slot that otherwise holds the mean, so the caller has to
            // know which mode it asked for.
            EXPECT_EQ(st().DialogValue3, 0.5);
        }
    }
    // Variance mode lasts one showing.
    runner.expect(MeanHypoth::FormName, [](QDialog* d) {
        EXPECT_EQ(as<MeanHypoth>(d)->Label1->text(), QStringLiteral(" mu = "));
        as<MeanHypoth>(d)->CmdOk->click();
    });
    EXPECT_TRUE(analysis::runMeanHypoth(*main));
}

TEST_F(TestDialogs, HypothProportionChecksInOrder)
{
    // A null message marks an accepted case. Otherwise box is the object name of the field that
    // has to be emptied and focused.
    struct Case { const char* p0; const char* n; const char* x; const char* level; const char* message; const char* box; };
    // The "x" entries are invalid too, yet only one message is expected, which proves that
    // checking stops at the first bad box. The order is proportion, sample size, count, level:
    // with "10", "11", "x" the count is refused before the level is looked at.
    const Case cases[] = {
        {"0.02", "100", "2", "5", nullptr, nullptr},
        {"0.999", "10", "10", "2.5", nullptr, nullptr},  // x = n, a level with decimals
        // What the test cannot be decided on stays in the dialog: p0 at or past 0 and 1, n = 0, levels
        // 0 and 100.
        {"1.5", "x", "x", "x", "Please, input valid numerical data", "proportiontxt"},
        {"1", "x", "x", "x", "Please, input valid numerical data", "proportiontxt"},
        {"0", "x", "x", "x", "Please, input valid numerical data", "proportiontxt"},
        {"0.1", "0", "0", "x", "Please, input valid numerical data", "sampletxt"},
        {"0.1", "10", "1", "0", "Please, input valid numerical data", "Alphatxt"},
        {"0.1", "10", "1", "100", "Please, input valid numerical data", "Alphatxt"},
        {"-0.1", "x", "x", "x", "Please, input valid numerical data", "proportiontxt"},
        {"0.1", "", "x", "x", "Please, input valid numerical data", "sampletxt"},
        {"0.1", "10", "-1", "x", "Please, input valid numerical data", "defecttxt"},
        {"0.1", "10", "11", "x", "Nonconformity should be between 0 and N", "defecttxt"},
        // No count needs to be whole: a sample size with a fraction is handed over as typed.
        {"0.1", "12.6", "2.5", "5", nullptr, nullptr},
        {"0.1", "-3", "x", "x", "Please, input valid numerical data", "sampletxt"},
        {"0.1", "1e1", "2.5", "5", nullptr, nullptr},
        {"0.1", "10", "1", "abc", "Please, input valid numerical data", "Alphatxt"},
        {"0.1", "10", "1", "100.5", "Please, input valid numerical data", "Alphatxt"},
    };
    for (const Case& c : cases) {
        // An accepted case has no box name, so the trace needs a text of its own instead of the
        // null pointer.
        SCOPED_TRACE(c.box ? c.box : "accepted");
        prompter.clear();
        runner.expect(HypothProportion::FormName, [this, &c](QDialog* d) {
            auto* h = as<HypothProportion>(d);
            h->proportiontxt->setText(QString::fromLatin1(c.p0));
            h->sampletxt->setText(QString::fromLatin1(c.n));
            h->defecttxt->setText(QString::fromLatin1(c.x));
            // Alphatxt snaps values outside 0..100 as they are typed; write past that handler.
            const QSignalBlocker block(h->Alphatxt);
            h->Alphatxt->setText(QString::fromLatin1(c.level));
            h->CmdOk->click();
            if (c.message) {
                EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(c.message)});
                // The names in the table have to equal the object names of the boxes, or the
                // lookup yields null.
                auto* box = h->findChild<QLineEdit*>(QString::fromLatin1(c.box));
                EXPECT_TRUE(box->text().isEmpty());
                EXPECT_TRUE(focused(box));
                EXPECT_TRUE(h->isVisible());
                // When the proportion is the refused box it has just been emptied, so it can be
                // compared with the typed text only in the other cases.
                if (box != h->proportiontxt) {
                    EXPECT_EQ(h->proportiontxt->text(), QString::fromLatin1(c.p0));  // the others as typed
                }
                h->cmdCanlce->click();
            }
        });
        EXPECT_EQ(analysis::runHypothProportion(*main), c.message == nullptr);
        if (!c.message) {
            EXPECT_EQ(st().DialogValue1, basic::leadingNumber(QString::fromLatin1(c.p0)));
            // "1e1" has to be read with its exponent: taken as 1, the size would lie below the
            // count of 2.5 and the case would be refused.
            EXPECT_EQ(st().DialogValue2, basic::leadingNumber(QString::fromLatin1(c.n)));
            EXPECT_EQ(st().DialogValue3, basic::leadingNumber(QString::fromLatin1(c.x)));
            EXPECT_EQ(st().DialogValue4, basic::leadingNumber(QString::fromLatin1(c.level)));
        }
    }
    expectMessageStyle();
    // Thirteen of the seventeen cases are refused and then cancelled, each leaving one line. The
    // four accepted ones add none.
    EXPECT_EQ(newLogLines().size(), 13);
}

TEST_F(TestDialogs, HypothProportionSpins)
{
    runner.expect(HypothProportion::FormName, [](QDialog* d) {
        auto* h = as<HypothProportion>(d);
        EXPECT_EQ(h->Label3->text(), QStringLiteral("Nonconformity  :"));
        struct Typed { const char* text; int spin; const char* shown; };
        // Values beyond the ends are replaced by the end, so 150 becomes 100 and -3 becomes 0. The
        // ends themselves do not move the spin: "100" keeps its text while the spin stays at the 0
        // left by "-3".
        const Typed level[] = {{"7.6", 8, "7.6"}, {"150", 100, "100"}, {"-3", 0, "0"}, {"100", 0, "100"},
                               {"0", 0, "0"}, {"2.5", 2, "2.5"}};
        for (const Typed& t : level) {
            h->Alphatxt->setText(QString::fromLatin1(t.text));
            EXPECT_EQ(h->alphaUpDown->value(), t.spin) << t.text;
            EXPECT_EQ(h->Alphatxt->text(), QString::fromLatin1(t.shown)) << t.text;
        }
        // A count with decimals moves the spin to its rounding; the typed text stays and is what OK stores.
        h->defecttxt->setText(QStringLiteral("3.5"));
        EXPECT_EQ(h->defectUpDown->value(), 4);
        EXPECT_EQ(h->defecttxt->text(), QStringLiteral("3.5"));
        h->defecttxt->setText(QStringLiteral("2.5"));
        // Halves go to the even neighbour: 3.5 gave 4 above, and 2.5 gives 2 here.
        EXPECT_EQ(h->defectUpDown->value(), 2);
        EXPECT_EQ(h->defecttxt->text(), QStringLiteral("2.5"));
        h->defectUpDown->stepUp(); // the arrows continue from the spin's own value
        EXPECT_EQ(h->defecttxt->text(), QStringLiteral("3"));
        // The step replaced the text with a whole number, so the fraction is typed again to show
        // that OK stores it.
        h->defecttxt->setText(QStringLiteral("2.5"));
        // Beyond the spin's bound the spin stays and the text is kept.
        h->sampletxt->setText(QStringLiteral("20000000"));
        EXPECT_EQ(h->SampleUpDown->value(), 100);
        EXPECT_EQ(h->sampletxt->text(), QStringLiteral("20000000"));
        h->Alphatxt->setText(QStringLiteral("5"));
        h->CmdOk->click();
    });
    EXPECT_TRUE(analysis::runHypothProportion(*main));
    // The stored size comes from the text and not from the spin, which is still at 100.
    EXPECT_EQ(st().DialogValue2, 20000000);
    EXPECT_EQ(st().DialogValue3, 2.5);
}

TEST_F(TestDialogs, TwoHypothProportionChecksInOrderAndStoresFiveSlots)
{
    struct Case { QStringList boxes; const char* message; const char* box; };  // nA, xA, level, nB, xB
    // Again "x" fills the boxes that must not be reached. The level is checked between the two
    // samples, so a bad level is reported before anything in the second sample.
    const Case cases[] = {
        {{"", "x", "x", "x", "x"}, "Please, input valid numerical data", "sampletxt(0)"},
        {{"10", "-1", "x", "x", "x"}, "Please, input valid numerical data", "defecttxt(0)"},
        {{"10", "11", "x", "x", "x"}, "Nonconformity should be between 0 and N", "defecttxt(0)"},
        {{"10", "1", "abc", "x", "x"}, "Please, input valid numerical data", "Alphatxt"},
        {{"10", "1", "5", "abc", "x"}, "Please, input valid numerical data", "sampletxt(1)"},
        {{"10", "1", "5", "20", ""}, "Please, input valid numerical data", "defecttxt(1)"},
        {{"10", "1", "5", "20", "21"}, "Nonconformity should be between 0 and N", "defecttxt(1)"},
        {{"0", "0", "x", "x", "x"}, "Please, input valid numerical data", "sampletxt(0)"},
        {{"10", "1", "0", "x", "x"}, "Please, input valid numerical data", "Alphatxt"},
        {{"10", "1", "100", "x", "x"}, "Please, input valid numerical data", "Alphatxt"},
        {{"10", "1", "5", "0", "0"}, "Please, input valid numerical data", "sampletxt(1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.box);
        prompter.clear();
        runner.expect(TwoHypothProportion::FormName, [this, &c](QDialog* d) {
            auto* t = as<TwoHypothProportion>(d);
            t->sampletxt[0]->setText(c.boxes[0]);
            t->defecttxt[0]->setText(c.boxes[1]);
            // Alphatxt snaps values outside 0..100 as they are typed; write past that handler.
            const QSignalBlocker block(t->Alphatxt);
            t->Alphatxt->setText(c.boxes[2]);
            t->sampletxt[1]->setText(c.boxes[3]);
            t->defecttxt[1]->setText(c.boxes[4]);
            t->CmdOk->click();
            EXPECT_EQ(prompter.texts(), QStringList{QString::fromLatin1(c.message)});
            // The two samples share their names, with the index in brackets as part of the object
            // name.
            auto* box = t->findChild<QLineEdit*>(QString::fromLatin1(c.box));
            EXPECT_TRUE(box->text().isEmpty());
            EXPECT_TRUE(focused(box));
            EXPECT_TRUE(t->isVisible());
            // The second count is the last box checked. In the cases that fail earlier its text
            // has to survive the refusal.
            if (box != t->defecttxt[1]) {
                EXPECT_EQ(t->defecttxt[1]->text(), c.boxes[4]);  // the others as typed
            }
            t->CmdCancle->click();
        });
        // Plants a value other than -1, so the check after the cancel proves that this run wrote
        // the mark.
        st().HypothDifference = 0.3;
        EXPECT_FALSE(analysis::runTwoHypothProportion(*main));
        EXPECT_EQ(st().HypothDifference, -1.0);
    }
    expectMessageStyle();

    runner.expect(TwoHypothProportion::FormName, [](QDialog* d) {
        auto* t = as<TwoHypothProportion>(d);
        EXPECT_EQ(t->defectUD[0]->value(), 0);  // the count's spin starts at 0 under "2"
        t->sampletxt[0]->setText(QStringLiteral("50"));
        t->defecttxt[0]->setText(QStringLiteral("4"));
        t->sampletxt[1]->setText(QStringLiteral("12.6"));  // a sample size with a fraction, used as typed
        // The step starts from the spin's own 0 and not from the text in the box, so the result is
        // 1.
        t->defectUD[1]->stepUp();
        EXPECT_EQ(t->defecttxt[1]->text(), QStringLiteral("1"));
        t->Alphatxt->setText(QStringLiteral("10"));
        t->Propotxt->setText(QStringLiteral("0.1"));
        t->CmdOk->click();
    });
    EXPECT_TRUE(analysis::runTwoHypothProportion(*main));
    // The slots do not follow the order of the boxes: both sizes come first, then the first count,
    // the level and the second count.
    EXPECT_EQ(st().DialogValue1, 50);
    EXPECT_EQ(st().DialogValue2, 12.6);
    EXPECT_EQ(st().DialogValue3, 4);
    EXPECT_EQ(st().DialogValue4, 10);
    EXPECT_EQ(st().DialogValue5, 1);
    // 0.1f widened to double differs from 0.1, so a comparison with the plain double literal would
    // fail.
    EXPECT_EQ(st().HypothDifference, static_cast<double>(0.1f));  // single precision

    runner.expect(TwoHypothProportion::FormName, [](QDialog* d) {
        as<TwoHypothProportion>(d)->Propotxt->setText(QStringLiteral("abc"));
        as<TwoHypothProportion>(d)->CmdOk->click();
    });
    EXPECT_TRUE(analysis::runTwoHypothProportion(*main));
    // A difference without a number counts as 0 and is accepted, which differs from the -1 left by
    // a cancel.
    EXPECT_EQ(st().HypothDifference, 0);
}

// No nonconforming item in either sample, or nothing else: the pooled proportion is 0 or 1 and the test has
// no scale. The dialog says so and stays open on every entry, so the counts can be corrected.
TEST_F(TestDialogs, TwoHypothProportionPooledProportionMustLieInside)
{
    struct Case { const char* nA; const char* xA; const char* nB; const char* xB; };
    // The pooled proportions are (0 + 0) / 30 = 0 and (10 + 20) / 30 = 1. Each box is valid by
    // itself, so only the check over both samples can refuse these.
    const Case cases[] = {{"10", "0", "20", "0"}, {"10", "10", "20", "20"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.xA) + "/" + c.xB);
        prompter.clear();
        runner.expect(TwoHypothProportion::FormName, [this, &c](QDialog* d) {
            auto* t = as<TwoHypothProportion>(d);
            const QStringList typed{c.nA, c.xA, "2.5", c.nB, c.xB};
            const QList<QLineEdit*> boxes{t->sampletxt[0], t->defecttxt[0], t->Alphatxt, t->sampletxt[1],
                                          t->defecttxt[1]};
            for (int i = 0; i < boxes.size(); ++i)
                boxes[i]->setText(typed[i]);
            t->CmdOk->click();
            EXPECT_EQ(prompter.texts(), QStringList{"Improper input value for analysis"});
            EXPECT_TRUE(t->isVisible());
            // No single box is at fault here, so all five keep their text, unlike a refusal that
            // empties the bad box.
            for (int i = 0; i < boxes.size(); ++i)
                EXPECT_EQ(boxes[i]->text(), typed[i]);
            EXPECT_TRUE(focused(t->defecttxt[0]));
            // One item in the first sample moves both cases inside: 1 / 30 in the first and 21 /
            // 30 = 0.7 in the second.
            t->defecttxt[0]->setText(QStringLiteral("1"));
            t->CmdOk->click();
        });
        EXPECT_TRUE(analysis::runTwoHypothProportion(*main));
        EXPECT_EQ(st().DialogValue3, 1);
        EXPECT_EQ(st().DialogValue4, 2.5);
    }
    expectMessageStyle();
}

TEST_F(TestDialogs, NormalityVariableGivenOrEstimated)
{
    // The expected values v1 and v2 are read only for accepted cases; in the refused rows they are
    // fillers.
    struct Case { bool input; const char* mean; const char* sd; const char* emptied; double v1, v2; };
    const Case cases[] = {
        {false, "x", "x", nullptr, 0, -3},  // the texts are not read
        {true, "1.5", "0.5", nullptr, 1.5, 0.5},
        {true, "1.5", "0", "Stdtxt", 0, 0},  // no reference normal without a spread
        {true, "-2", "3", nullptr, -2, 3},
        {true, "", "3", "Averagetxt", 0, 0},
        {true, "1", "abc", "Stdtxt", 0, 0},
        {true, "1", "-1", "Stdtxt", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.mean) + "/" + c.sd);
        prompter.clear();
        // 77 shows whether the slot is written: with the estimate chosen it has to survive, since
        // only a given mean is stored there.
        st().DialogValue1 = 77;
        runner.expect(NormalityVariable::FormName, [this, &c](QDialog* d) {
            auto* n = as<NormalityVariable>(d);
            EXPECT_EQ(n->windowTitle(), QStringLiteral("Parameter Selection"));
            // Holds at the start of each pass, so an earlier choice of given values does not carry
            // over to the next showing.
            EXPECT_FALSE(n->Averagetxt->isEnabled() || n->Stdtxt->isEnabled());
            if (c.input) {
                n->inputopt->click();
                EXPECT_TRUE(n->Averagetxt->isEnabled() && n->Stdtxt->isEnabled());
                EXPECT_FALSE(n->Estimation->isChecked());
            }
            // Text can be set on a disabled box, so the estimate case really holds "x" in both and
            // still passes.
            n->Averagetxt->setText(QString::fromLatin1(c.mean));
            n->Stdtxt->setText(QString::fromLatin1(c.sd));
            n->CmdOk->click();
            if (c.emptied) {
                EXPECT_EQ(prompter.texts(), QStringList{Invalid});
                auto* box = n->findChild<QLineEdit*>(QString::fromLatin1(c.emptied));
                EXPECT_TRUE(box->text().isEmpty());
                EXPECT_TRUE(focused(box));
                n->CmdCancle->click();
            }
        });
        EXPECT_EQ(analysis::runNormalityVariable(*main), c.emptied == nullptr);
        if (!c.emptied) {
            // -3 marks the estimate. A given spread has to be above 0, so the two cannot be
            // confused.
            EXPECT_EQ(st().DialogValue2, c.v2);
            EXPECT_EQ(st().DialogValue1, c.input ? c.v1 : 77);
        }
    }
    // Four of the seven cases are refused and then cancelled, each adding one line; accepted runs
    // write nothing to the log.
    EXPECT_EQ(newLogLines(), QStringList(4, QStringLiteral("Cancel selection of Varialbes")));
}
