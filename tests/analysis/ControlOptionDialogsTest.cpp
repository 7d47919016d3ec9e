// The CUSUM, EWMA, moving-average and CV option dialogs: every box tested in one click, slots, cancel.
#include "OptionDialogFixture.h"

#include "analysis/ControlOptionDialogs.h"
#include "analysis/EstimationDialogs.h"
#include "analysis/TestDialogs.h"

#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>

using analysis::CVEstimation;
using analysis::EWMAForm;
using analysis::OptionForm;

// Drives the option dialogs of the CUSUM, EWMA, moving-average and CV charts through their run
// functions, and checks the four DialogValue slots they hand to the caller. A handler queued with
// runner.expect fills the boxes and clicks while the run call is in progress. DialogValue2 has a
// double role: it carries the typed sigma or CV, -1 for an estimate, or -2 after a cancel. The
// last test closes a wider set of option dialogs by their close box and expects the same result as
// from a cancel.
class ControlOptionDialogs : public OptionDialogFixture {
protected:
    // None of the tests types 99, so a slot that still holds it afterwards was not written.
    void presetSlots()
    {
        st().DialogValue1 = st().DialogValue2 = st().DialogValue3 = st().DialogValue4 = 99;
    }
};

namespace {

const QString OptionInvalid = QStringLiteral("Please, input valid numerical data");
// The moving-average span can earn this message on its own or after the general one, depending on
// which of its two checks fail.
const QString PositiveInteger = QStringLiteral("Please, input positive integer");

}  // namespace

TEST_F(ControlOptionDialogs, CusumDefaultsAndEstimate)
{
    presetSlots();
    runner.expect(OptionForm::FormName, [](QDialog* d) {
        auto* o = as<OptionForm>(d);
        EXPECT_TRUE(o->inputopt->isChecked());
        EXPECT_TRUE(o->sigmatxt->isEnabled());
        EXPECT_EQ(o->estopt->text(), QStringLiteral("Estmate"));
        o->OptionOk->click();
    });
    EXPECT_TRUE(analysis::runOptionForm(*main));
    // The design values are target 0, sigma 1, h 5 and k 0.5. The slots take them in that order,
    // so h goes before k.
    EXPECT_EQ(st().DialogValue1, 0);
    EXPECT_EQ(st().DialogValue2, 1);
    EXPECT_EQ(st().DialogValue3, 5);    // h
    EXPECT_EQ(st().DialogValue4, 0.5);  // k

    runner.expect(OptionForm::FormName, [](QDialog* d) {
        auto* o = as<OptionForm>(d);
        o->estopt->click();
        EXPECT_FALSE(o->sigmatxt->isEnabled());
        // With the estimate chosen, the disabled sigma box is not checked, so letters in it do not
        // stop OK.
        o->sigmatxt->setText(QStringLiteral("abc"));
        o->Targettxt->setText(QStringLiteral("-3.5"));
        o->OptionOk->click();
    });
    EXPECT_TRUE(analysis::runOptionForm(*main));
    // The target may be negative, unlike sigma, h and k.
    EXPECT_EQ(st().DialogValue1, -3.5);
    // The -1 stands for an estimated sigma. It cannot be mistaken for a typed one, which must be
    // above 0.
    EXPECT_EQ(st().DialogValue2, -1);
}

TEST_F(ControlOptionDialogs, CusumReportsEveryFailingBoxAndWritesThePassingOnes)
{
    presetSlots();
    runner.expect(OptionForm::FormName, [this](QDialog* d) {
        auto* o = as<OptionForm>(d);
        o->Targettxt->setText(QStringLiteral("2"));
        o->sigmatxt->setText(QStringLiteral("0.4"));
        // Both K and H fail here, while target and sigma pass. One click must report the two
        // failures, not stop at the first.
        o->Ktxt->setText(QStringLiteral("0"));
        o->Htxt->setText(QStringLiteral("-1"));
        o->OptionOk->click();
        EXPECT_TRUE(o->isVisible());
        EXPECT_EQ(prompter.texts(), (QStringList{OptionInvalid, OptionInvalid}));
        // The focus ends in the last box that failed: H here, and sigma in the second round, where
        // target and sigma fail.
        EXPECT_TRUE(focused(o->Htxt));
        EXPECT_EQ(o->Ktxt->text(), QStringLiteral("0"));  // nothing emptied
        // The boxes that passed are written at once, even though the dialog refuses to close. The
        // slots can therefore be half filled while it is open, and the caller must not use them
        // unless the run returns true.
        EXPECT_EQ(st().DialogValue1, 2);
        EXPECT_EQ(st().DialogValue2, 0.4);
        EXPECT_EQ(st().DialogValue3, 99);
        EXPECT_EQ(st().DialogValue4, 99);
        // The messages of the first click would otherwise be counted with those of the second.
        prompter.clear();
        o->Targettxt->setText(QString());
        o->sigmatxt->setText(QStringLiteral("0"));  // sigma must be above 0
        o->Ktxt->setText(QStringLiteral("1"));
        o->Htxt->setText(QStringLiteral("4"));
        o->OptionOk->click();
        EXPECT_EQ(prompter.texts(), (QStringList{OptionInvalid, OptionInvalid}));
        EXPECT_TRUE(focused(o->sigmatxt));
        // This time H and K pass and are written, 4 to slot 3 and 1 to slot 4, replacing the 99
        // they had kept.
        EXPECT_EQ(st().DialogValue3, 4);
        EXPECT_EQ(st().DialogValue4, 1);
        o->OptionCacle->click();
    });
    EXPECT_FALSE(analysis::runOptionForm(*main));
    // Cancelling puts the marker over the 0.4 that the first click had written.
    EXPECT_EQ(st().DialogValue2, -2);
    expectMessageStyle();
}

TEST_F(ControlOptionDialogs, EwmaChecks)
{
    struct Case { bool input; const char* sigma; const char* lambda; const char* l; QStringList messages; };
    // There is one message for each failing box. With "0", "abc" and an empty L, all three fail
    // when sigma is typed. The "x" for sigma does no harm while the estimate is chosen, so "0.2"
    // with an L of "0" gives a single message.
    const Case cases[] = {
        {false, "x", "0.1", "2.7", {}},
        {false, "x", "1.5", "3", {}},  // lambda has no upper bound here
        {true, "2", "0.2", "3", {}},
        {false, "x", "0.2", "0", {OptionInvalid}},
        {true, "0", "0.2", "3", {OptionInvalid}},
        {true, "0", "abc", "", {OptionInvalid, OptionInvalid, OptionInvalid}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.sigma) + "/" + c.lambda + "/" + c.l);
        prompter.clear();
        presetSlots();
        runner.expect(EWMAForm::FormName, [this, &c](QDialog* d) {
            auto* e = as<EWMAForm>(d);
            EXPECT_TRUE(e->estopt->isChecked());
            EXPECT_FALSE(e->sigmatxt->isEnabled());
            if (c.input)
                e->inputopt->click();
            e->sigmatxt->setText(QString::fromLatin1(c.sigma));
            e->Lamdatxt->setText(QString::fromLatin1(c.lambda));
            e->Ltxt->setText(QString::fromLatin1(c.l));
            e->OptionOk->click();
            EXPECT_EQ(prompter.texts(), c.messages);
            // A refused dialog stays open, so the handler must cancel it or the run call would not
            // return.
            if (!c.messages.isEmpty())
                e->OptionCacle->click();
        });
        EXPECT_EQ(analysis::runEWMAForm(*main), c.messages.isEmpty());
        if (c.messages.isEmpty()) {
            EXPECT_EQ(st().DialogValue1, 0);
            // Slot 2 takes the typed sigma or the estimate marker, slot 3 takes L and slot 4
            // lambda, although lambda is the box filled first above.
            EXPECT_EQ(st().DialogValue2, c.input ? basic::leadingNumber(QString::fromLatin1(c.sigma)) : -1.0);
            EXPECT_EQ(st().DialogValue3, basic::leadingNumber(QString::fromLatin1(c.l)));
            EXPECT_EQ(st().DialogValue4, basic::leadingNumber(QString::fromLatin1(c.lambda)));
        }
    }
}

TEST_F(ControlOptionDialogs, MovingAverageSpan)
{
    struct Case { const char* span; QStringList messages; };
    // The span is checked twice, for being above 0 and for being a positive whole number. "2.5"
    // and "0.5" fail only the second check and give one message, while "0", "-2" and "abc" fail
    // both and give two.
    const Case cases[] = {
        {"3", {}}, {"1", {}}, {"2.5", {PositiveInteger}}, {"0", {OptionInvalid, PositiveInteger}},
        {"abc", {OptionInvalid, PositiveInteger}}, {"-2", {OptionInvalid, PositiveInteger}}, {"0.5", {PositiveInteger}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.span);
        prompter.clear();
        presetSlots();
        runner.expect(EWMAForm::FormName, [this, &c](QDialog* d) {
            auto* e = as<EWMAForm>(d);
            EXPECT_EQ(e->windowTitle(), QStringLiteral("Select Variables"));
            EXPECT_EQ(e->SelectLamda->title(), QStringLiteral("Moving Average Length"));
            EXPECT_EQ(e->Lamdatxt->text(), QStringLiteral("3"));
            // The moving average borrows the EWMA form with L hidden and lambda's frame retitled
            // for the span.
            EXPECT_FALSE(e->SelectL->isVisible());
            e->Ltxt->setText(QStringLiteral("abc"));  // not tested for the moving average
            e->Lamdatxt->setText(QString::fromLatin1(c.span));
            e->OptionOk->click();
            EXPECT_EQ(prompter.texts(), c.messages);
            if (!c.messages.isEmpty()) {
                EXPECT_TRUE(focused(e->Lamdatxt));
                e->OptionCacle->click();
            }
        });
        // The second argument turns the form into the moving-average one, so the same form name is
        // expected in both uses.
        EXPECT_EQ(analysis::runEWMAForm(*main, true), c.messages.isEmpty());
        if (c.messages.isEmpty()) {
            EXPECT_EQ(st().DialogValue4, basic::leadingNumber(QString::fromLatin1(c.span)));
            EXPECT_EQ(st().DialogValue3, 99);  // untouched
        }
    }
    // The next EWMA showing starts from the design state again.
    runner.expect(EWMAForm::FormName, [](QDialog* d) {
        auto* e = as<EWMAForm>(d);
        EXPECT_EQ(e->SelectLamda->title(), QStringLiteral("Lamda"));
        EXPECT_EQ(e->Lamdatxt->text(), QStringLiteral("0.1"));
        // The moving-average runs had hidden this frame, so a form that kept its earlier state
        // would fail here.
        EXPECT_TRUE(e->SelectL->isVisible());
        e->OptionOk->click();
    });
    EXPECT_TRUE(analysis::runEWMAForm(*main));
}

// The caller hands the smallest CV its chart takes (0.02 here); a typed CV must also be a fraction above 0
// and at most 1. A refused entry keeps the dialog open on its text, with the focus in the box.
TEST_F(ControlOptionDialogs, CvGivenOrEstimated)
{
    const QString improperCv = QStringLiteral("Improper CV for CV control chart");
    struct Case { bool input; const char* cv; bool accepted; double stored; QString message; };
    // Both ends of the range are allowed: 0.02 and 1 pass, 0.0199 and 1.5 do not. The number check
    // comes before the range check. An empty or negative entry gets the general message, while "0"
    // passes the first check and gets the CV message.
    const Case cases[] = {{false, "x", true, -1, {}},           {true, "0.25", true, 0.25, {}},
                          {true, "1", true, 1, {}},             {true, "0.02", true, 0.02, {}},
                          {true, "0.0199", false, 0, improperCv}, {true, "0", false, 0, improperCv},
                          {true, "1.5", false, 0, improperCv},  {true, "-0.1", false, 0, OptionInvalid},
                          {true, "", false, 0, OptionInvalid}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cv);
        prompter.clear();
        runner.expect(CVEstimation::FormName, [this, &c](QDialog* d) {
            auto* v = as<CVEstimation>(d);
            EXPECT_EQ(v->SelectOk->text(), QStringLiteral("Ok"));
            EXPECT_TRUE(v->EstCV->isChecked());
            EXPECT_FALSE(v->CVtxt->isEnabled());
            if (c.input)
                v->InputCV->click();
            v->CVtxt->setText(QString::fromLatin1(c.cv));
            v->SelectOk->click();
            if (!c.accepted) {
                EXPECT_EQ(prompter.texts(), QStringList{c.message});
                EXPECT_TRUE(v->isVisible());
                EXPECT_EQ(v->CVtxt->text(), QString::fromLatin1(c.cv));
                EXPECT_TRUE(focused(v->CVtxt));
                v->SelectCanlce->click();
            }
        });
        EXPECT_EQ(analysis::runCVEstimation(*main, 0.02), c.accepted);
        // A typed CV is above 0, so neither -1 for the estimate nor -2 for the cancel can be
        // confused with one.
        EXPECT_EQ(st().DialogValue2, c.accepted ? c.stored : -2.0);
    }
}

TEST_F(ControlOptionDialogs, EveryOptionDialogsCloseBoxActsAsCancel)
{
    struct Row { QString form; std::function<bool()> run; const char* line; };
    // EWMAForm and MeanHypoth appear twice because a flag gives them a second use, and closing has
    // to behave the same in both. The last row has its own wording in the log, so the expected
    // line is kept with each row.
    const Row rows[] = {
        {OptionForm::FormName, [this] { return analysis::runOptionForm(*main); }, "Cancel selection of variables"},
        {EWMAForm::FormName, [this] { return analysis::runEWMAForm(*main); }, "Cancel selection of variables"},
        {EWMAForm::FormName, [this] { return analysis::runEWMAForm(*main, true); }, "Cancel selection of variables"},
        {CVEstimation::FormName, [this] { return analysis::runCVEstimation(*main, 0.01); },
         "Cancel selection of variables"},
        {"Estimation", [this] { return analysis::runEstimation(*main); }, "Cancel selection of variables"},
        {"TwoEstimation", [this] { return analysis::runTwoEstimation(*main); }, "Cancel selection of variables"},
        {"Proportions", [this] { return analysis::runProportions(*main); }, "Cancel selection of variables"},
        {"TwoProportions", [this] { return analysis::runTwoProportions(*main); }, "Cancel selection of variables"},
        {"MeanHypoth", [this] { return analysis::runMeanHypoth(*main); }, "Cancel selection of variables"},
        {"MeanHypoth", [this] { return analysis::runMeanHypoth(*main, true); }, "Cancel selection of variables"},
        {"HypothProportion", [this] { return analysis::runHypothProportion(*main); }, "Cancel selection of variables"},
        {"TwoHypothProportion", [this] { return analysis::runTwoHypothProportion(*main); },
         "Cancel selection of variables"},
        {"NormalityVariable", [this] { return analysis::runNormalityVariable(*main); },
         "Cancel selection of Varialbes"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.form.toStdString());
        // Sets the mark afresh on each pass, so that the log check below sees only the line of
        // this dialog.
        markLog();
        st().DialogValue1 = 5;
        st().DialogValue2 = 5;
        // Closes the window itself without clicking any button, so the cancel result has to come
        // from the closing.
        runner.expect(r.form, [](QDialog* d) { d->close(); });
        EXPECT_FALSE(r.run());
        EXPECT_EQ(st().DialogValue2, -2);
        EXPECT_EQ(st().DialogValue1, 5);  // the other slots keep what they held
        EXPECT_EQ(newLogLines(), QStringList{QString::fromLatin1(r.line)});
        EXPECT_EQ(main->sharedForm(r.form), nullptr);
    }
    // An unexpected dialog in any of the runs would be listed here, for instance a question asked
    // while closing.
    EXPECT_TRUE(runner.unexpected.isEmpty());
}
