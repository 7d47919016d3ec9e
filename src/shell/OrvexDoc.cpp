// Worksheet window: grid settings at creation, the close question and the last-window step.
#include "shell/OrvexDoc.h"

#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/FormRegistry.h"
#include "platform/ui/Prompter.h"
#include "shell/CommandAvailability.h"
#include "shell/OrvexMainMDI.h"
#include "shell/WorksheetEvents.h"

namespace shell {

// Builds a worksheet window around one grid model and its view, and answers the window's
// life-cycle calls. The constructor sets the model up before handing it to the view. A close is
// first put to queryUnload, which may refuse it. The flags that silence its question live in the
// main window's shared state.
OrvexDoc::OrvexDoc(OrvexMainMDI* main) : DocumentWindow(main, QStringLiteral("OrvexDoc"))
{
    // The Tag is the window kind from the moment the window exists.
    setTag(WindowKind::KindWorkSheet);
    sheet_ = new grid::SheetModel(this);
    sheet_->setObjectName(QStringLiteral("OrvexSheet"));
    sheet_->setMaxCols(500);
    sheet_->setMaxRows(1000);
    sheet_->setDefaultFontName(QStringLiteral("MS Sans Serif"));
    sheet_->setDefaultFontSize(8.25);
    sheet_->setAllowDragDrop(true);
    sheet_->setClipboardOptions(0);
    sheet_->setUserColAction(0);
    sheet_->setColWidth(0, 6);
    sheet_->setColHeaderRows(2);
    sheet_->setColHeadersAutoText(1);
    sheet_->setColHeadersAutoTextIndex(0);
    // Replaces the 0 set above; createWorkSheet puts 0 back after construction, so a sheet made
    // there ends with 0.
    sheet_->setUserColAction(1);
    sheet_->setTypeHAlign(grid::Block::wholeSheet(), grid::HAlign::Left);

    view_ = new grid::SheetView(this);
    view_->setObjectName(QStringLiteral("OrvexSheet"));
    // A sheet of the user's keeps its row numbers whole, up to the million rows an import may bring.
    view_->setRowNumbersWhole(true);
    view_->setSheetModel(sheet_);
    setWidget(view_);
    connectWorksheetEvents(*this);
    watchForChanges(sheet_);
    // The flag belongs to the main window, so creating one worksheet brings the close question
    // back for the others too.
    main->state().CloseWithoutPrompt = false;
}

bool OrvexDoc::holdsData() const
{
    return sheet_->dataRowCnt() >= 1 || sheet_->dataColCnt() > 0;
}

void OrvexDoc::queryUnload(bool& cancel)
{
    OrvexMainMDI* main = mainWindow();
    SharedState& st = main->state();
    // The main window enters this mode after its own questions, so no worksheet asks again or runs
    // the last-window step.
    if (st.AnalysisMode == ModeClosing)
        return;
    if (st.CloseWithoutPrompt)
        return;
    if (holdsData()) {
        const ui::Answer a = ui::prompter().message(caption() + QStringLiteral(" include data")
                + QStringLiteral("\r\n\r") + QStringLiteral(" Are you sure you want to close?"),
            ui::Buttons::OkCancel, ui::Icon::Question, QStringLiteral("Confirmation"), ui::Answer::Cancel);
        if (a != ui::Answer::Ok) {
            cancel = true;
            return;
        }
        main->AppendSessionLog(caption() + QStringLiteral(" elimination is completed"));
        st.CurrentWorkSheet = nullptr;
    }
    // An empty sheet comes straight here. The step acts only if exactly 4 forms are registered at
    // this moment.
    main->lastWindowStep();
}

void OrvexDoc::activated()
{
    worksheetActivated(*mainWindow(), sheet_->userColAction());
    view_->viewport()->update();
}

void OrvexDoc::commitOpenEditor()
{
    view_->commitOpenEditor();
}

void OrvexDoc::deactivated()
{
    worksheetDeactivated(*mainWindow());
}

void OrvexDoc::unload()
{
    // Cleared without comparing it to this window, so readers must expect null even while other
    // worksheets are open.
    mainWindow()->state().CurrentWorkSheet = nullptr;
}

}  // namespace shell
