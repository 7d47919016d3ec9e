// The limit dialogs from their menu tools: estimated or typed limits, the checks, the chart builder called.
#include "OptionDialogFixture.h"

#include "analysis/ControlLimitDialogs.h"
#include "shell/CommandDispatcher.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <map>
#include <string>

using analysis::ControlLimit;
using analysis::ControlTwoLimit;

// Opens the two control-limit dialogs by their menu tools and checks which limits are stored and
// which chart builder is called. A handler queued with runner.expect works the dialog while
// openTool is running. After that the test compares the state in st(), the builder names gathered
// in called and the messages gathered in prompter. These lists grow from one opening to the next,
// so a test that opens several dialogs and compares exact contents clears them in between.
class LimitDialogs : public OptionDialogFixture {
protected:
    // The tool's click; a tool whose chart family is not wired yet has no row, so its dialog is opened
    // as the tool would open it.
    void openTool(const char* name)
    {
        if (main->dispatcher().hasRow(QString::fromLatin1(name))) {
            click(name);
            return;
        }
        // The table has no entry for mnuBarX-R, so that tool relies on its dispatcher row. A name
        // missing from both makes at() throw std::out_of_range instead of opening a wrong dialog.
        const std::map<std::string, int> modes{{"mnuPn", 20}, {"mnuC", 21}, {"mnuCV", 22}, {"mnuX-Rs", 24}, {"mnuBarXS", 25}};
        const int mode = modes.at(name);
        // This path goes round the tool's click, so the mode has to be stored here before the
        // dialog opens. Modes up to 22 take the single-chart dialog and higher ones the two-chart
        // dialog: 21 opens ControlLimit, 24 opens ControlTwoLimit.
        st().AnalysisMode = mode;
        if (mode <= 22)
            analysis::showControlLimit(*main);
        else
            analysis::showControlTwoLimit(*main);
    }
};

namespace {

// One text serves several faults: limits out of order, an emptied box and a centre line below 0
// are all answered with it.
const QString Improper = QStringLiteral("Include improper data or null cells");

}  // namespace

TEST_F(LimitDialogs, EachToolStoresItsModeAndTheEstimatedChoiceCallsItsBuilder)
{
    struct Row { const char* tool; int mode; const char* form; const char* builder; };
    const Row rows[] = {
        {"mnuPn", 20, "ControlLimit", "PnView"},        {"mnuC", 21, "ControlLimit", "CView"},
        {"mnuCV", 22, "ControlLimit", "CVChartView"},   {"mnuBarX-R", 23, "ControlTwoLimit", "XbarRView"},
        {"mnuX-Rs", 24, "ControlTwoLimit", "XRsView"},  {"mnuBarXS", 25, "ControlTwoLimit", "BarXSView"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.tool);
        // Both lists are compared with exactly one entry below, so the entries of the previous
        // tool must go first.
        called.clear();
        hiddenDuringCall.clear();
        // Starting from true makes the later check meaningful: the estimated choice has to write
        // false itself.
        st().UserLimits = true;
        shownForm = QString::fromLatin1(r.form);
        runner.expect(shownForm, [](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("Select Option"));
            d->findChild<QPushButton*>(QStringLiteral("Okay"))->click();
        });
        openTool(r.tool);
        EXPECT_EQ(st().AnalysisMode, r.mode);
        EXPECT_EQ(called, QStringList{QString::fromLatin1(r.builder)});
        // A single true means that the builder ran once and that the dialog was already hidden by
        // then.
        EXPECT_EQ(hiddenDuringCall, QList<bool>{true});
        EXPECT_FALSE(st().UserLimits);
        EXPECT_EQ(main->sharedForm(shownForm), nullptr);
    }
    EXPECT_TRUE(runner.unexpected.isEmpty());
    EXPECT_TRUE(newLogLines().isEmpty());  // the limit dialogs write no log line
    EXPECT_TRUE(prompter.calls.empty());
}

TEST_F(LimitDialogs, TypedLimitsMustFallStrictlyAndStayPositiveAtTheTop)
{
    // accepted: for a chart of a spread or a count (and chart two of xbar-R, x-MR, xbar-s); location: for
    // the xbar or x chart, which needs only U > C > L.
    struct Case { const char* u; const char* c; const char* l; bool accepted; bool location; };
    // The two rules differ only in the centre line. "0", "-1", "-2" falls strictly, so it passes
    // for location, but its centre of -1 is not above 0, which a spread or count needs. "1", "0",
    // "-1" shows that a centre of exactly 0 is refused there too. Equal neighbours such as "1",
    // "1", "0" fail both rules. Surrounding blanks and exponents are read as numbers, while "1,0"
    // with a comma is not.
    const Case cases[] = {
        {"1", "0.5", "0", true, true},     {"10", "5", "-3", true, true},   // a lower limit of 0 or below is fine
        {"1", "1", "0", false, false},     {"1", "0.5", "0.5", false, false}, {"0.5", "1", "0", false, false},
        {"0", "-1", "-2", false, true},    {"1", "0", "-1", false, true},    {"-1", "-2", "-3", false, true},
        {"-0.002", "-0.01", "-0.018", false, true}, {"-3", "-2", "-1", false, false},
        {"abc", "0.5", "0", false, false}, {"", "0.5", "0", false, false},  {"1", "0.5", "1,0", false, false},
        {" 2 ", "1", "0", true, true},     {"1e1", "5", "0", true, true},
    };
    for (const Case& c : cases) {
        // The order is upper, centre, lower, the order in which the limits must fall.
        const QStringList texts{QString::fromLatin1(c.u), QString::fromLatin1(c.c), QString::fromLatin1(c.l)};
        SCOPED_TRACE(texts.join('|').toStdString());
        EXPECT_EQ(analysis::typedLimitsAcceptable(texts), c.accepted);
        EXPECT_EQ(analysis::typedLimitsAcceptable(texts, true), c.location);
        // Chart two is tested the same way after a good chart one, whatever chart one is.
        EXPECT_EQ(analysis::typedLimitsAcceptable(QStringList{"3", "2", "1"} + texts), c.accepted);
        // The location rule covers only the first three texts. "-1", "-2", "-3" passes as chart
        // one, so the result depends on the second three, and those are still held to the stricter
        // rule. That is why accepted is expected here and not location.
        EXPECT_EQ(analysis::typedLimitsAcceptable(QStringList{"-1", "-2", "-3"} + texts, true), c.accepted);
    }
}

// The two-chart dialog takes negative limits for its xbar or x chart; the single-chart dialog of np, c and
// CV and the second chart (R, MR, s) keep refusing a centre line of 0 or below.
TEST_F(LimitDialogs, NegativeLimitsOnlyForTheChartOfLocation)
{
    shownForm = ControlTwoLimit::FormName;
    runner.expect(ControlTwoLimit::FormName, [this](QDialog* d) {
        auto* c = as<ControlTwoLimit>(d);
        c->ControlOpt->click();
        const QList<QLineEdit*> boxes{c->UCL1txt, c->CL1txt, c->LCL1txt, c->UCL2txt, c->CL2txt, c->LCL2txt};
        // Chart one falls strictly from -0.002 to -0.018 and is fine for a chart of location.
        // Chart two also falls, but its centre of -0.1 is below 0, so the refusal can only come
        // from chart two.
        const QStringList chartTwoBelowZero{"-0.002", "-0.01", "-0.018", "0.5", "-0.1", "-0.2"};
        for (int i = 0; i < 6; ++i)
            boxes[i]->setText(chartTwoBelowZero[i]);
        c->Okay->click();
        EXPECT_EQ(prompter.texts(), QStringList{Improper});
        // Changing this one box is enough, because 0.5 > 0.01 > -0.2 falls strictly with a centre
        // above 0. The lower limit may stay negative.
        c->CL2txt->setText(QStringLiteral("0.01"));
        c->Okay->click();
    });
    openTool("mnuX-Rs");
    EXPECT_EQ(called, QStringList{"XRsView"});
    EXPECT_TRUE(st().UserLimits);
    EXPECT_EQ((QStringList{st().UserUCL1, st().UserCL1, st().UserLCL1}), (QStringList{"-0.002", "-0.01", "-0.018"}));

    for (const char* tool : {"mnuPn", "mnuC", "mnuCV"}) {
        SCOPED_TRACE(tool);
        // The two-chart part above left a message and a builder name behind, and each tool in this
        // loop must be judged on its own.
        prompter.clear();
        called.clear();
        runner.expect(ControlLimit::FormName, [](QDialog* d) {
            auto* c = as<ControlLimit>(d);
            c->ControlOpt->click();
            c->UCLtxt->setText(QStringLiteral("-1"));
            c->CLtxt->setText(QStringLiteral("-2"));
            c->LCLtxt->setText(QStringLiteral("-3"));
            c->Okay->click();
            // The same three numbers would pass for a chart of location. Here the refusal leaves
            // the dialog open, so the handler has to cancel it before openTool can return.
            EXPECT_TRUE(c->isVisible());
            c->Cancel->click();
        });
        openTool(tool);
        EXPECT_EQ(prompter.texts(), QStringList{Improper});
        EXPECT_TRUE(called.isEmpty());
    }
}

TEST_F(LimitDialogs, RefusedLimitsKeepTheDialogOpenThenTheTextsAreStoredAsTyped)
{
    st().UserLimits = false;
    // The marker text shows whether a refused OK has already written something to the state.
    st().UserUCL1 = QStringLiteral("old");
    shownForm = ControlLimit::FormName;
    runner.expect(ControlLimit::FormName, [this](QDialog* d) {
        auto* c = as<ControlLimit>(d);
        EXPECT_FALSE(c->UCLtxt->isEnabled());
        c->ControlOpt->click();
        EXPECT_TRUE(c->UCLtxt->isEnabled() && c->CLtxt->isEnabled() && c->LCLtxt->isEnabled());
        EXPECT_TRUE(focused(c->UCLtxt));
        // The upper limit still holds its design text "1", so centre and upper are equal and the
        // limits no longer fall strictly.
        c->CLtxt->setText(QStringLiteral("1"));  // C = U
        c->Okay->click();
        EXPECT_TRUE(c->isVisible());
        EXPECT_EQ(prompter.texts(), QStringList{Improper});
        EXPECT_EQ(c->CLtxt->text(), QStringLiteral("1"));  // nothing emptied
        EXPECT_FALSE(st().UserLimits);
        EXPECT_EQ(st().UserUCL1, QStringLiteral("old"));
        // Together with the centre of 1 left from the refused try, this gives 2.50 > 1 > -0.5,
        // which passes.
        c->UCLtxt->setText(QStringLiteral("2.50"));
        c->LCLtxt->setText(QStringLiteral("-0.5"));
        c->Okay->click();
    });
    openTool("mnuC");
    expectMessageStyle();
    EXPECT_EQ(called, QStringList{"CView"});
    EXPECT_TRUE(st().UserLimits);
    // The limits are stored as text, so the trailing zero survives. Passing them through a number
    // would turn "2.50" into "2.5".
    EXPECT_EQ(st().UserUCL1, QStringLiteral("2.50"));
    EXPECT_EQ(st().UserCL1, QStringLiteral("1"));
    EXPECT_EQ(st().UserLCL1, QStringLiteral("-0.5"));
}

TEST_F(LimitDialogs, TwoLimitDialogChecksChartTwoAndStoresSixTexts)
{
    shownForm = ControlTwoLimit::FormName;
    runner.expect(ControlTwoLimit::FormName, [this](QDialog* d) {
        auto* c = as<ControlTwoLimit>(d);
        EXPECT_EQ(c->Label1->text(), QStringLiteral("xbar Upper Control Limit(UCL) :"));
        EXPECT_EQ(c->Label6->text(), QStringLiteral("MR/s/R Lower Control Limit(LCL) :"));
        c->ControlOpt->click();
        EXPECT_TRUE(focused(c->UCL1txt));
        c->LCL2txt->setText(QStringLiteral("0.7"));  // chart two: L above C
        c->Okay->click();
        EXPECT_EQ(prompter.texts(), QStringList{Improper});
        c->LCL2txt->clear();  // an emptied box is refused like letters
        c->Okay->click();
        // The messages are not cleared between the two clicks, so the count covers both refusals:
        // the limits out of order and the emptied box.
        EXPECT_EQ(prompter.calls.size(), 2u);
        c->UCL1txt->setText(QStringLiteral("12"));
        c->CL1txt->setText(QStringLiteral("10.0"));
        c->LCL1txt->setText(QStringLiteral("8"));
        c->UCL2txt->setText(QStringLiteral("4"));
        c->CL2txt->setText(QStringLiteral("2"));
        c->LCL2txt->setText(QStringLiteral("0"));
        c->Okay->click();
    });
    openTool("mnuBarXS");
    EXPECT_EQ(called, QStringList{"BarXSView"});
    EXPECT_TRUE(st().UserLimits);
    // The six values are all different, so a limit stored in the wrong field, or the two charts
    // swapped, would show up here.
    EXPECT_EQ((QStringList{st().UserUCL1, st().UserCL1, st().UserLCL1, st().UserUCL2, st().UserCL2, st().UserLCL2}),
              (QStringList{"12", "10.0", "8", "4", "2", "0"}));
}

TEST_F(LimitDialogs, ForAnalysisIgnoresTheDisabledBoxesAndKeepsTheirTexts)
{
    st().UserUCL1 = QStringLiteral("kept");
    runner.expect(ControlTwoLimit::FormName, [](QDialog* d) {
        auto* c = as<ControlTwoLimit>(d);
        c->ControlOpt->click();
        // This text would be refused if the box were read. Going back to the estimated limits must
        // take it out of the check without erasing it.
        c->CL2txt->setText(QStringLiteral("abc"));
        c->AnalysisOpt->click();
        EXPECT_FALSE(c->CL2txt->isEnabled());
        EXPECT_FALSE(c->UCL1txt->isEnabled());
        EXPECT_EQ(c->CL2txt->text(), QStringLiteral("abc"));
        c->Okay->click();
    });
    openTool("mnuX-Rs");
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(called, QStringList{"XRsView"});
    // Code that reads the typed limits has to look at this flag first, because the limit texts may
    // still be those of an earlier run.
    EXPECT_FALSE(st().UserLimits);
    EXPECT_EQ(st().UserUCL1, QStringLiteral("kept"));  // stale, not overwritten
}

TEST_F(LimitDialogs, CancelAndCloseBoxStoreNothingCallNothingLogNothing)
{
    // An accepted OK with typed limits would also leave the flag true, so the flag alone proves
    // little. The text does: "9" would have become "5".
    st().UserLimits = true;
    st().UserUCL2 = QStringLiteral("9");
    const std::function<void(QDialog*)> endings[] = {
        [](QDialog* d) { d->findChild<QPushButton*>(QStringLiteral("Cancel"))->click(); },
        [](QDialog* d) { d->close(); },
    };
    for (const auto& end : endings) {
        runner.expect(ControlTwoLimit::FormName, [end](QDialog* d) {
            as<ControlTwoLimit>(d)->ControlOpt->click();
            as<ControlTwoLimit>(d)->UCL2txt->setText(QStringLiteral("5"));
            end(d);
        });
        click("mnuBarX-R");
        // The form must be gone after either ending, so that the next opening does not meet the
        // one left behind.
        EXPECT_EQ(main->sharedForm(ControlTwoLimit::FormName), nullptr);
    }
    EXPECT_TRUE(called.isEmpty());
    EXPECT_TRUE(st().UserLimits);
    EXPECT_EQ(st().UserUCL2, QStringLiteral("9"));
    EXPECT_TRUE(newLogLines().isEmpty());
}

TEST_F(LimitDialogs, EveryOpeningShowsTheDesignTexts)
{
    runner.expect(ControlLimit::FormName, [](QDialog* d) {
        auto* c = as<ControlLimit>(d);
        c->ControlOpt->click();
        c->UCLtxt->setText(QStringLiteral("7"));
        c->CLtxt->setText(QStringLiteral("5"));
        c->LCLtxt->setText(QStringLiteral("1"));
        c->Okay->click();
    });
    // Two handlers are queued for the same form and used in order, one for each opening. The first
    // stores 7, 5 and 1, and the second must still find the design texts 1, 0.5 and 0 with the
    // estimated option chosen.
    runner.expect(ControlLimit::FormName, [](QDialog* d) {
        auto* c = as<ControlLimit>(d);
        EXPECT_TRUE(c->AnalysisOpt->isChecked());
        EXPECT_EQ(c->Frame1->title(), QStringLiteral("Control Use"));
        EXPECT_EQ((QStringList{c->UCLtxt->text(), c->CLtxt->text(), c->LCLtxt->text()}),
                  (QStringList{"1", "0.5", "0"}));
        EXPECT_EQ(c->Label2->text(), QStringLiteral("Center Line(CL) :"));
        EXPECT_FALSE(c->UCLtxt->isEnabled());
        c->Cancel->click();
    });
    openTool("mnuPn");
    openTool("mnuPn");
    // The cancelled second opening leaves the limits of the first in the state, although the
    // dialog itself had gone back to its design texts.
    EXPECT_EQ(st().UserUCL1, QStringLiteral("7"));
}
