// The calculator dialog opened from its menu tool: rows per distribution, spin buttons, results, refusals,
// plot.
#include "ChartPixels.h"
#include "CommaDecimalLocale.h"
#include "ShellFixture.h"
#include "TestSupport.h"

#include "distributions/DistributionCalculator.h"
#include "distributions/DistributionForm.h"
#include "platform/chart/ChartView.h"
#include "platform/ui/SpinButton.h"

#include <QCheckBox>
#include <QFontMetricsF>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRect>
#include <qcustomplot.h>

#include <cmath>
#include <string>
#include <vector>

using chart::ChartModel;
using distributions::DistributionForm;
namespace msg = distributions::messages;

namespace {

// The cast is unchecked, so only a dialog that was asked for under DistributionForm::FormName may
// be passed here, as open() does; with another dialog type, access through the result would be
// undefined.
DistributionForm* form(QDialog* d)
{
    return static_cast<DistributionForm*>(d);
}

// Asks the window which child holds its focus instead of calling hasFocus(), because hasFocus() is
// true only in the active window. The answer therefore does not depend on whether the test window
// was activated on the desktop.
bool focused(QWidget* w)
{
    return w->window()->focusWidget() == w;
}

// One table row: the box texts (nullptr leaves a box as it is) and the texts shown without and with "1-CDF".
struct ResultCase {
    const char* x;
    const char* b2;
    const char* b3;
    const char* b4;
    const char* cdf;
    const char* complement;
};

} // namespace

// Drives the real dialog through the main window. A test hands open() a script, which fills boxes
// by row number, presses Calculate and reads the widgets or the chart model back. The runner, the
// prompter and the main window come from ShellFixture. The scripts close the dialog as their last
// step, so that its modal loop ends and click() in open() can return.
class CalculatorDialog : public ShellFixture {
protected:
    // Opens the calculator from its menu tool and runs script inside its modal loop.
    void open(std::function<void(DistributionForm*)> script)
    {
        // Guards against an empty pass: if the dialog never appeared, none of the script's
        // expectations would run and the test would otherwise succeed. The lambda holds a
        // reference to this local, so it must have finished before open() returns.
        bool ran = false;
        runner.expect(DistributionForm::FormName, [script, &ran](QDialog* d) {
            ran = true;
            script(form(d));
        });
        click("mnuDistribution");
        EXPECT_TRUE(ran) << "the calculator was not shown";
    }

    // Sets the texts as typing would, without touching the spin buttons. A null pointer and an
    // empty string differ: nullptr keeps whatever an earlier row or the design left in the box,
    // while "" clears it.
    static void fill(DistributionForm* f, const char* x, const char* b2, const char* b3, const char* b4)
    {
        const char* texts[] = { x, b2, b3, b4 };
        // The form numbers its boxes from 1, the array from 0, hence r - 1.
        for (int r = 1; r <= 4; ++r) {
            if (texts[r - 1])
                f->box(r)->setText(QString::fromLatin1(texts[r - 1]));
        }
    }

    // Sets the check box before the click, so the result never depends on the state an earlier
    // press left. A refused press does not write ProValue, so the text returned is then that of
    // the press before; callers must also look at the prompter to tell the two apart.
    static QString press(DistributionForm* f, bool complement)
    {
        f->CheckValue->setChecked(complement);
        f->CmdOk->click();
        return f->ProValue->text();
    }

    // Runs a whole table in one opening of the dialog, with entry as the zero-based row in the
    // distribution list. The boxes carry over from case to case, so a column that is nullptr
    // throughout stays at its design text "1". Every case is pressed twice on the same input,
    // first for the CDF text and then for its complement.
    void runTable(int entry, const std::vector<ResultCase>& cases)
    {
        open([&](DistributionForm* f) {
            f->DistributionList->setCurrentRow(entry);
            for (const ResultCase& c : cases) {
                fill(f, c.x, c.b2, c.b3, c.b4);
                // Builds the label for failure messages. A std::string must not be made from a
                // null pointer, so the optional boxes are replaced by ""; x has no such guard and
                // must be given in every case.
                const std::string row = std::string(c.x) + " | " + (c.b2 ? c.b2 : "") + " | "
                    + (c.b3 ? c.b3 : "") + " | " + (c.b4 ? c.b4 : "");
                EXPECT_EQ(press(f, false), QString::fromLatin1(c.cdf)) << row;
                EXPECT_EQ(press(f, true), QString::fromLatin1(c.complement)) << row;
            }
            f->CmdCancle->click();
        });
        // Needed beside the text checks: a refused press leaves the previous result standing,
        // which could happen to equal the expected text. An empty list of prompts shows that the
        // table's inputs were accepted.
        EXPECT_EQ(prompter.texts(), QStringList());
    }

    // Series 1 of this group holds the curve in points 1 to 161, and series 2 holds the marker in
    // points 162 and 163. The reference leads into the chart's own model, so a test that keeps it
    // sees the data of later presses too.
    static const chart::ChartGroup& points(DistributionForm* f)
    {
        return f->DistributionChart->model().group(1);
    }
    // A blank chart is more than missing y values: the x values must also be back at the point
    // numbers 1, 2, 3 and so on. That tells a chart that was reset from one where only the y
    // values were removed and the old grid was left behind.
    static bool blank(DistributionForm* f)
    {
        const chart::ChartGroup& g = points(f);
        for (int p = 1; p <= distributions::ChartPoints; ++p) {
            if (g.x(1, p) != p || !chart::isHole(g.y(1, p)) || !chart::isHole(g.y(2, p)))
                return false;
        }
        return true;
    }
    // Axis 2 of the model is the y axis; axis 1 is the x axis.
    static double yMax(DistributionForm* f)
    {
        return f->DistributionChart->model().bound(2, ChartModel::Bound::Max);
    }
};

// ------------------------------------------------------------------------------------------ the dialog
// itself

TEST_F(CalculatorDialog, OpensFromItsMenuToolWithNormalAndTheDesignValues)
{
    open([this](DistributionForm* f) {
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Probability Calculator"));
        EXPECT_TRUE(f->isModal());
        QStringList entries;
        for (int i = 0; i < f->DistributionList->count(); ++i)
            entries << f->DistributionList->item(i)->text();
        // This order fixes the row numbers that the other tests pass to setCurrentRow, from 0 for
        // Normal to 6 for hypergeometric. The leading blanks of " t" and " F" are part of the
        // texts compared.
        EXPECT_EQ(entries,
            QStringList({ "Normal", " t", "Chi-square", " F", "Binomial", "Poisson", "hypergeometric" }));
        EXPECT_EQ(f->DistributionList->currentRow(), 0);
        EXPECT_EQ(f->Label1->text(), QStringLiteral("Distributions(D)"));
        EXPECT_EQ(f->Frame1->title(), QStringLiteral("Input"));
        EXPECT_EQ(f->Frame2->title(), QStringLiteral("Output"));
        EXPECT_EQ(f->Label2->text(), QStringLiteral("Probability :"));
        EXPECT_EQ(f->Label3->text(), QStringLiteral("PDF"));
        EXPECT_EQ(f->CheckValue->text(), QStringLiteral("1-CDF"));
        EXPECT_EQ(f->CmdOk->text(), QStringLiteral("Calculate"));
        EXPECT_EQ(f->CmdCancle->text(), QStringLiteral("Close"));
        const char* captions[] = { "X :", "Mean :", "Std. :" };
        const char* texts[] = { "0", "1", "1", "1" };
        const int values[] = { 0, 1, 1, 1 };
        for (int r = 1; r <= 4; ++r) {
            EXPECT_EQ(f->box(r)->text(), QString::fromLatin1(texts[r - 1])) << r;
            EXPECT_EQ(f->spin(r)->value(), values[r - 1]) << r;
            EXPECT_EQ(f->spin(r)->maximum(), 1000000) << r;
            // Normal uses three rows, and captions has only three entries, so this test also keeps
            // r = 4 from reading past the end of the array. The text, value and maximum of the
            // hidden fourth row are still checked above.
            if (r <= 3) {
                EXPECT_EQ(f->rowLabel(r)->text(), QString::fromLatin1(captions[r - 1])) << r;
                EXPECT_TRUE(f->rowLabel(r)->isVisible() && f->box(r)->isEnabled() && f->spin(r)->isEnabled())
                    << r;
            }
        }
        // The minimums follow the meaning of the rows for Normal: X and the mean may be negative,
        // while the deviation must be positive and its button works in whole numbers, so it starts
        // at 1.
        EXPECT_EQ(f->UpDown1->minimum(), -1000000);
        EXPECT_EQ(f->UpDown2->minimum(), -1000000);
        EXPECT_EQ(f->UpDown3->minimum(), 1);
        EXPECT_EQ(f->UpDown4->minimum(), 0);
        EXPECT_FALSE(f->DisLabel4->isVisible() || f->Distxt4->isVisible() || f->UpDown4->isVisible());
        EXPECT_TRUE(blank(f));
        // The expected colour is read from the running form instead of being written as a
        // constant, because the palette depends on the style and the desktop. The chart must blend
        // into the frame around it.
        const QColor frame = f->Frame2->palette().color(QPalette::Window);
        EXPECT_EQ(f->DistributionChart->model().frame().background,
            chart::rgb(frame.red(), frame.green(), frame.blue()));
        EXPECT_EQ(main->sharedForm(DistributionForm::FormName), f);
        f->CmdCancle->click();
    });
    EXPECT_EQ(runner.shown, QStringList({ "DistributionForm" }));
    EXPECT_TRUE(runner.unexpected.isEmpty());
}

TEST_F(CalculatorDialog, RowsPerDistribution)
{
    open([](DistributionForm* f) {
        // The third box shows its state by its background: the button colour while it is disabled,
        // the normal text background while it can be edited. Both are taken from the form's
        // palette, so the check holds under any colour scheme.
        const QColor buttonFace = f->palette().color(QPalette::Button);
        const QColor window = f->palette().color(QPalette::Base);
        struct Layout {
            int entry;
            const char* second;
            const char* third;
            bool thirdShown;
            bool fourth;
        };
        // Normal comes last although it is the row selected on opening. Reached from
        // hypergeometric, it must hide the fourth row again and bring back its own captions, which
        // a check straight after opening would not show.
        const Layout layouts[] = {
            { 1, "DF :", nullptr, false, false },
            { 2, "DF :", nullptr, false, false },
            { 3, "DF1 :", "DF2 :", true, false },
            { 4, "n :", "p :", true, false },
            { 5, "Mean :", nullptr, false, false },
            { 6, "N :", "p :", true, true },
            { 0, "Mean :", "Std. :", true, false },
        };
        // Set once before the loop. The spin buttons write whole numbers, so 7.5 cannot come from
        // one of them, and its survival shows that no selection rewrote the box.
        f->Distxt3->setText(QStringLiteral("7.5"));
        for (const Layout& l : layouts) {
            f->DistributionList->setCurrentRow(l.entry);
            EXPECT_EQ(f->DisLabel1->text(), QStringLiteral("X :")) << l.entry;
            EXPECT_EQ(f->DisLabel2->text(), QString::fromLatin1(l.second)) << l.entry;
            EXPECT_TRUE(f->Distxt1->isEnabled() && f->Distxt2->isEnabled()) << l.entry;
            EXPECT_EQ(f->DisLabel3->isVisible(), l.thirdShown) << l.entry;
            // The third box stays visible for the distributions that do not use it; only its label
            // disappears and the box is disabled. The fourth row differs, as its label, box and
            // button are all hidden together.
            EXPECT_TRUE(f->Distxt3->isVisible()) << l.entry;
            EXPECT_EQ(f->Distxt3->isEnabled(), l.thirdShown) << l.entry;
            EXPECT_EQ(f->UpDown3->isEnabled(), l.thirdShown) << l.entry;
            EXPECT_EQ(f->Distxt3->palette().color(QPalette::Base), l.thirdShown ? window : buttonFace)
                << l.entry;
            if (l.third) {
                EXPECT_EQ(f->DisLabel3->text(), QString::fromLatin1(l.third)) << l.entry;
            }
            EXPECT_EQ(f->Distxt3->text(), QStringLiteral("7.5")) << l.entry; // the list never changes a text
            EXPECT_EQ(f->DisLabel4->isVisible(), l.fourth) << l.entry;
            EXPECT_EQ(f->Distxt4->isVisible(), l.fourth) << l.entry;
            EXPECT_EQ(f->UpDown4->isVisible(), l.fourth) << l.entry;
            if (l.fourth) {
                EXPECT_EQ(f->DisLabel4->text(), QStringLiteral("n :"));
            }
        }
        f->CmdCancle->click();
    });
}

// The list sets the spin buttons' minimums, and these outlast a change of distribution, so the
// order of selections in this test matters. The minimums limit the arrows only; typed text is
// judged when Calculate is pressed.
TEST_F(CalculatorDialog, SpinButtonsWriteTheirOwnValueAndKeepTheMinimumsTheListSet)
{
    open([this](DistributionForm* f) {
        // Typing does not move the spin button: from 1 its up arrow gives 2, not 3.5.
        f->Distxt3->setText(QStringLiteral("2.5"));
        EXPECT_EQ(f->UpDown3->value(), 1);
        f->UpDown3->stepUp();
        EXPECT_EQ(f->Distxt3->text(), QStringLiteral("2"));

        f->UpDown1->stepDown();
        f->UpDown1->stepDown();
        EXPECT_EQ(f->Distxt1->text(), QStringLiteral("-2"));

        // After t, the Mean spin button of Normal stops at 1; a typed negative mean still counts.
        f->DistributionList->setCurrentRow(1);
        f->DistributionList->setCurrentRow(0);
        EXPECT_EQ(f->UpDown2->minimum(), 1);
        f->UpDown2->stepDown();
        EXPECT_EQ(f->UpDown2->value(), 1);
        // X equals the mean, so the normal probability is exactly one half whatever the deviation.
        // The value -5 is far below the button's minimum of 1 and is still used as typed.
        fill(f, "-5", "-5", "1", nullptr);
        EXPECT_EQ(press(f, false), QStringLiteral("0.5"));

        // Binomial p steps in whole numbers from 0.
        f->DistributionList->setCurrentRow(4);
        EXPECT_EQ(f->UpDown3->minimum(), 0);
        // Puts the button on its minimum first, so that the step down has nowhere to go. The text
        // must stay "0", neither passing to -1 nor wrapping round to the maximum.
        f->UpDown3->setValue(0);
        f->UpDown3->stepDown();
        EXPECT_EQ(f->Distxt3->text(), QStringLiteral("0"));
        f->UpDown3->stepUp();
        EXPECT_EQ(f->Distxt3->text(), QStringLiteral("1"));
        // Binomial lowered this minimum to 0 so that p can be 0; F must raise it again, as its
        // second degrees of freedom have to be positive.
        f->DistributionList->setCurrentRow(3);
        EXPECT_EQ(f->UpDown3->minimum(), 1);
        EXPECT_TRUE(prompter.calls.empty());
        f->CmdCancle->click();
    });
}

// Leaves the first dialog with another distribution and other texts, then opens it again. Design
// values in the second opening show that a new form was built and the old one was not merely
// hidden. The two openings also cover both ways out, the Close button and the window's own close.
TEST_F(CalculatorDialog, CloseAndCloseBoxUnloadSilentlyAndTheNextOpeningStartsAfresh)
{
    open([](DistributionForm* f) {
        f->DistributionList->setCurrentRow(6);
        fill(f, "3", "20", "0.5", "5");
        f->CmdCancle->click();
    });
    EXPECT_EQ(main->sharedForm(DistributionForm::FormName), nullptr);
    open([](DistributionForm* f) {
        EXPECT_EQ(f->DistributionList->currentRow(), 0);
        EXPECT_EQ(f->Distxt1->text(), QStringLiteral("0"));
        EXPECT_EQ(f->Distxt2->text(), QStringLiteral("1"));
        // The list changes this minimum, for example to 1 when t is chosen, so the design value
        // here shows that no selection of the earlier dialog lives on.
        EXPECT_EQ(f->UpDown2->minimum(), -1000000);
        f->close();
    });
    // Lets events that closing the window left in the queue run before the main window is asked
    // whether it still holds the form.
    QApplication::processEvents();
    EXPECT_EQ(main->sharedForm(DistributionForm::FormName), nullptr);
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(runner.shown, QStringList({ "DistributionForm", "DistributionForm" }));
    EXPECT_TRUE(runner.unexpected.isEmpty());
}

// ---------------------------------------------------------------------------- results, one table per
// distribution Expected texts: mpmath 1.3 at 50 digits (normal: ncdf; t: regularized incomplete beta;
// chi-square and Poisson: regularized incomplete gamma; F: regularized incomplete beta; binomial: exact sum
// of terms; hypergeometric: real binomial coefficients), rounded half to even to 10 decimals with python's
// decimal module.

TEST_F(CalculatorDialog, NormalResults)
{
    // The rows cover blanks around a number, a scaled case (1000.0005 with mean 1000 and deviation
    // 0.001 is z = 0.5) and the rounding of small tails. At -6 the probability is about 9.87E-10,
    // which at ten decimals becomes 0.000000001 and is shown as "1E-09"; at -50 nothing is left
    // and the text is "0".
    runTable(0,
        {
            { "0", "0", "1", nullptr, "0.5", "0.5" },
            { "1.96", "0", "1", nullptr, "0.9750021049", "0.0249978951" },
            { " 1.96 ", "0", "1", nullptr, "0.9750021049", "0.0249978951" },
            { "3", "1", "2", nullptr, "0.8413447461", "0.1586552539" },
            { "-4.5", "0", "1", nullptr, "3.3977E-06", "0.9999966023" },
            { "-6", "0", "1", nullptr, "1E-09", "0.999999999" },
            { "-50", "0", "1", nullptr, "0", "1" },
            { "1000.0005", "1000", "0.001", nullptr, "0.6914624613", "0.3085375387" },
            { "0.25", "-5", "2.5", nullptr, "0.9821355794", "0.0178644206" },
        });
}

// Under a comma-decimal C library locale the boxes still read "1.96" and the results still print "3.3977E-06"
// (it printed "3,3977E-06" and read "-4.5" as -4). Rows of the tables above.
TEST_F(CalculatorDialog, NumbersReadAndPrintedWithAPointUnderACommaDecimalLocale)
{
    // Stands before the dialog is opened, so that both reading the boxes and printing the results
    // happen under the comma locale.
    CommaDecimalLocale comma;
    REQUIRE_COMMA_DECIMAL_LOCALE(comma);
    runTable(0,
        {
            { "1.96", "0", "1", nullptr, "0.9750021049", "0.0249978951" },
            { "-4.5", "0", "1", nullptr, "3.3977E-06", "0.9999966023" },
            { "1000.0005", "1000", "0.001", nullptr, "0.6914624613", "0.3085375387" },
        });
    // Here the exponent form appears in the complement: 1 - 0.9999424565 is 0.0000575435, below
    // one ten-thousandth.
    runTable(1, { { "15", "4", nullptr, nullptr, "0.9999424565", "5.75435E-05" } });
    EXPECT_EQ(distributions::probabilityText(0.000012), QStringLiteral("1.2E-05"));
}

// The t distribution is symmetric, so x = 0 gives one half for any degrees of freedom. With one
// degree of freedom the value has a closed form, 1/2 + atan(x)/pi, which gives 0.1024163823 for x
// = -3. At 1E9 degrees of freedom the result is practically the normal one for 1.5.
TEST_F(CalculatorDialog, TResults)
{
    runTable(1,
        {
            { "0", "5", nullptr, nullptr, "0.5", "0.5" },
            { "2", "5", nullptr, nullptr, "0.9490302606", "0.0509697394" },
            { "1", "2.5", nullptr, nullptr, "0.7979694864", "0.2020305136" },
            { "-3", "1", nullptr, nullptr, "0.1024163823", "0.8975836177" },
            { "15", "4", nullptr, nullptr, "0.9999424565", "5.75435E-05" },
            { "-0.7", "30.5", nullptr, nullptr, "0.2446163014", "0.7553836986" },
            { "1.5", "1000000000", nullptr, nullptr, "0.9331927986", "0.0668072014" },
        });
}

// The third box is left at its design text "1" on purpose: although it is disabled, a chi-square
// press still tests it and refuses a 0 there. With two degrees of freedom the CDF is 1 - e^(-x/2),
// so x = 2 gives 1 - 1/e = 0.6321205588. A negative x lies below the support and gives 0, not a
// refusal.
TEST_F(CalculatorDialog, ChiSquareResults)
{
    runTable(2,
        {
            { "3.84", "1", nullptr, nullptr, "0.9499564788", "0.0500435212" },
            { "2", "2", nullptr, nullptr, "0.6321205588", "0.3678794412" },
            { "79", "80.5", nullptr, nullptr, "0.4735673697", "0.5264326303" },
            { "0.5", "0.3", nullptr, nullptr, "0.8439508329", "0.1560491671" },
            { "-3", "2", nullptr, nullptr, "0", "1" },
            { "1000100000", "1000000000", nullptr, nullptr, "0.987324388", "0.012675612" },
        });
}

// With equal degrees of freedom F and 1/F have the same distribution, so x = 1 gives one half. For
// 2 and 10 the CDF is 1 - (1 + 2x/10)^-5; x = 3 gives 1 - 1.6^-5 = 0.9046325684. The other rows
// use fractional and larger degrees of freedom, and an x below the support.
TEST_F(CalculatorDialog, FResults)
{
    runTable(3,
        {
            { "1", "5", "5", nullptr, "0.5", "0.5" },
            { "3", "2", "10", nullptr, "0.9046325684", "0.0953674316" },
            { "2.5", "3.5", "7.25", nullptr, "0.8628622516", "0.1371377484" },
            { "0.2", "12", "3", nullptr, "0.0177669976", "0.9822330024" },
            { "1.05", "1000", "2000", nullptr, "0.8156984514", "0.1843015486" },
            { "-1", "3", "4", nullptr, "0", "1" },
        });
}

// The values are cumulative: for X = 3, n = 10 and p = 0.5 the sum is (1 + 10 + 45 + 120) / 1024 =
// 0.171875. In the fractional row, n = 4 and X = 1 give (1 + 4) / 16 = 0.3125. An X outside 0 to n
// is answered with 0 or 1 and not refused.
TEST_F(CalculatorDialog, BinomialResultsAllComeFromTheDistribution)
{
    runTable(4,
        {
            { "3", "10", "0.5", nullptr, "0.171875", "0.828125" },
            { "5", "20", "0.3", nullptr, "0.4163708294", "0.5836291706" },
            { "40", "100", "0.45", nullptr, "0.1830569442", "0.8169430558" },
            { "1.5", "3.5", "0.5", nullptr, "0.3125", "0.6875" }, // n 3.5 counts as 4 trials, X as 1
            { "3", "2.5", "0.5", nullptr, "1", "0" }, // X beyond n
            { "2.5", "2", "0.3", nullptr, "1", "0" },
            { "0", "4", "0", nullptr, "1", "0" }, // p 0: all mass at 0
            { "4", "4", "0", nullptr, "1", "0" },
            { "4", "4", "1", nullptr, "1", "0" }, // p 1: all mass at n, so X = n has probability 1
            { "3", "4", "1", nullptr, "0", "1" }, { "-1", "4", "0.5", nullptr, "0", "1" },
            { "-1", "4", "0", nullptr, "0", "1" },
            { "3000000000", "10", "0.5", nullptr, "1", "0" }, // beyond 32 bits: no overflow
        });
}

// Also cumulative: X = 2 with mean 3 gives e^-3 (1 + 3 + 4.5) = 0.4231900811. X = 2.7 counts as 2,
// since only whole counts carry mass. The complement 0.0009995002 is printed in plain form because
// it is not below one ten-thousandth.
TEST_F(CalculatorDialog, PoissonResults)
{
    runTable(5,
        {
            { "2", "3", nullptr, nullptr, "0.4231900811", "0.5768099189" },
            { "2.7", "3", nullptr, nullptr, "0.4231900811", "0.5768099189" },
            { "0", "0.001", nullptr, nullptr, "0.9990004998", "0.0009995002" },
            { "100", "120", nullptr, nullptr, "0.0346680347", "0.9653319653" },
            { "9999800", "10000000", nullptr, nullptr, "0.4748693391", "0.5251306609" },
            { "-1", "3", nullptr, nullptr, "0", "1" },
        });
}

// Unlike the binomial and Poisson tables, this one holds the probability of exactly X, not a
// cumulative sum. With N = 10, p = 0.5 and n = 3 there are 5 successes and 5 failures, so X = 1
// gives 5 x 10 / 120 = 0.4166666667. The second column is still one minus that value.
TEST_F(CalculatorDialog, HypergeometricResults)
{
    runTable(6,
        {
            { "1", "10", "0.5", "3", "0.4166666667", "0.5833333333" },
            { "0", "10", "0.5", "3", "0.0833333333", "0.9166666667" },
            { "2", "20", "0.5", "5", "0.3482972136", "0.6517027864" },
            { "1", "10", "0.25", "3", "0.5078125", "0.4921875" },
            { "1.5", "20", "0.5", "5", "0.3482972136", "0.6517027864" }, // X rounds half to even: 2
            { "2.5", "20", "0.5", "5", "0.3482972136", "0.6517027864" },
            { "3.5", "20", "0.5", "5", "0.1354489164", "0.8645510836" },
            { "3", "12.5", "0.4", "9.6", "0.3618252793", "0.6381747207" }, // n counts as 9
            { "3", "10", "0.5", "3abc", "0.0833333333", "0.9166666667" }, // n read by its leading number
            { "5e8", "1e10", "0.5", "1e9", "2.65962E-05", "0.9999734038" },
            { "0", "10", "0", "3", "1", "0" },
            { "3", "10", "1", "3", "1", "0" },
            // Outside the support: 0.
            { "6", "10", "0.5", "8", "0", "1" },
            { "1", "10", "0.5", "8", "0", "1" },
            { "1", "10", "0", "3", "0", "1" },
            { "2", "10", "1", "3", "0", "1" },
            { "4", "10", "0.5", "3", "0", "1" },
            { "-1", "10", "0.5", "3", "0", "1" },
            { "4", "10", "0.25", "5", "0", "1" },
            { "3000000000", "10", "0.5", "3", "0", "1" },
        });
}

// ------------------------------------------------------------------------------------------------- refusals

TEST_F(CalculatorDialog, Refusals)
{
    struct Case {
        int entry;
        const char* boxes[4];
        QString message;
        // The box texts expected once the refusal is over. Depending on the message, the form puts
        // "1" into the offending box, resets a neighbour along with it, or leaves the texts alone.
        // The binomial p of 1.5, for instance, also turns n from 5 into 1.
        const char* after[4];
        int focus;
    };
    const QString sd = msg::NormalSd, df = msg::DegreesOfFreedom, invalid = msg::InvalidData,
                  range = msg::OutOfRange;
    // Three outcomes are told apart. A parameter that is not positive or has no readable number
    // gets its own message and is reset. A leading number with trailing letters, such as "2abc",
    // passes that test but then fails as invalid data: the text stays and the focus goes to box 1.
    // A value that is too large also stays, with the focus on it. The first failure ends the
    // press, so F with two zeros repairs only the first.
    const Case cases[] = {
        { 0, { "0", "0", "0", "1" }, sd, { "0", "0", "1", "1" }, 3 },
        { 0, { "0", "0", "-1", "1" }, sd, { "0", "0", "1", "1" }, 3 },
        { 0, { "0", "0", "", "1" }, sd, { "0", "0", "1", "1" }, 3 },
        { 0, { "0", "0", "abc", "1" }, sd, { "0", "0", "1", "1" }, 3 },
        { 0, { "0", "0", "1E400", "1" }, sd, { "0", "0", "1", "1" }, 3 },
        { 0, { "0", "0", "2abc", "1" }, invalid, { "0", "0", "2abc", "1" }, 1 },
        { 0, { "abc", "0", "1", "1" }, invalid, { "abc", "0", "1", "1" }, 1 },
        { 0, { "0", "1e11", "1", "1" }, range, { "0", "1e11", "1", "1" }, 2 },
        { 0, { "0", "0", "2e10", "1" }, range, { "0", "0", "2e10", "1" }, 3 },
        { 1, { "0", "0", "1", "1" }, df, { "0", "1", "1", "1" }, 2 },
        { 1, { "0", "-2", "1", "1" }, df, { "0", "1", "1", "1" }, 2 },
        { 1, { "0", "", "1", "1" }, df, { "0", "1", "1", "1" }, 2 },
        { 1, { "0", "x", "1", "1" }, df, { "0", "1", "1", "1" }, 2 },
        { 1, { "0", "5abc", "1", "1" }, invalid, { "0", "5abc", "1", "1" }, 1 },
        { 1, { "1e11", "5", "1", "1" }, range, { "1e11", "5", "1", "1" }, 1 },
        { 2, { "1", "0", "1", "1" }, df, { "1", "1", "1", "1" }, 2 },
        { 2, { "1", "5", "0", "1" }, df, { "1", "1", "1", "1" }, 2 },
        { 2, { "1", "5", "", "1" }, df, { "1", "1", "1", "1" }, 2 },
        { 2, { "1", "5", "2x", "1" }, invalid, { "1", "5", "2x", "1" }, 1 },
        { 2, { "1", "1e11", "1", "1" }, range, { "1", "1e11", "1", "1" }, 2 },
        { 3, { "1", "0", "0", "1" }, df, { "1", "1", "0", "1" }, 2 },
        { 3, { "1", "3", "0", "1" }, df, { "1", "3", "1", "1" }, 3 },
        { 3, { "1", "3", "7x", "1" }, invalid, { "1", "3", "7x", "1" }, 1 },
        { 3, { "1", "3", "2e10", "1" }, range, { "1", "3", "2e10", "1" }, 3 },
        { 4, { "1", "0", "0.5", "1" }, msg::BinomialN, { "1", "1", "1", "1" }, 2 },
        { 4, { "1", "", "0.5", "1" }, msg::BinomialN, { "1", "1", "1", "1" }, 2 },
        { 4, { "1", "abc", "0.5", "1" }, msg::BinomialN, { "1", "1", "1", "1" }, 2 },
        { 4, { "1", "5", "1.5", "1" }, msg::BinomialP, { "1", "1", "1", "1" }, 2 },
        { 4, { "1", "5", "-0.1", "1" }, msg::BinomialP, { "1", "1", "1", "1" }, 2 },
        { 4, { "abc", "5", "0.5", "1" }, invalid, { "abc", "5", "0.5", "1" }, 1 },
        { 4, { "1", "5", "abc", "1" }, invalid, { "1", "5", "abc", "1" }, 1 },
        { 4, { "1", "2e10", "0.5", "1" }, range, { "1", "2e10", "0.5", "1" }, 2 },
        { 4, { "-2e10", "5", "0.5", "1" }, range, { "-2e10", "5", "0.5", "1" }, 1 },
        { 5, { "1", "-3", "1", "1" }, msg::PoissonMean, { "1", "1", "1", "1" }, 2 },
        { 5, { "1", "3", "abc", "1" }, invalid, { "1", "3", "abc", "1" }, 1 }, // the disabled third box
        { 5, { "1", "1e11", "1", "1" }, range, { "1", "1e11", "1", "1" }, 2 },
        { 6, { "1", "0", "0.5", "3" }, msg::HyperN, { "1", "1", "1", "3" }, 2 },
        { 6, { "1", "10", "0.5", "0" }, msg::HyperSample, { "1", "10", "0.5", "1" }, 4 },
        { 6, { "1", "10", "0.5", "12" }, msg::HyperSampleAboveN, { "1", "10", "0.5", "1" }, 4 },
        { 6, { "1", "10", "2", "3" }, msg::HyperP, { "1", "1", "1", "3" }, 3 },
        { 6, { "abc", "10", "0.5", "3" }, invalid, { "abc", "10", "0.5", "3" }, 1 },
        { 6, { "1", "2e10", "0.5", "3" }, range, { "1", "2e10", "0.5", "3" }, 2 },
    };
    open([&](DistributionForm* f) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.entry << ": " << c.boxes[0] << " | " << c.boxes[1] << " | "
                                            << c.boxes[2] << " | " << c.boxes[3]);
            f->DistributionList->setCurrentRow(c.entry);
            // All four boxes are set in every case, so resets made by the refusal before cannot
            // leak into this one.
            fill(f, c.boxes[0], c.boxes[1], c.boxes[2], c.boxes[3]);
            // A text the calculator cannot produce. Finding it again after the click shows that a
            // refused press leaves the result box unwritten.
            f->ProValue->setText(QStringLiteral("kept"));
            prompter.clear();
            f->CmdOk->click();
            // An ASSERT, because calls[0] is read next and would be out of range if the press had
            // been accepted. The prompter is cleared just before the click, so the count covers
            // this press alone and also catches a second message.
            ASSERT_EQ(prompter.calls.size(), 1u);
            EXPECT_EQ(prompter.calls[0].text, c.message);
            EXPECT_EQ(prompter.calls[0].title, QStringLiteral("Confirmation"));
            EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Exclamation);
            EXPECT_EQ(prompter.calls[0].buttons, ui::Buttons::Ok);
            for (int r = 1; r <= 4; ++r)
                EXPECT_EQ(f->box(r)->text(), QString::fromLatin1(c.after[r - 1])) << "box " << r;
            EXPECT_TRUE(focused(f->box(c.focus))) << "focus on box " << c.focus;
            EXPECT_EQ(f->ProValue->text(), QStringLiteral("kept"));
        }
        f->CmdCancle->click();
    });
}

// Chi-square refuses a 0 in the disabled third box and Poisson refuses "abc" there, but t must
// ignore that box altogether. X = 0 gives one half, and the box must keep even an unusable text.
TEST_F(CalculatorDialog, TDoesNotTestTheDisabledThirdBox)
{
    open([this](DistributionForm* f) {
        f->DistributionList->setCurrentRow(1);
        for (const char* third : { "0", "", "abc" }) {
            fill(f, "0", "5", third, nullptr);
            EXPECT_EQ(press(f, false), QStringLiteral("0.5")) << third;
            EXPECT_EQ(f->Distxt3->text(), QString::fromLatin1(third));
        }
        EXPECT_TRUE(prompter.calls.empty());
        f->CmdCancle->click();
    });
}

// ------------------------------------------------------------------------------------------------------ the
// plot

TEST_F(CalculatorDialog, RefusedContinuousPressLeavesThePlotAndDiscretePressBlanksIt)
{
    open([](DistributionForm* f) {
        fill(f, "0.5", "0", "1", nullptr);
        f->CmdOk->click();
        // The saved form of the model is compared instead of a few points, so a change to the axes
        // or other saved settings by the refused press would be noticed as well as a change to the
        // curve.
        const QByteArray drawn = f->DistributionChart->model().save();
        f->Distxt3->setText(QStringLiteral("0"));
        f->CmdOk->click();
        EXPECT_EQ(f->DistributionChart->model().save(), drawn);

        f->DistributionList->setCurrentRow(4);
        fill(f, "1", "0", "0.5", nullptr); // refused, yet blank
        f->CmdOk->click();
        EXPECT_TRUE(blank(f));
        // Draws a curve again, so that the blank chart checked after the Poisson press is the work
        // of that press and not a leftover of the binomial one.
        f->DistributionList->setCurrentRow(0);
        fill(f, "0.5", "0", "1", nullptr);
        f->CmdOk->click();
        EXPECT_FALSE(blank(f));
        f->DistributionList->setCurrentRow(5);
        fill(f, "1", "2", nullptr, nullptr);
        f->CmdOk->click();
        EXPECT_TRUE(blank(f));
        EXPECT_EQ(f->ProValue->text(), QStringLiteral("0.4060058497")); // 3 e^-2
        f->CmdCancle->click();
    });
}

TEST_F(CalculatorDialog, CurvesAndTheMarkerInTheChart)
{
    open([](DistributionForm* f) {
        // Normal on the design axis 0 .. 0.4.
        fill(f, "1.5", "0", "1", nullptr);
        f->CmdOk->click();
        const chart::ChartGroup& g = points(f);
        EXPECT_EQ(g.x(1, 1), -4);
        EXPECT_DOUBLE_EQ(g.y(1, 81), 0.95 * 0.4 * 0.39894228 / 0.4);
        // The marker is two points at the same x, one at 0 and one at the axis top, which makes a
        // vertical line at X.
        EXPECT_EQ(g.x(1, 162), 1.5);
        EXPECT_EQ(g.x(1, 163), 1.5);
        EXPECT_EQ(g.y(2, 162), 0);
        EXPECT_EQ(g.y(2, 163), 0.4);
        // Both series share one set of x values. Each has holes where the other is drawn, so the
        // curve is not joined to the marker and the marker has no points along the curve.
        EXPECT_TRUE(chart::isHole(g.y(1, 162)) && chart::isHole(g.y(2, 1)));

        // t with 1 degree of freedom, pressed three times: the axis top stays at 1.001/pi (mpmath).
        f->DistributionList->setCurrentRow(1);
        fill(f, "15", "1", nullptr, nullptr);
        for (int i = 0; i < 3; ++i) {
            f->CmdOk->click();
            EXPECT_NEAR(yMax(f), 0.31862819606997446, 1e-15) << i;
        }
        EXPECT_EQ(g.x(1, 1), -10);
        EXPECT_EQ(g.x(1, 161), 10);
        EXPECT_EQ(g.x(1, 162), 15); // the marker beyond the curve's end, yet inside the x axis
        EXPECT_GT(f->DistributionChart->model().bound(1, ChartModel::Bound::Max), 15);
        EXPECT_LT(f->DistributionChart->model().bound(1, ChartModel::Bound::Min), -10);
        EXPECT_NEAR(g.y(2, 163), 0.31862819606997446, 1e-15);

        // Normal again scales its peak to the top the t press left.
        f->DistributionList->setCurrentRow(0);
        fill(f, "0", "0", "1", nullptr);
        f->CmdOk->click();
        EXPECT_NEAR(g.y(1, 81), 0.95 * 0.31862819606997446 * 0.39894228 / 0.4, 1e-15);

        // F: t's density at 0.05 and 4.025 with (3, 8) degrees of freedom from mpmath.
        f->DistributionList->setCurrentRow(3);
        fill(f, "2", "3", "8", nullptr);
        f->CmdOk->click();
        EXPECT_EQ(g.x(1, 1), 0);
        EXPECT_EQ(g.y(1, 1), 0);
        EXPECT_NEAR(g.y(1, 2), 0.45637364825873426, 1e-13);
        EXPECT_NEAR(yMax(f), 0.69162694186447253, 1e-13);
        EXPECT_EQ(f->DistributionChart->model().bound(2, ChartModel::Bound::Min), 0);
        f->CmdCancle->click();
    });
}

// A curve narrower than any span the plot can scale (below about 1E-280) is drawn at a scale of its own,
// its axis labelled with the values drawn: a normal curve with a standard deviation of 1E-300 spans
// -4E-300 .. 4E-300 and is labelled so, not +-4E-271; densities of 1E-299 (F with 1E-300 and 10 degrees of
// freedom, from mpmath) are labelled up to 1E-299. A curve lost against its mean (1000 and 1E-300) is a line
// at the mean on the plot's own numbers. The probabilities are the library's: Phi(0) and Phi(-0.1).
TEST_F(CalculatorDialog, ACurveTooNarrowForThePlotIsDrawnAtAScaleOfItsOwnLabelledWithItsValues)
{
    const QStringList normalX { "-4E-300", "-2E-300", "0", "2E-300", "4E-300" };
    const struct {
        int entry;
        const char* x;
        const char* b2;
        const char* b3;
        const char* shown; // nullptr: not checked here
        QStringList xLabels; // empty: the plot numbers the axis
        QStringList yLabels;
    } cases[] = {
        { 0, "0", "0", "1E-300", "0.5", normalX, {} },
        { 0, "-1E-301", "0", "1E-300", "0.4601721627", normalX, {} },
        { 0, "1000", "1000", "1E-300", "0.5", {}, {} },
        { 2, "1E-300", "1E-300", "1", nullptr, { "0", "5E-301", "1E-300", "1.5E-300", "2E-300" }, {} },
        { 3, "1", "1E-300", "10", nullptr, {}, { "0", "2E-300", "4E-300", "6E-300", "8E-300" } },
    };
    // Gives an empty list for an axis that the plot numbers itself. Comparing with an empty
    // expectation therefore also checks that labels set by an earlier case are no longer in use.
    const auto texts = [](const chart::Axis& a) {
        QStringList out;
        if (a.annotationMethod == chart::Annotation::ValueLabels)
            for (const chart::ValueLabel& l : a.valueLabels)
                out << l.text;
        return out;
    };
    open([&](DistributionForm* f) {
        // A fixed size keeps the pixel distances used below alike from run to run.
        f->resize(800, 600);
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.x) + " | " + c.b2 + " | " + c.b3);
            f->DistributionList->setCurrentRow(c.entry);
            fill(f, c.x, c.b2, c.b3, nullptr);
            const QString shown = press(f, false);
            if (c.shown) {
                EXPECT_EQ(shown, QString::fromLatin1(c.shown));
            }
            const chart::ChartModel& m = f->DistributionChart->model();
            EXPECT_EQ(texts(m.axis(1)), c.xLabels);
            EXPECT_EQ(texts(m.axis(2)), c.yLabels);
            chart::ChartView& view = *f->DistributionChart;
            const QImage image = chartpixels::picture(view);
            // With this environment variable set to a directory, the pictures are also written
            // there for viewing. The checks do not depend on it.
            const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
            if (!dir.isEmpty())
                image.save(
                    dir + QStringLiteral("/narrow_%1_%2.png").arg(c.entry).arg(QString::fromLatin1(c.x)));
            // The plot takes the axes as set: no range it cannot draw is swapped for another.
            const auto* plot = static_cast<const QCustomPlot*>(view.plotWidget());
            // QCustomPlot ignores a range that is too small for it and keeps the one it had, so a
            // difference from the model's bounds would mean that the axes shown belong to
            // something else.
            EXPECT_EQ(plot->xAxis->range().lower, m.bound(1, ChartModel::Bound::Min));
            EXPECT_EQ(plot->xAxis->range().upper, m.bound(1, ChartModel::Bound::Max));
            EXPECT_EQ(plot->yAxis->range().upper, m.bound(2, ChartModel::Bound::Max));
            if (c.entry != 0)
                continue;
            const QRectF area = view.plotAreaRect();
            // A white or light grey background fails on its high green value, and black axes and
            // text fail on their low blue value, which leaves the curve's strong blue.
            const auto blueInk = [](QColor p) { return p.blue() >= 128 && p.green() < 100; };
            const auto blueNear = [&](QPointF at) {
                return testing_support::countPixels(
                    image, blueInk, QRect(int(at.x()) - 3, int(at.y()) - 3, 7, 7));
            };
            // The peak at 0.95 x 0.39894228 / 0.4 of the axis top 0.4, over the mean as drawn.
            const double mean = QString::fromLatin1(c.b2).toDouble();
            // On a scale of its own the chart's x is counted in that unit, and these curves have
            // mean 0. Where the plot uses its own numbers, the mean stands at its true value, here
            // 1000.
            const double drawnMean = c.xLabels.isEmpty() ? mean : 0;
            const QPointF peak = view.pixelOfValue(drawnMean, 0.95 * 0.39894228);
            EXPECT_GT(peak.x(), area.left() + area.width() / 4);
            EXPECT_LT(peak.x(), area.right() - area.width() / 4);
            EXPECT_GT(blueNear(peak), 0);
            if (!c.xLabels.isEmpty()) {
                // The whole bell: at z = 2, where the axis reads 2E-300, the curve stands at the table's
                // 0.053990967 scaled alike, and halfway up the peak's column there is no ink of it.
                EXPECT_GT(blueNear(view.pixelOfValue(2, 0.95 * 0.053990967)), 0);
                EXPECT_GT(blueNear(view.pixelOfValue(-2, 0.95 * 0.053990967)), 0);
                // This check separates a bell from a spike, which would fill the column. In the
                // first case the marker stands in this same column at x = 0, so the count of 0
                // also relies on blueInk rejecting the marker's colour.
                EXPECT_EQ(blueNear(view.pixelOfValue(0, 0.95 * 0.39894228 / 2)), 0);
            } else {
                // A line: the column holds the curve's blue from the axis up to its peak, and none above.
                std::vector<int> blueRows;
                // The rows are scanned from the top down, so front() is the highest row with ink
                // and must lie within 3 pixels of the computed peak. The line may miss a tenth of
                // its rows, which leaves room for parts covered by other drawing.
                for (int y = int(area.top()); y <= int(area.bottom()); ++y)
                    if (testing_support::countPixels(image, blueInk, QRect(int(peak.x()) - 3, y, 7, 1)) > 0)
                        blueRows.push_back(y);
                ASSERT_FALSE(blueRows.empty());
                EXPECT_NEAR(blueRows.front(), peak.y(), 3);
                EXPECT_GE(int(blueRows.size()), int(0.9 * (area.bottom() - peak.y())));
            }
        }
        f->CmdCancle->click();
    });
}

// Every press sets each axis it draws on from what it draws, and none stands on the one a press before it
// left: chi-square with 1E9 degrees of freedom after t draws its peak under an axis of its own (1.001 times
// the peak density from mpmath, 8.9206205881977e-06, where the t's 1.001 / pi stood); a curve at a scale of
// its own and then plain numbers again; densities that cannot be drawn blank the chart back to its design
// and say why; a discrete press gives the x axis back to the design as well.
TEST_F(CalculatorDialog, EveryPressSetsTheAxesItDrawsOn)
{
    // One dialog serves the whole sequence, because each step is judged by what the step before
    // left in the chart. The order of the presses is therefore part of the test.
    open([this](DistributionForm* f) {
        f->resize(800, 600);
        const chart::ChartModel& m = f->DistributionChart->model();
        const auto shot = [f](const char* name) {
            const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
            if (!dir.isEmpty())
                chartpixels::picture(*f->DistributionChart)
                    .save(dir + QStringLiteral("/%1.png").arg(QLatin1String(name)));
        };
        f->DistributionList->setCurrentRow(1);
        fill(f, "0", "1", nullptr, nullptr);
        f->CmdOk->click();
        EXPECT_NEAR(yMax(f), 0.31862819606997446, 1e-15);

        f->DistributionList->setCurrentRow(2);
        fill(f, "1E9", "1E9", nullptr, nullptr);
        EXPECT_EQ(press(f, false), QStringLiteral("0.5000059471"));
        shot("chisquare_1e9");
        EXPECT_NEAR(yMax(f), 1.001 * 8.9206205881977061e-06, 1e-14);
        EXPECT_EQ(m.axis(2).annotationMethod, chart::Annotation::Values);
        EXPECT_EQ(m.axis(1).annotationMethod, chart::Annotation::Values);
        const double sd = std::sqrt(2e9);
        // The curve reaches 4 standard deviations to either side of the peak at DF - 2. The
        // further 0.16 is a margin of 2 percent of the whole span of 8 deviations.
        EXPECT_NEAR(m.bound(1, ChartModel::Bound::Min), 999999998 - 4.16 * sd, 1);
        EXPECT_NEAR(m.bound(1, ChartModel::Bound::Max), 999999998 + 4.16 * sd, 1);
        // The peak is drawn: the curve's blue at the mode, a thousandth below the axis top.
        chart::ChartView& view = *f->DistributionChart;
        const QImage image = chartpixels::picture(view);
        const QPointF peak = view.pixelOfValue(999999998, yMax(f) / 1.001);
        const auto blueInk = [](QColor p) { return p.blue() >= 128 && p.green() < 100; };
        EXPECT_GT(
            testing_support::countPixels(image, blueInk, QRect(int(peak.x()) - 3, int(peak.y()) - 3, 7, 7)),
            0);
        EXPECT_TRUE(m.footer().text.isEmpty());
        // Its nine- and ten-digit numbers stand apart along the axis, each clear of the next.
        const auto* plot = static_cast<const QCustomPlot*>(view.plotWidget());
        const QFontMetricsF metrics(plot->xAxis->tickLabelFont());
        const QVector<double> ticks = plot->xAxis->tickVector();
        const QVector<QString> numbers = plot->xAxis->tickVectorLabels();
        ASSERT_GE(ticks.size(), 2);
        for (qsizetype i = 1; i < ticks.size(); ++i) {
            // Labels are centred under their ticks, so two neighbours stay clear when the ticks
            // are at least half of both widths apart, plus a gap of 4 pixels.
            const double apart
                = plot->xAxis->coordToPixel(ticks[i]) - plot->xAxis->coordToPixel(ticks[i - 1]);
            const double needed
                = (metrics.horizontalAdvance(numbers[i]) + metrics.horizontalAdvance(numbers[i - 1])) / 2 + 4;
            EXPECT_GE(apart, needed) << numbers[i - 1].toStdString() << " " << numbers[i].toStdString();
        }

        f->DistributionList->setCurrentRow(3);
        fill(f, "1", "1E-300", "10", nullptr);
        f->CmdOk->click();
        EXPECT_EQ(m.axis(2).annotationMethod, chart::Annotation::ValueLabels);
        EXPECT_NEAR(yMax(f), 1.001, 1e-12); // 1.001E-299 at a unit of 1E-299

        f->DistributionList->setCurrentRow(3);
        // 4.9E-324 is the smallest positive double. It is above 0 and so is not refused as degrees
        // of freedom, yet it leaves no density to draw. It follows a press with value labels, so
        // the return to plain numbers on the y axis is tested as well.
        fill(f, "1", "4.9E-324", "10", nullptr);
        f->CmdOk->click();
        shot("f_no_density");
        EXPECT_EQ(m.footer().text, msg::NoDensity);
        EXPECT_TRUE(blank(f));
        EXPECT_EQ(yMax(f), 0.4);
        EXPECT_EQ(m.axis(2).annotationMethod, chart::Annotation::Values);
        EXPECT_TRUE(m.isDefault(1, ChartModel::Bound::Min) && m.isDefault(1, ChartModel::Bound::Max));

        // A drawable curve must remove the note and set the x axis again, so that nothing of the
        // blanked chart remains. It also gives the Poisson press below a set axis to return to the
        // design.
        f->DistributionList->setCurrentRow(1);
        fill(f, "0", "1", nullptr, nullptr);
        f->CmdOk->click();
        EXPECT_TRUE(m.footer().text.isEmpty());
        EXPECT_NEAR(yMax(f), 0.31862819606997446, 1e-15);
        EXPECT_FALSE(m.isDefault(1, ChartModel::Bound::Min));

        f->DistributionList->setCurrentRow(5);
        fill(f, "1", "2", nullptr, nullptr);
        f->CmdOk->click();
        EXPECT_TRUE(blank(f));
        EXPECT_TRUE(m.isDefault(1, ChartModel::Bound::Min) && m.isDefault(1, ChartModel::Bound::Max));
        f->CmdCancle->click();
    });
    // No press of the sequence was refused: a curve that cannot be drawn is reported in the
    // chart's footer and not in a message box.
    EXPECT_TRUE(prompter.calls.empty());
}
