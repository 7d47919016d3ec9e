// The x-axis label dialog and its preparation by the chart builders.
#include "analysis/ControlDataDialog.h"

#include "analysis/DialogControls.h"
#include "analysis/LabelColumnChoices.h"
#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/DialogRunner.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace analysis {

// Asks how a chart's x-axis is labelled and leaves the answer in the shared state as XLabelColumn
// and XLabelAngle. runControlData prepares the shared form, shows it modally and then reads
// XLabelColumn to learn whether the user cancelled. Both ways out, ok and userClose, therefore
// store their result before unloading the form. The data block must already be recorded, since its
// columns are left out of the labels offered.
ControlData::ControlData(shell::OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Select Variable"), 0, 0)
{
    Frame1 = makeFrame(this, QStringLiteral("Frame1"), QStringLiteral("X-Axis"));
    OrderOpt = makeOption(Frame1, QStringLiteral("OrderOpt"), QStringLiteral(" Order(Default)"), true);
    DateOpt = makeOption(Frame1, QStringLiteral("DateOpt"), QStringLiteral(" Date(User Input)"));
    DateColList = new QListWidget(Frame1);
    DateColList->setObjectName(QStringLiteral("DateColList"));
    DateColList->setSelectionMode(QAbstractItemView::SingleSelection);
    DateColList->setFixedSize(90, 110);
    DateColList->setEnabled(false);
    AngleFrame = makeFrame(this, QStringLiteral("AngleFrame"), QStringLiteral("Angle"));
    AngleFrame->setEnabled(false);
    Angle0 = makeOption(AngleFrame, QStringLiteral("Angle0"), QStringLiteral("None"), true);
    Angle45 = makeOption(AngleFrame, QStringLiteral("Angle45"), QStringLiteral("45"));
    Angle90 = makeOption(AngleFrame, QStringLiteral("Angle90"), QStringLiteral("90"));
    Angle225 = makeOption(AngleFrame, QStringLiteral("Angle225"), QStringLiteral("225"));
    Angle270 = makeOption(AngleFrame, QStringLiteral("Angle270"), QStringLiteral("270"));
    Ok = makeButton(QStringLiteral("Ok"), QStringLiteral("OK"));
    Cancel = makeButton(QStringLiteral("Cancel"), QStringLiteral("Cancel"));

    auto* axis = new QVBoxLayout(Frame1);
    axis->addWidget(OrderOpt);
    axis->addWidget(DateOpt);
    axis->addWidget(DateColList);
    auto* angles = new QVBoxLayout(AngleFrame);
    for (QRadioButton* a : {Angle0, Angle45, Angle90, Angle225, Angle270})
        angles->addWidget(a);
    auto* top = new QHBoxLayout(this);
    top->addWidget(Frame1);
    top->addWidget(AngleFrame);
    top->addLayout(buttonColumn(Ok, Cancel));
    top->setSizeConstraint(QLayout::SetFixedSize);

    connect(DateOpt, &QRadioButton::clicked, this, [this] {
        DateColList->setEnabled(true);
        AngleFrame->setEnabled(true);
    });
    connect(OrderOpt, &QRadioButton::clicked, this, &ControlData::orderClicked);
    connect(Ok, &QPushButton::clicked, this, &ControlData::ok);
    connect(Cancel, &QPushButton::clicked, this, [this] { userClose(); });
}

void ControlData::orderClicked()
{
    DateColList->setEnabled(false);
    AngleFrame->setEnabled(false);
}

void ControlData::prepare(const QStringList& labelColumns)
{
    DateColList->clear();
    DateColList->addItems(labelColumns);
    OrderOpt->setChecked(true);
    // Checking the option in code does not emit clicked, so the list and the angles are disabled
    // by a direct call.
    orderClicked();
    // Preselecting the first line gives ok a current item to read. With no columns the date option
    // is disabled, which leaves sample order as the choice.
    if (DateColList->count() > 0) {
        DateColList->setCurrentRow(0);
        DateOpt->setEnabled(true);
    } else {
        DateOpt->setEnabled(false);
    }
}

void ControlData::userClose()
{
    // The cancel mark replaces any earlier label column, while the angle is left as it was.
    state().XLabelColumn = LabelCancelled;
    unloadForm();
}

void ControlData::ok()
{
    shell::SharedState& st = state();
    if (DateOpt->isChecked()) {
        const QListWidgetItem* line = DateColList->currentItem();
        // The column is the number at the start of the list line, so a line starting with 3
        // selects column 3. Without a current line an empty string is parsed.
        st.XLabelColumn = static_cast<int>(basic::leadingNumber(line ? line->text() : QString()));
        const std::pair<QRadioButton*, int> angles[] = {
            {Angle0, 0}, {Angle45, 45}, {Angle90, 90}, {Angle225, 225}, {Angle270, 270}};
        for (const auto& [option, degrees] : angles) {
            if (option->isChecked()) {
                st.XLabelAngle = degrees;
                break;
            }
        }
    } else {
        // The angle is reset too, so one chosen for an earlier chart does not carry over to order
        // labels.
        st.XLabelColumn = LabelByOrder;
        st.XLabelAngle = 0;
    }
    unloadForm();
}

bool runControlData(shell::OrvexMainMDI& main, int lastFilledColumn)
{
    const shell::SharedState& st = main.state();
    ControlData& dlg = sharedForm<ControlData>(main);
    dlg.prepare(labelColumnChoices(lastFilledColumn, st.BlockCol, st.BlockCol2));
    ui::showModal(&dlg);
    // Read after the modal call, when ok or userClose has stored its result. Order labelling also
    // uses a negative value, so the test is for the cancel mark itself and not for the sign.
    return main.state().XLabelColumn != LabelCancelled;
}

bool runControlData(shell::OrvexMainMDI& main, const grid::SheetModel& sheet)
{
    return runControlData(main, sheet.dataColCnt());
}

}  // namespace analysis
