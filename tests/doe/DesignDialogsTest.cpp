// The design dialogs: defaults, the replicate check, the spin button and what OK and Cancel hand over.
#include "DoeFixture.h"

#include "platform/ui/SpinButton.h"

using doe::testing::DoeFixture;

// Menu clicks open the three design dialogs, and the tests read or change their widgets while they
// are open. A handler is registered with runner.expect under the dialog's name before the click
// that opens it. The handler works on the dialog and ends by closing it, so the code after the
// click can check what is left in the main window, the log and the prompter. The tests cover the
// starting values, the texts the replicate box accepts, and the values that OK passes on to the
// new sheet.
class DesignDialogs : public DoeFixture { };

TEST_F(DesignDialogs, DefaultsOfTheThreeDialogs)
{
    // Set in the last of the three handlers, so a dialog that never opened cannot let the test
    // pass with its expectations unrun.
    bool checked = false;
    runner.expect(QStringLiteral("DOEOneFactor"), [&](QDialog* d) {
        auto* f = static_cast<doe::DOEOneFactor*>(d);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("DOE Design"));
        EXPECT_EQ(f->ALevel->count(), 100);
        EXPECT_EQ(f->ALevel->currentItem()->text(), QStringLiteral("1"));
        EXPECT_EQ(f->TotalRepeat->text(), QStringLiteral("1"));
        f->Cancel->click();
    });
    runner.expect(QStringLiteral("DOETwoFactor"), [&](QDialog* d) {
        auto* f = static_cast<doe::DOETwoFactor*>(d);
        // Items count from 0, so item 99 is the hundredth level.
        EXPECT_EQ(f->BLevel->item(99)->text(), QStringLiteral("100"));
        EXPECT_EQ(f->BLevel->currentItem()->text(), QStringLiteral("1"));
        EXPECT_EQ(f->BLabel->text(), QStringLiteral("Factor B :"));
        // A two-way design needs two replicates: with one no error variation is left to test against.
        EXPECT_EQ(f->TotalRepeat->text(), QStringLiteral("2"));
        // The spin button has to start at the same number as the box, since a step writes its own
        // value there.
        EXPECT_EQ(f->UpDown->value(), 2);
        EXPECT_EQ(f->UpDown->minimum(), 2);
        f->Cancel->click();
    });
    runner.expect(QStringLiteral("DOESelection"), [&](QDialog* d) {
        auto* f = static_cast<doe::DOESelection*>(d);
        EXPECT_EQ(f->windowTitle(), QStringLiteral("Factorial Design"));
        EXPECT_EQ(f->FactorList->count(), 4);
        EXPECT_EQ(f->FactorList->currentItem()->text(), QStringLiteral("2"));
        EXPECT_EQ(f->Repeat->text(), QStringLiteral("2"));
        EXPECT_EQ(f->UpDown->value(), 2);
        checked = true;
        f->Calcle->click();
    });
    // Counted before the first click, so that a sheet opened by any of the three dialogs would
    // show as a difference.
    const int windows = main->documentWindows().size();
    click("mnuOneDesign");
    click("mnuTwoDesign");
    click("mnuFactorDesign");
    EXPECT_TRUE(checked);
    EXPECT_TRUE(runner.unexpected.isEmpty());
    // Cancel opens no sheet and leaves nothing loaded or logged.
    EXPECT_EQ(main->documentWindows().size(), windows);
    EXPECT_EQ(main->state().CurrentDesignSheet.data(), nullptr);
    EXPECT_TRUE(newLog().isEmpty());
    EXPECT_EQ(main->sharedForm(doe::DOESelection::FormName), nullptr);
}

TEST_F(DesignDialogs, ReplicateTextsRefusedAndReset)
{
    // The accepted range is 1 to 99 for one factor and 2 to 99 for the other two dialogs. A
    // refused text puts the box back to the dialog's lower bound: "-3" in DOETwoFactor gives "2",
    // and the spin button must then read 2 as well.
    const struct {
        const char* dialog;
        QString text;
        bool refused;
        QString after;
    } cases[] = {
        { "DOEOneFactor", "", true, "1" },
        { "DOEOneFactor", "0", true, "1" },
        { "DOEOneFactor", "100", true, "1" },
        { "DOEOneFactor", "abc", true, "1" },
        { "DOEOneFactor", "2.5", true, "1" }, // a design has whole replicates
        { "DOEOneFactor", "99", false, "99" },
        { "DOETwoFactor", "7", false, "7" },
        { "DOETwoFactor", "-3", true, "2" },
        { "DOETwoFactor", "1", true, "2" },
        { "DOETwoFactor", "2", false, "2" },
        { "DOESelection", "1", true, "2" },
        { "DOESelection", "3", false, "3" },
    };
    for (const auto& c : cases) {
        // Each case expects exactly one message or none, so those of the case before must go
        // first.
        prompter.clear();
        runner.expect(QString::fromLatin1(c.dialog), [&](QDialog* d) {
            // The replicate box is called Repeat in DOESelection and TotalRepeat in the other two.
            auto* box = d->findChild<QLineEdit*>(QString::fromLatin1(c.dialog) == "DOESelection"
                    ? QStringLiteral("Repeat")
                    : QStringLiteral("TotalRepeat"));
            auto* spin = d->findChild<ui::SpinButton*>(QStringLiteral("UpDown"));
            // Setting the text is enough to run the check; no key press or OK is needed before the
            // box is read back.
            box->setText(c.text);
            EXPECT_EQ(box->text(), c.after) << c.dialog << " " << c.text.toStdString();
            EXPECT_EQ(spin->value(), c.after.toInt()) << c.dialog << " " << c.text.toStdString();
            d->close();
        });
        const QString tool = QString::fromLatin1(c.dialog) == "DOEOneFactor" ? "mnuOneDesign"
            : QString::fromLatin1(c.dialog) == "DOETwoFactor"                ? "mnuTwoDesign"
                                                                             : "mnuFactorDesign";
        click(tool.toLatin1().constData());
        if (c.refused) {
            // An assertion that ends the test, because the next lines read calls[0].
            ASSERT_EQ(prompter.calls.size(), 1u) << c.text.toStdString();
            EXPECT_EQ(prompter.calls[0].text, QStringLiteral("Please, input valid data"));
            EXPECT_EQ(prompter.calls[0].title, QStringLiteral("Confirmation Data"));
            EXPECT_EQ(prompter.calls[0].icon, ui::Icon::Information);
        } else {
            EXPECT_TRUE(prompter.calls.empty()) << c.text.toStdString();
        }
    }
    EXPECT_TRUE(runner.unexpected.isEmpty());
}

TEST_F(DesignDialogs, SpinButtonWritesTheReplicateBox)
{
    runner.expect(QStringLiteral("DOETwoFactor"), [](QDialog* d) {
        auto* f = static_cast<doe::DOETwoFactor*>(d);
        f->UpDown->stepDown(); // at its lower bound 2 already
        EXPECT_EQ(f->TotalRepeat->text(), QStringLiteral("2"));
        f->UpDown->stepUp();
        EXPECT_EQ(f->TotalRepeat->text(), QStringLiteral("3"));
        // Rows count from 0 and levels from 1, so row 1 means 2 levels of A and row 3 means 4
        // levels of B.
        f->ALevel->setCurrentRow(1);
        f->BLevel->setCurrentRow(3);
        f->Ok->click();
    });
    click("mnuTwoDesign");
    EXPECT_TRUE(prompter.calls.empty());
    const doe::DesignVariables& v = doe::designVariables(*main);
    EXPECT_EQ(v.DesignReplicates, 3);
    EXPECT_EQ(v.DesignLevelsA, 2);
    EXPECT_EQ(v.DesignLevelsB, 4);
    ASSERT_NE(newest(), nullptr);
    // The Tag lists replicates first, then the levels of A and of B.
    EXPECT_EQ(newest()->DOESheet()->tag(), QStringLiteral(" 3; 2; 4"));
    EXPECT_EQ(main->sharedForm(doe::DOETwoFactor::FormName), nullptr); // OK unloads the dialog
}
