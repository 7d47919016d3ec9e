// The design dialogs: their controls, the replicate check and the hand-over to the sheet generator.
#include "doe/DesignDialogs.h"

#include "analysis/DialogControls.h"
#include "doe/DesignProcedures.h"
#include "platform/basic/NumberRules.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/SpinButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace doe {

namespace {
// Builds the dialogs that ask for the size of a one-factor, two-factor or factorial design and
// start the making of its sheet. The shared base creates the replicate box and its spin button,
// keeps the two in step and checks the box on each change of its text, so the OK handlers read it
// without a further check. Each derived constructor supplies its lowest replicate count, lays out
// its own controls and wires its buttons. OK copies the main window's current design variables,
// overwrites the fields its dialog asks for and passes the copy to acceptDesign, which stores it,
// generates the design and closes the form.
constexpr int MaxReplicates = 99;

// Gives 0 when the list has no current item; numberList selects the first entry, so a dialog
// starts with a valid number.
double selectedNumber(const QListWidget* list)
{
    const QListWidgetItem* item = list->currentItem();
    return item ? basic::numericValue(item->text()) : 0;
}
} // namespace

DesignDialog::DesignDialog(shell::OrvexMainMDI* main, const QString& formName, const QString& caption,
    int lowBound, const QString& boxName)
    : OrvexDialog(main, formName, caption, 0, 0)
    , lowBound_(lowBound)
{
    // The box gets its starting text before textChanged is connected, so building the dialog does
    // not run the check.
    box_ = analysis::makeBox(this, boxName, QString::number(lowBound));
    UpDown = analysis::makeSpin(this, QStringLiteral("UpDown"), lowBound, MaxReplicates);
    UpDown->setRange(lowBound, MaxReplicates);
    analysis::selectTextOnFocus(box_);
    connect(box_, &QLineEdit::textChanged, this, [this] { replicateChanged(); });
    // Comparing first leaves the box alone when it already shows the number, so a change that
    // began in the box does not travel round again.
    connect(UpDown, &ui::SpinButton::valueChanged, this, [this](int v) {
        const QString text = QString::number(v);
        if (box_->text() != text)
            box_->setText(text);
    });
}

// Runs on each change of the text, not at the end of an entry: with a lower bound of 2, a typed 1
// is refused at once and the box returns to 2.
void DesignDialog::replicateChanged()
{
    double v = 0;
    const bool valid = basic::tryNumericValue(box_->text(), v) && v >= lowBound_ && v <= MaxReplicates
        && v == std::floor(v); // a design has whole replicates: a fraction would leave rows half filled
    if (!valid) {
        ui::prompter().message(QStringLiteral("Please, input valid data"), ui::Buttons::Ok,
            ui::Icon::Information, QStringLiteral("Confirmation Data"));
        // Setting the text fires textChanged and enters this method again. The lower bound passes
        // the check, so that inner call moves the spin button and the outer one has only to
        // return.
        box_->setText(QString::number(lowBound_));
        box_->setFocus();
        return;
    }
    // The cast loses nothing, as the value is whole and at most MaxReplicates here.
    UpDown->followBox(int(v));
}

// The order matters: DOEDesign receives just the main window and the kind, so the chosen sizes
// must be stored in the main window's variables first. The form is unloaded last, when nothing
// more is needed from it.
void DesignDialog::acceptDesign(DesignKind kind, const DesignVariables& chosen)
{
    designVariables(main()) = chosen;
    DOEDesign(main(), kind);
    unloadForm();
}

// Entries are read back by their text, not by row: in a list from 2 to 5, row 0 stands for 2. The
// parent owns the list and deletes it.
QListWidget* DesignDialog::numberList(QWidget* parent, const QString& name, int first, int last)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(name);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    for (int n = first; n <= last; ++n)
        list->addItem(QString::number(n));
    // Without a current row selectedNumber would return 0 for a list the user never touched.
    list->setCurrentRow(0);
    list->setFixedSize(70, 110);
    return list;
}

// ---------------------------------------------------------------- DOEOneFactor

DOEOneFactor::DOEOneFactor(shell::OrvexMainMDI* main)
    : DesignDialog(main, FormName, QStringLiteral("DOE Design"), 1, QStringLiteral("TotalRepeat"))
{
    // The box and UpDown already exist, made by the base constructor; here they only get their
    // place in the layout.
    TotalRepeat = replicateBox();
    Frame1 = analysis::makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Select variables"));
    ALabel = analysis::makeLabel(Frame1, QStringLiteral("ALabel"), QStringLiteral("Selection : "));
    ALabel2 = analysis::makeLabel(Frame1, QStringLiteral("ALabel2"), QStringLiteral("Factor Level"));
    ALevel = numberList(Frame1, QStringLiteral("ALevel"), 1, 100);
    Label7 = analysis::makeLabel(this, QStringLiteral("Label7"), QStringLiteral("Number of replicates :"));
    OneOK = makeButton(QStringLiteral("OneOK"), QStringLiteral("OK"));
    Cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));

    // Giving the layout its frame as parent installs it there, so the controls created as children
    // of Frame1 are arranged inside it, while the replicate row belongs to the dialog itself.
    auto* frame = new QGridLayout(Frame1);
    frame->addWidget(ALabel2, 0, 1);
    frame->addWidget(ALabel, 1, 0, Qt::AlignTop);
    frame->addWidget(ALevel, 1, 1);
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(Label7);
    repeat->addWidget(TotalRepeat);
    repeat->addWidget(UpDown);
    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addLayout(repeat);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(analysis::buttonColumn(OneOK, Cancel));
    // Holds the dialog at the size its layout asks for, so the user cannot resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(OneOK, &QPushButton::clicked, this, [this] {
        // Starting from a copy keeps the fields this dialog does not ask for, such as
        // DesignLevelsB, at their present values.
        DesignVariables v = designVariables(this->main());
        v.DesignReplicates = basic::numericValue(TotalRepeat->text());
        v.DesignLevelsA = selectedNumber(ALevel);
        acceptDesign(DesignOneWay, v);
    });
    // Nothing is written to the shared variables before acceptDesign, so cancelling leaves the
    // previous design settings as they were.
    connect(Cancel, &QPushButton::clicked, this, [this] { userClose(); });
}

// ---------------------------------------------------------------- DOETwoFactor

// Two replicates at least: with one, no error variation is left and the design can never be analysed.
DOETwoFactor::DOETwoFactor(shell::OrvexMainMDI* main)
    : DesignDialog(main, FormName, QStringLiteral("DOE Design"), 2, QStringLiteral("TotalRepeat"))
{
    TotalRepeat = replicateBox();
    Frame1 = analysis::makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Factors"));
    ALabel = analysis::makeLabel(Frame1, QStringLiteral("ALabel"), QStringLiteral("Factor A : "));
    ALabel2 = analysis::makeLabel(Frame1, QStringLiteral("ALabel2"), QStringLiteral("Level"));
    ALevel = numberList(Frame1, QStringLiteral("ALevel"), 1, 100);
    BLabel = analysis::makeLabel(Frame1, QStringLiteral("BLabel"), QStringLiteral("Factor B :"));
    BLabel2 = analysis::makeLabel(Frame1, QStringLiteral("BLabel2"), QStringLiteral("Level"));
    BLevel = numberList(Frame1, QStringLiteral("BLevel"), 1, 100);
    Label7 = analysis::makeLabel(this, QStringLiteral("Label7"), QStringLiteral("Number of replicates :"));
    Ok = makeButton(QStringLiteral("Ok"), QStringLiteral("OK"));
    Cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));

    // Factor A takes columns 0 and 1 and factor B columns 2 and 3; row 0 holds the headings above
    // the two lists.
    auto* frame = new QGridLayout(Frame1);
    frame->addWidget(ALabel2, 0, 1);
    frame->addWidget(BLabel2, 0, 3);
    frame->addWidget(ALabel, 1, 0, Qt::AlignTop);
    frame->addWidget(ALevel, 1, 1);
    frame->addWidget(BLabel, 1, 2, Qt::AlignTop);
    frame->addWidget(BLevel, 1, 3);
    auto* repeat = new QHBoxLayout;
    repeat->addWidget(Label7);
    repeat->addWidget(TotalRepeat);
    repeat->addWidget(UpDown);
    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addLayout(repeat);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(analysis::buttonColumn(Ok, Cancel));
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The two lists are independent: choosing 3 for A and 4 for B with 2 replicates describes 3 *
    // 4 * 2 = 24 responses.
    connect(Ok, &QPushButton::clicked, this, [this] {
        DesignVariables v = designVariables(this->main());
        v.DesignReplicates = basic::numericValue(TotalRepeat->text());
        v.DesignLevelsA = selectedNumber(ALevel);
        v.DesignLevelsB = selectedNumber(BLevel);
        acceptDesign(DesignTwoWay, v);
    });
    connect(Cancel, &QPushButton::clicked, this, [this] { userClose(); });
}

// ---------------------------------------------------------------- DOESelection

DOESelection::DOESelection(shell::OrvexMainMDI* main)
    : DesignDialog(main, FormName, QStringLiteral("Factorial Design"), 2, QStringLiteral("Repeat"))
{
    Repeat = replicateBox();
    Frame1 = analysis::makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Factors"));
    Label2 = analysis::makeLabel(Frame1, QStringLiteral("Label2"), QStringLiteral("Number :"));
    FactorList = numberList(Frame1, QStringLiteral("FactorList"), 2, 5);
    // Has to follow numberList, which fixes the height at 110; four entries need less room.
    FactorList->setFixedHeight(70);
    Label1 = analysis::makeLabel(Frame1, QStringLiteral("Label1"), QStringLiteral("Level :"));
    FactorLevel = analysis::makeBox(Frame1, QStringLiteral("FactorLevel"), QStringLiteral("2"));
    Frame2 = analysis::makeFrame(this, QStringLiteral("Frame2"), QStringLiteral("Experiment"));
    Label3 = analysis::makeLabel(Frame2, QStringLiteral("Label3"), QStringLiteral("Number of replicates:"));
    Ok = makeButton(QStringLiteral("Ok"), QStringLiteral("OK"));
    Calcle = makeButton(QStringLiteral("Calcle"), QStringLiteral("Cancel"));

    auto* frame = new QGridLayout(Frame1);
    frame->addWidget(Label2, 0, 0, Qt::AlignTop);
    frame->addWidget(FactorList, 0, 1);
    frame->addWidget(Label1, 1, 0);
    frame->addWidget(FactorLevel, 1, 1);
    auto* experiment = new QHBoxLayout(Frame2);
    experiment->addWidget(Label3);
    experiment->addWidget(Repeat);
    experiment->addWidget(UpDown);
    auto* left = new QVBoxLayout;
    left->addWidget(Frame1);
    left->addWidget(Frame2);
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addLayout(analysis::buttonColumn(Ok, Calcle));
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The third entry of FactorList stores a factor count of 4, as the list begins at 2. The level
    // counts of A and B in the copy keep their earlier values.
    connect(Ok, &QPushButton::clicked, this, [this] {
        DesignVariables v = designVariables(this->main());
        v.DesignFactorCount = selectedNumber(FactorList);
        v.DesignReplicates = basic::numericValue(Repeat->text());
        acceptDesign(DesignFactorial, v);
    });
    connect(Calcle, &QPushButton::clicked, this, [this] { userClose(); });
}

} // namespace doe
