// Design-sheet window: grid settings, the button-cell dispatch by caption, closing without a question.
#include "shell/DOEDoc.h"

#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandAvailability.h"
#include "shell/DateDialogs.h"
#include "shell/OrvexMainMDI.h"
#include "shell/WorksheetEvents.h"

namespace shell {

namespace {

struct DesignAnalysis {
    const char* caption;
    const char* procedure;
};

// Compared in this order; the first equal caption wins.
constexpr DesignAnalysis DesignAnalyses[] = {
    { "One-way Design", "DOEOnewayANOVA" },
    { "Two-way Design", "DOETwowayANOVA" },
    { "Factorial Design", "DOEFactorialANOVA" },
    { "Gage R&R Design", "GageRRAnalysis" },
};

} // namespace

DOEDoc::DOEDoc(OrvexMainMDI* main)
    : DocumentWindow(main, QStringLiteral("DOEDoc"))
{
    setTag(WindowKind::KindDesignSheet);
    sheet_ = new grid::SheetModel(this);
    sheet_->setObjectName(QStringLiteral("DOESheet"));
    sheet_->setMaxCols(1000);
    sheet_->setMaxRows(1000);
    sheet_->setDefaultFontName(QStringLiteral("MS Sans Serif"));
    sheet_->setDefaultFontSize(8.25);
    sheet_->setAllowDragDrop(true);
    sheet_->setClipboardOptions(0);
    sheet_->setColWidth(0, 6);
    sheet_->setColHeadersAutoText(1);
    sheet_->setTypeHAlign(grid::Block::wholeSheet(), grid::HAlign::Left);

    view_ = new grid::SheetView(this);
    view_->setObjectName(QStringLiteral("DOESheet"));
    // A sheet of the user's keeps its row numbers whole, up to the million rows an import may bring.
    view_->setRowNumbersWhole(true);
    view_->setSheetModel(sheet_);
    setWidget(view_);
    setTag(WindowKind::KindDesignSheet);
    main->state().CloseWithoutPrompt = false;

    connect(view_, &grid::SheetView::blockSelected, this, [main] { OrvexSheet_BlockSelected(*main); });
    connect(view_, &grid::SheetView::cellClicked, this, [this] { DOESheet_Click(); });
    connect(view_, &grid::SheetView::leaveCell, this,
        [this](int, int, int newCol, int newRow) { DOESheet_LeaveCell(newCol, newRow); });
    connect(view_, &grid::SheetView::keyDown, this,
        [this](int key, Qt::KeyboardModifiers modifiers) { DOESheet_KeyDown(key, modifiers); });
    connect(view_, &grid::SheetView::mouseDown, this,
        [this](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) { DOESheet_MouseDown(button); });
    connect(view_, &grid::SheetView::buttonClicked, this, [this] { DOESheet_ButtonClicked(); });
    connect(view_, &grid::SheetView::cellEdited, this, [this] { userEdited_ = true; });
    watchForChanges(sheet_);
}

QString DOEDoc::analysisForCaption(const QString& caption)
{
    for (const DesignAnalysis& d : DesignAnalyses) {
        if (caption == QLatin1String(d.caption))
            return QString::fromLatin1(d.procedure);
    }
    return QString();
}

bool DOEDoc::isDesignCaption(const QString& caption)
{
    return !analysisForCaption(caption).isEmpty();
}

void DOEDoc::DOESheet_ButtonClicked()
{
    const QString procedure = analysisForCaption(caption());
    if (!procedure.isEmpty())
        mainWindow()->callProcedure(procedure);
}

void DOEDoc::DOESheet_Click()
{
    // Unlike the worksheet, a click does not switch the edit tools on again.
    syncFontBoxes(*mainWindow(), *sheet_);
    mainWindow()->OrvexMDI()->refresh();
}

void DOEDoc::DOESheet_LeaveCell(int newCol, int newRow)
{
    view_->viewport()->update();
    OrvexSheet_LeaveCell(*mainWindow(), *sheet_, newCol, newRow);
}

void DOEDoc::DOESheet_KeyDown(int key, Qt::KeyboardModifiers modifiers)
{
    // Delete is not a design-sheet command here: the layout of a design is its creator's.
    if (isDeveloperInfoKey(key, modifiers))
        DeveloperInfoShow(*mainWindow());
}

void DOEDoc::DOESheet_MouseDown(Qt::MouseButton button)
{
    if (button == Qt::RightButton && !isDesignCaption(caption()))
        mainWindow()->OrvexMDI()->band(QStringLiteral("mnuWorkSheetMenu"))->popupMenu();
}

void DOEDoc::activated()
{
    designSheetActivated(*mainWindow());
}

void DOEDoc::commitOpenEditor()
{
    view_->commitOpenEditor();
}

void DOEDoc::deactivated()
{
    designSheetDeactivated(*mainWindow());
}

void DOEDoc::queryUnload(bool& cancel)
{
    // Responses typed into a design are the user's work: ask as a worksheet with data does, except while
    // the program closes or a project open replaces the windows.
    const SharedState& st = mainWindow()->state();
    if (userEdited_ && st.AnalysisMode != ModeClosing && !st.CloseWithoutPrompt) {
        const ui::Answer a = ui::prompter().message(caption() + QStringLiteral(" include data")
                + QStringLiteral("\r\n\r") + QStringLiteral(" Are you sure you want to close?"),
            ui::Buttons::OkCancel, ui::Icon::Question, QStringLiteral("Confirmation"), ui::Answer::Cancel);
        if (a != ui::Answer::Ok) {
            cancel = true;
            return;
        }
    }
    // The same states as a deactivation, then the main window's reset when this was the last document.
    designSheetDeactivated(*mainWindow());
    mainWindow()->lastWindowStep();
}

void DOEDoc::unload()
{
    mainWindow()->state().CurrentDesignSheet = nullptr;
}

} // namespace shell
