// Rename dialogs: the worksheet caption and the column titles of the second header row.
#include "shell/RenameDialogs.h"

#include "platform/grid/SheetModel.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexMainMDI.h"
#include "shell/OrvexDoc.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {

// Builds the one-field dialog that both rename commands share and carries the edited text back to
// the worksheet. A Show function puts the current text into the shared state first, because the
// constructor reads RenameText from there to fill the box. OK then looks the worksheet up by the
// recorded window handle, asks the derived class's acceptable and, if that agrees, calls its write
// and unloads the form. Cancel unloads without writing.
RenameDialog::RenameDialog(
    OrvexMainMDI* main, const QString& formName, const QString& caption, const QString& frameCaption)
    : OrvexDialog(main, formName, caption, 4680, 1665)
{
    FrameWorkSheet = new QGroupBox(frameCaption, this);
    FrameWorkSheet->setObjectName(QStringLiteral("FrameWorkSheet"));
    Sheettxt = new QLineEdit(FrameWorkSheet);
    Sheettxt->setObjectName(QStringLiteral("Sheettxt"));
    auto* frameLayout = new QVBoxLayout(FrameWorkSheet);
    frameLayout->addWidget(Sheettxt);
    CmdOk = makeButton(QStringLiteral("CmdOk"), QStringLiteral("OK"));
    CmdCancle = makeButton(QStringLiteral("CmdCancle"), QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(CmdOk);
    buttons->addWidget(CmdCancle);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FrameWorkSheet);
    layout->addLayout(buttons);

    // Load: the text to edit, wholly selected so that typing replaces it.
    Sheettxt->setText(state().RenameText);
    Sheettxt->selectAll();
    Sheettxt->setFocus();

    connect(Sheettxt, &QLineEdit::returnPressed, this, &RenameDialog::CmdOk_Click);
    connect(CmdOk, &QPushButton::clicked, this, &RenameDialog::CmdOk_Click);
    connect(CmdCancle, &QPushButton::clicked, this, [this] { unloadForm(); });
}

void RenameDialog::CmdOk_Click()
{
    // OK and the Return key both lead here, so a second signal during unloading must not write the
    // text again.
    if (unloading())
        return;
    DocumentWindow* window = main().activeChildByHandle();
    // The cast gives null for no window as well as for one that is no worksheet; the form then
    // closes with nothing written.
    if (auto* doc = qobject_cast<OrvexDoc*>(window)) {
        if (!acceptable(*doc, Sheettxt->text())) {
            Sheettxt->selectAll();
            Sheettxt->setFocus();
            return;
        }
        write(*doc, Sheettxt->text());
    }
    unloadForm();
}

WorkSheetName::WorkSheetName(OrvexMainMDI* main)
    : RenameDialog(main, FormName, QStringLiteral("WorkSheet - Replace name"), QStringLiteral("Replace name"))
{
}

bool WorkSheetName::acceptable(OrvexDoc& doc, const QString& text)
{
    // The worksheet itself is left out of the search, so confirming an unchanged caption is
    // accepted.
    if (!main().windowWithCaption(text, &doc))
        return true;
    ui::prompter().message(QStringLiteral("A window named %1 is already open.").arg(text), ui::Buttons::Ok,
        ui::Icon::Exclamation, QStringLiteral("Confirmation Data"));
    return false;
}

void WorkSheetName::write(OrvexDoc& doc, const QString& text)
{
    doc.setCaption(text);
}

HeaderName::HeaderName(OrvexMainMDI* main)
    : RenameDialog(main, FormName, QStringLiteral("WorkSheet - Replace Column's Tilte"),
        QStringLiteral("Replace Column's Tilte"))
{
}

void HeaderName::write(OrvexDoc& doc, const QString& text)
{
    // The column was recorded when the dialog was opened, so a selection change since then does
    // not redirect the title.
    const int col = state().HeaderColumn;
    // Whole rows selected give no column: a size set there would reach every title of the row.
    if (col < 0)
        return;
    grid::SheetModel* sheet = doc.OrvexSheet();
    sheet->setFontSize(grid::Block::cell(col, grid::HeaderRow2), 10);
    sheet->setText(col, grid::HeaderRow2, text);
}

void WorkSheetRenameShow(OrvexMainMDI& main)
{
    DocumentWindow* child = main.activeChild();
    if (!child)
        return;
    main.state().RenameText = child->caption();
    ui::showModal(&sharedForm<WorkSheetName>(main));
}

void HeaderRenameShow(OrvexMainMDI& main)
{
    auto* doc = qobject_cast<OrvexDoc*>(main.activeChild());
    if (!doc)
        return;
    grid::SheetModel* sheet = doc->OrvexSheet();
    // Only this one column is renamed: a block that starts at column 3 and ends at column 5 gives
    // 3. Whole rows give -1, which HeaderName::write turns away.
    const int col = sheet->selBlockCol();
    main.state().HeaderColumn = col;
    main.state().RenameText = sheet->text(col, grid::HeaderRow2);
    ui::showModal(&sharedForm<HeaderName>(main));
}

} // namespace shell
