// RunSelection, CpkForm and PnSubForm: their controls, checks and hand-over.
#include "analysis/RunCpkNpDialogs.h"

#include "analysis/DialogControls.h"
#include "platform/basic/NumberRules.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/SpinButton.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <algorithm>

namespace analysis {

namespace {
// Gathers the settings of the run chart, the capability analysis and the np chart in three modal
// dialogs and leaves them in the shared state for the analyses. RunSelection and CpkForm drive
// their analysis themselves: OK checks the entries, stores them, hides the dialog, calls the
// result procedure by name and unloads the dialog only afterwards. PnSubForm works the other way
// round: it only stores a number and closes, and the waiting runPnSubForm reads that number back.
// An entry that fails a check is refused with a message and the dialog stays open for another try.
const QString ConfirmationData = QStringLiteral("Confirmation Data");
}

// ---------------------------------------------------------------- RunSelection

RunSelection::RunSelection(shell::OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Select Variables"), 0, 0)
{
    // Builds the controls first, then the layouts, then the connections. The list and the size box
    // get their contents in prepare(), which has to run before the dialog is shown.
    RunFrame = makeFrame(this, QStringLiteral("RunFrame"), QStringLiteral("Data"));
    Allopt = makeOption(RunFrame, QStringLiteral("Allopt"), QStringLiteral("All"));
    Partopt = makeOption(RunFrame, QStringLiteral("Partopt"), QStringLiteral("Part"), true);
    RowFrame = makeFrame(this, QStringLiteral("RowFrame"), QStringLiteral("Case of a Part"));
    Rowlbl = makeLabel(RowFrame, QStringLiteral("Rowlbl"), QStringLiteral("Columns"));
    RunList = new QListWidget(RowFrame);
    RunList->setObjectName(QStringLiteral("RunList"));
    RunList->setSelectionMode(QAbstractItemView::SingleSelection);
    RunList->setFixedSize(90, 110);
    SubFrame = makeFrame(this, QStringLiteral("SubFrame"), QStringLiteral("Subgroup size"));
    SubSizetxt = makeBox(SubFrame, QStringLiteral("SubSizetxt"), QString());
    RunOk = makeButton(QStringLiteral("RunOk"), QStringLiteral("OK"));
    RunCancle = makeButton(QStringLiteral("RunCancle"), QStringLiteral("Cancel"));

    auto* data = new QVBoxLayout(RunFrame);
    data->addWidget(Allopt);
    data->addWidget(Partopt);
    auto* rows = new QVBoxLayout(RowFrame);
    rows->addWidget(Rowlbl);
    rows->addWidget(RunList);
    auto* sub = new QVBoxLayout(SubFrame);
    sub->addWidget(SubSizetxt);
    auto* left = new QVBoxLayout;
    left->addWidget(RunFrame);
    left->addWidget(SubFrame);
    left->addStretch();
    auto* top = new QHBoxLayout(this);
    top->addLayout(left);
    top->addWidget(RowFrame);
    top->addLayout(buttonColumn(RunOk, RunCancle));
    // The fixed size constraint keeps the window at the layout's size hint, so the user cannot
    // resize it.
    top->setSizeConstraint(QLayout::SetFixedSize);

    linkEntryOptions(Allopt, Partopt, RunList);
    connect(RunOk, &QPushButton::clicked, this, &RunSelection::ok);
    connect(RunCancle, &QPushButton::clicked, this, [this] { userClose(); });
}

// The vector is taken by value, so sorting it leaves the caller's column order alone.
void RunSelection::prepare(QVector<int> blockColumns)
{
    std::sort(blockColumns.begin(), blockColumns.end());
    // Without the clear, preparing the same instance a second time would append the new columns to
    // the old ones.
    RunList->clear();
    for (int c : blockColumns)
        RunList->addItem(QString::number(c));
    // The list is enabled explicitly, because setChecked() on an option that is already checked
    // emits no signal that could do it.
    Partopt->setChecked(true);
    RunList->setEnabled(true);
    // An empty block leaves the list without a current line, a case ok() has to cope with.
    if (RunList->count() > 0)
        RunList->setCurrentRow(0);
    SubSizetxt->setText(QStringLiteral("2"));
}

void RunSelection::userClose()
{
    log(QStringLiteral("Cancel selection of variables"));
    unloadForm();
}

// Hands the choice to RunResultView. The size is checked before anything is stored, so a refusal
// leaves SelectedColumn1 and SelectedColumn2 as they were.
void RunSelection::ok()
{
    const QString size = SubSizetxt->text();
    if (!basic::isNumericText(size) || basic::leadingNumber(size) == 0) {
        refuse(QStringLiteral("Please, input subgroup size"), QStringLiteral("Confirmation variable"));
        emptyAndFocus(SubSizetxt);
        return;
    }
    shell::SharedState& st = state();
    if (Partopt->isChecked()) {
        const QListWidgetItem* line = RunList->currentItem();
        // currentItem() is null when no line is current; the empty text stands in for it so that
        // nothing is dereferenced. The number comes from the line's text, not its row: with
        // columns 3 and 5 listed, row 1 gives 5.
        st.SelectedColumn1 = static_cast<int>(basic::leadingNumber(line ? line->text() : QString()));
    } else {
        // Columns are numbered from 1, which leaves 0 free to mean all of them.
        st.SelectedColumn1 = 0;
    }
    st.SelectedColumn2 = basic::leadingNumber(size);
    // Hiding comes first so that the dialog is off the screen while the analysis runs. The values
    // it needs are already in the shared state.
    hide();
    main().callProcedure(QStringLiteral("RunResultView"));
    unloadForm();
}

// The list has to be filled before showModal(), because nothing in the dialog fills it later.
void showRunSelection(shell::OrvexMainMDI& main, const QVector<int>& blockColumns)
{
    RunSelection& dlg = sharedForm<RunSelection>(main);
    dlg.prepare(blockColumns);
    ui::showModal(&dlg);
}

// ---------------------------------------------------------------- CpkForm

CpkForm::CpkForm(shell::OrvexMainMDI* main) : OrvexDialog(main, FormName, QStringLiteral("Specification"), 0, 0)
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("Specification Type"));
    TwoOpt = makeOption(Frame1, QStringLiteral("TwoOpt"), QStringLiteral("Two-Sided"), true);
    OneOpt = makeOption(Frame1, QStringLiteral("OneOpt"), QStringLiteral("One-Sided"));
    // Frame2 is a parent of its own for the upper and lower options. Qt makes radio buttons
    // exclusive among those with the same parent, so "One-Sided" and "Only Upper Spec." can be
    // checked together; with all four directly in Frame1 only one could be.
    Frame2 = makeFrame(Frame1, QStringLiteral("Frame2"), QString());
    UpOpt = makeOption(Frame2, QStringLiteral("UpOpt"), QStringLiteral("Only Upper Spec."), true);
    LowOpt = makeOption(Frame2, QStringLiteral("LowOpt"), QStringLiteral("Only Lower Spec."));
    // The dialog opens as two-sided, where the choice of a side has no meaning, so both options
    // wait disabled until "One-Sided" is clicked.
    UpOpt->setEnabled(false);
    LowOpt->setEnabled(false);
    Frame3 = makeFrame(this, QStringLiteral("Frame3"), QStringLiteral("Value"));
    Label1 = makeLabel(Frame3, QStringLiteral("Label1"), QStringLiteral("Upper Spec. :"));
    Uppertxt = makeBox(Frame3, QStringLiteral("Uppertxt"), QStringLiteral("0"));
    Label2 = makeLabel(Frame3, QStringLiteral("Label2"), QStringLiteral("Lower Spec. :"));
    Lowertxt = makeBox(Frame3, QStringLiteral("Lowertxt"), QStringLiteral("0"));
    Frame4 = makeFrame(this, QStringLiteral("Frame4"), QStringLiteral("Subgroup size"));
    SubYes = makeOption(Frame4, QStringLiteral("SubYes"), QStringLiteral("Yes :"));
    SubNo = makeOption(Frame4, QStringLiteral("SubNo"), QStringLiteral("No"), true);
    Subsize = makeBox(Frame4, QStringLiteral("Subsize"), QStringLiteral("5"));
    UpDown = makeSpin(Frame4, QStringLiteral("UpDown"), 5, 99999);
    // The low end is 2 because ok() refuses smaller subgroups.
    UpDown->setRange(2, 99999);
    CpkOk = makeButton(QStringLiteral("CpkOk"), QStringLiteral("OK"));
    CpkCancle = makeButton(QStringLiteral("CpkCancle"), QStringLiteral("Cancel"));

    auto* sides = new QVBoxLayout(Frame2);
    sides->addWidget(UpOpt);
    sides->addWidget(LowOpt);
    auto* type = new QVBoxLayout(Frame1);
    type->addWidget(TwoOpt);
    type->addWidget(OneOpt);
    type->addWidget(Frame2);
    auto* values = new QGridLayout(Frame3);
    values->addWidget(Label1, 0, 0);
    values->addWidget(Uppertxt, 0, 1);
    values->addWidget(Label2, 1, 0);
    values->addWidget(Lowertxt, 1, 1);
    auto* sub = new QGridLayout(Frame4);
    sub->addWidget(SubYes, 0, 0);
    sub->addWidget(Subsize, 0, 1);
    sub->addWidget(UpDown, 0, 2);
    sub->addWidget(SubNo, 1, 0);
    auto* right = new QVBoxLayout;
    right->addWidget(Frame3);
    right->addWidget(Frame4);
    auto* top = new QHBoxLayout(this);
    top->addWidget(Frame1);
    top->addLayout(right);
    top->addLayout(buttonColumn(CpkOk, CpkCancle));
    top->setSizeConstraint(QLayout::SetFixedSize);

    // Only the enabling of the side options is undone here. UpOpt or LowOpt keeps its check mark,
    // which does no harm because ok() tests TwoOpt before either of them.
    connect(TwoOpt, &QRadioButton::clicked, this, [this] {
        TwoOpt->setChecked(true);
        OneOpt->setChecked(false);
        UpOpt->setEnabled(false);
        LowOpt->setEnabled(false);
        Uppertxt->setEnabled(true);
        Lowertxt->setEnabled(true);
        Uppertxt->setFocus();
    });
    // Choosing "One-Sided" starts with the upper limit, whichever side was checked before.
    connect(OneOpt, &QRadioButton::clicked, this, [this] { oneSided(true); });
    connect(UpOpt, &QRadioButton::clicked, this, [this] {
        oneSided(true);
        Uppertxt->setFocus();
    });
    connect(LowOpt, &QRadioButton::clicked, this, [this] {
        oneSided(false);
        Lowertxt->setFocus();
    });
    // The click records the choice in the shared state at once, and ok() derives it again from the
    // options.
    connect(SubYes, &QRadioButton::clicked, this, [this] {
        Subsize->setEnabled(true);
        SubNo->setChecked(false);
        state().CpkSubgrouped = true;
    });
    connect(SubNo, &QRadioButton::clicked, this, [this] {
        Subsize->setEnabled(false);
        SubYes->setChecked(false);
        state().CpkSubgrouped = false;
    });
    // A limit left empty turns into "0" when the focus leaves it, so the box again holds a number.
    // The lambda copies the pointer, since the loop variable is gone by the time the focus moves.
    for (QLineEdit* limit : {Uppertxt, Lowertxt}) {
        selectTextOnFocus(limit);
        onFocusOut(limit, [limit] {
            if (limit->text().isEmpty())
                limit->setText(QStringLiteral("0"));
        });
    }
    // Values below 3 leave the spin alone, so that typing "2" on the way to "25" does not jump; values the
    // spin cannot hold leave it alone too, so the typed text stays what OK reads.
    connect(Subsize, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The added 0.5 matches the rounding. With a maximum of 99999, a typed 99999.4 passes and
        // rounds to 99999, while 99999.5 would round to the even 100000, beyond the range, and is
        // left out.
        const double v = basic::leadingNumber(text);
        if (v >= 3 && v < UpDown->maximum() + 0.5)
            UpDown->followBox(static_cast<int>(basic::roundHalfEven(v, 0)));
    });
    // Spin and box drive each other. The comparison keeps the box from being rewritten with the
    // text it already shows, which would move the cursor while the user types.
    connect(UpDown, &ui::SpinButton::valueChanged, this, [this](int v) {
        const QString t = QString::number(v);
        if (Subsize->text() != t)
            Subsize->setText(t);
    });
    // The minimum is enforced only when the focus leaves the box, since a "1" may be the start of
    // "12" while typing goes on.
    onFocusOut(Subsize, [this] {
        if (basic::leadingNumber(Subsize->text()) < 2)
            Subsize->setText(QStringLiteral("2"));
    });
    connect(CpkOk, &QPushButton::clicked, this, &CpkForm::ok);
    connect(CpkCancle, &QPushButton::clicked, this, [this] { userClose(); });
}

// Sets all four options and both limit boxes, so the result does not depend on the earlier state:
// just the box of the chosen side can be edited. setChecked() does not emit clicked, so the click
// handlers that call this method are not entered again.
void CpkForm::oneSided(bool upper)
{
    TwoOpt->setChecked(false);
    OneOpt->setChecked(true);
    UpOpt->setEnabled(true);
    LowOpt->setEnabled(true);
    UpOpt->setChecked(upper);
    LowOpt->setChecked(!upper);
    Uppertxt->setEnabled(upper);
    Lowertxt->setEnabled(!upper);
}

// Leaves no cancel marker in the shared state. A cancelled dialog shows itself only in
// CpkResultView not being called.
void CpkForm::userClose()
{
    log(QStringLiteral("Cancel input specification"));
    unloadForm();
}

// Checks the limits first and the subgroup size second. The limits are already stored when the
// size is refused, but the next OK starts again from zero, so nothing of the earlier try is
// carried over.
void CpkForm::ok()
{
    shell::SharedState& st = state();
    const QString improper = QStringLiteral("Include improper data");
    // Both values are reset so that the limit not in use reads 0. The two given flags tell that 0
    // from a real limit of 0: "Only Upper Spec." with 10 stores 10 and 0, with CpkUpperGiven true
    // and CpkLowerGiven false.
    st.DialogValue1 = 0;
    st.DialogValue2 = 0;
    // Taken from the option rather than from the last click, because a user who keeps the preset
    // "No" never clicks and the flag could still hold the value of an earlier run.
    st.CpkSubgrouped = !SubNo->isChecked();
    const QString upper = Uppertxt->text();
    const QString lower = Lowertxt->text();
    if (TwoOpt->isChecked()) {
        // The lower limit must be strictly below the upper one. Limits of 5 and 5 are refused, and
        // so are the two zeros the dialog opens with.
        if (!basic::isNumericText(upper) || !basic::isNumericText(lower)
            || basic::leadingNumber(lower) >= basic::leadingNumber(upper)) {
            refuse(improper, ConfirmationData);
            return;
        }
        st.CpkUpperGiven = true;
        st.CpkLowerGiven = true;
        st.DialogValue1 = basic::leadingNumber(upper);
        st.DialogValue2 = basic::leadingNumber(lower);
    } else if (UpOpt->isChecked()) {
        // Only the box of the chosen side is checked; what stands in the disabled one does not
        // matter.
        if (!basic::isNumericText(upper)) {
            refuse(improper, ConfirmationData);
            return;
        }
        st.DialogValue1 = basic::leadingNumber(upper);
        st.CpkUpperGiven = true;
        st.CpkLowerGiven = false;
    } else if (LowOpt->isChecked()) {
        if (!basic::isNumericText(lower)) {
            refuse(improper, ConfirmationData);
            return;
        }
        st.DialogValue2 = basic::leadingNumber(lower);
        st.CpkUpperGiven = false;
        st.CpkLowerGiven = true;
    }
    // Without subgroups the size box is not looked at, so improper text in it cannot block OK.
    if (SubYes->isChecked()) {
        const QString size = Subsize->text();
        if (!basic::isNumericText(size)) {
            refuse(QStringLiteral("Include improper subgroup size"), ConfirmationData);
            return;
        }
        // The order of the checks decides the message: a size of 1 is stopped here, while 4.5
        // passes and is stopped by the check for whole numbers.
        if (basic::leadingNumber(size) < 2) {
            refuse(QStringLiteral("If subgroup size < 2 then input proper subgroup size"), ConfirmationData);
            return;
        }
        // Subgroups of a fractional size do not exist; refused here, before the typed limits are lost.
        if (!isWhole(basic::leadingNumber(size))) {
            refuse(QStringLiteral("Include improper subgroup size"), ConfirmationData);
            return;
        }
    }
    // The dialog must stay loaded during the call, because CpkResultView gets the subgroup size
    // from the Subsize box through cpkFormSubgroupSizeText(). Unloading first would leave it with
    // an empty text.
    hide();
    main().callProcedure(QStringLiteral("CpkResultView"));
    unloadForm();
}

void showCpkForm(shell::OrvexMainMDI& main)
{
    ui::showModal(&sharedForm<CpkForm>(main));
}

// The lookup goes by form name and may give null. The cast is not checked at run time, so it
// relies on a form of this name being a CpkForm.
QString cpkFormSubgroupSizeText(shell::OrvexMainMDI& main)
{
    auto* dlg = static_cast<CpkForm*>(main.sharedForm(CpkForm::FormName));
    return dlg ? dlg->Subsize->text() : QString();
}

// ---------------------------------------------------------------- PnSubForm

PnSubForm::PnSubForm(shell::OrvexMainMDI* main) : OrvexDialog(main, FormName, QStringLiteral("Input"), 0, 0)
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QString());
    Pnlbl = makeLabel(Frame1, QStringLiteral("Pnlbl"), QStringLiteral("Sample size :"));
    Pntxt = makeBox(Frame1, QStringLiteral("Pntxt"), QStringLiteral("0"));
    PnOk = makeButton(QStringLiteral("PnOk"), QStringLiteral("OK"));
    PnCancle = makeButton(QStringLiteral("PnCancle"), QStringLiteral("Cancel"));
    auto* row = new QHBoxLayout(Frame1);
    row->addWidget(Pnlbl);
    row->addWidget(Pntxt);
    auto* top = new QHBoxLayout(this);
    top->addWidget(Frame1);
    top->addLayout(buttonColumn(PnOk, PnCancle));
    top->setSizeConstraint(QLayout::SetFixedSize);

    // The preset "0" is selected when the box gets the focus, so typing replaces it.
    selectTextOnFocus(Pntxt);
    // Return in the box does the same as the OK button.
    connect(Pntxt, &QLineEdit::returnPressed, this, &PnSubForm::ok);
    connect(PnOk, &QPushButton::clicked, this, &PnSubForm::ok);
    connect(PnCancle, &QPushButton::clicked, this, [this] { userClose(); });
}

void PnSubForm::userClose()
{
    log(QStringLiteral("Cancel Subgroup selection"));
    // Marks the cancel for runPnSubForm(), which has no other sign of how the dialog ended.
    state().NpSubgroupSize = -1;
    unloadForm();
}

void PnSubForm::ok()
{
    shell::SharedState& st = state();
    // The size goes into the shared state before it is checked. A refused value stays there only
    // until the next OK or a cancel overwrites it.
    st.NpSubgroupSize = basic::leadingNumber(Pntxt->text());
    // This also catches an OK pressed on the untouched preset of 0.
    if (st.NpSubgroupSize == 0) {
        refuse(QStringLiteral("Please, input valid numerical data"), ConfirmationData);
        Pntxt->setFocus();
        return;
    }
    // A size with a fraction is used as typed: the binomial variance is defined for a real n.
    if (st.NpSubgroupSize < st.NpValidCount) {
        // With 20 valid cells, 19 is refused while 20 and 20.5 are accepted. A typed -1 ends here
        // too, as the count is not negative, so OK cannot be mistaken for the cancel marker.
        refuse(QStringLiteral("Improper data for np control chart"), ConfirmationData);
        Pntxt->setFocus();
        return;
    }
    // No procedure is called from here; control returns to runPnSubForm() and from there to the
    // chart that asked.
    unloadForm();
}

bool runPnSubForm(shell::OrvexMainMDI& main, int validCount)
{
    // The count must be in place before the dialog is shown, since ok() compares the typed size
    // with it.
    main.state().NpValidCount = validCount;
    ui::showModal(&sharedForm<PnSubForm>(main));
    // The answer is read from the shared state and not from the dialog, which has been unloaded by
    // now.
    return main.state().NpSubgroupSize != -1;
}

}  // namespace analysis
