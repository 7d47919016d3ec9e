// The find dialog and its engine over the active worksheet's or design sheet's grid.
#include "shell/FindReplace.h"

#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "shell/DocumentWindow.h"
#include "shell/EditCommands.h"
#include "shell/OrvexMainMDI.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>

namespace shell {

namespace {

// Keeps the three find tools in step on the standard toolbar and in the Edit menu. Both bands must
// hold all three names, since the returned pointers are used as they come.
void setFindToolsEnabled(OrvexMainMDI& main, bool enabled)
{
    menubar::MenuBar* bar = main.OrvexMDI();
    menubar::Band* standard = bar->band(QStringLiteral("barStandard"));
    menubar::Band* edit = bar->band(QStringLiteral("mnuEdit"));
    for (const char* t : { "mnuFind", "mnuFindNext", "mnuReplace" }) {
        standard->tool(QString::fromLatin1(t))->setEnabled(enabled);
        edit->tool(QString::fromLatin1(t))->setEnabled(enabled);
    }
}

void inform(const QString& text, const QString& title)
{
    ui::prompter().message(text, ui::Buttons::Ok, ui::Icon::Information, title);
}

} // namespace

// Searches one scope and changes nothing in the sheet; the caller moves the active cell. The grid
// answers -1 for no match, which leaves found false with col and row at 0.
FindHit findInSheet(const grid::SheetModel& sheet, int scope, bool afterActiveCell, const QString& text)
{
    const int lastCol = sheet.dataColCnt();
    const int lastRow = sheet.dataRowCnt();
    const int activeCol = sheet.activeCol();
    const int activeRow = sheet.activeRow();
    FindHit hit;
    switch (scope) {
    case ScopeEntireCells: {
        // Columns left to right, each from its top (Find Next: from below the active cell, then later
        // columns).
        const int firstCol = afterActiveCell ? activeCol : 1;
        // With the active cell at column 2, row 5 and data up to column 4, row 10, Find Next
        // searches column 2 from row 6, then columns 3 and 4 from row 0. When the active column
        // lies right of the last data column the loop does not run and searched stays false.
        for (int c = firstCol; c <= lastCol; ++c) {
            hit.searched = true;
            const int startRow = (afterActiveCell && c == activeCol) ? activeRow + 1 : 0;
            const int row = sheet.searchCol(c, startRow, lastRow, text);
            if (row != -1) {
                hit.found = true;
                hit.col = c;
                hit.row = row;
                return hit;
            }
        }
        return hit;
    }
    case ScopeSelectedColumn: {
        // Set before the search and whatever the sheet holds, so in this scope a search without a
        // match is reported as failed and does not end silently.
        hit.searched = true;
        const int col = sheet.searchRow(activeRow, afterActiveCell ? activeCol + 1 : 0, lastCol, text);
        if (col != -1) {
            hit.found = true;
            hit.col = col;
            hit.row = activeRow;
        }
        return hit;
    }
    case ScopeSelectedRow: {
        hit.searched = true;
        // Find Next from column 3, row 7 looks in column 3 from row 8 down; a plain search starts
        // the same column at row 0.
        const int row = sheet.searchCol(activeCol, afterActiveCell ? activeRow + 1 : 0, lastRow, text);
        if (row != -1) {
            hit.found = true;
            hit.col = activeCol;
            hit.row = row;
        }
        return hit;
    }
    // A value outside the three scopes, such as the -1 of a combo box without a selection, comes
    // back as not searched.
    default:
        return hit;
    }
}

// Both limits and the active cell are read once, before the first replacement, so the pass keeps
// its bounds while cells change. The three scopes share replaceCell, which does the counting and
// remembers the last position.
ReplaceAllResult replaceAllInSheet(
    grid::SheetModel& sheet, int scope, const QString& text, const QString& replacement)
{
    const int lastCol = sheet.dataColCnt();
    const int lastRow = sheet.dataRowCnt();
    const int activeCol = sheet.activeCol();
    const int activeRow = sheet.activeRow();
    ReplaceAllResult result;
    // The active cell goes to the last cell replaced once, at the end: finding the shown cell nearest a
    // hidden one walks the hidden run it stands in, which a long column of them would do at every cell.
    int replacedCol = 0;
    int replacedRow = 0;
    auto replaceCell = [&](int col, int row) {
        sheet.setText(col, row, replacement);
        replacedCol = col;
        replacedRow = row;
        ++result.replaced;
    };
    // Each search starts after the cell just replaced, so every cell is visited once whatever the
    // replacement holds.
    auto passDownColumn = [&](int col) {
        // With matches in rows 3 and 10 and lastRow 10, the searches cover rows 0 to 10 and then 4
        // to 10. The test against lastRow then ends the loop, so no search is started at row 11.
        for (int row = sheet.searchCol(col, 0, lastRow, text); row != -1;
             row = row >= lastRow ? -1 : sheet.searchCol(col, row + 1, lastRow, text))
            replaceCell(col, row);
    };
    switch (scope) {
    case ScopeEntireCells:
        for (int c = 1; c <= lastCol; ++c) {
            result.searched = true;
            passDownColumn(c);
        }
        break;
    case ScopeSelectedRow:
        if (lastRow >= 1) {
            result.searched = true;
            passDownColumn(activeCol);
        }
        break;
    case ScopeSelectedColumn:
        if (lastCol >= 1) {
            result.searched = true;
            // The same walk as passDownColumn, turned to run along the active row: the column
            // advances and the row stays fixed.
            for (int col = sheet.searchRow(activeRow, 0, lastCol, text); col != -1;
                 col = col >= lastCol ? -1 : sheet.searchRow(activeRow, col + 1, lastCol, text))
                replaceCell(col, activeRow);
        }
        break;
    default:
        break;
    }
    // Without a replacement the remembered position is still 0, 0, so the active cell must stay
    // where it was.
    if (result.replaced > 0)
        sheet.setActiveCell(replacedCol, replacedRow);
    return result;
}

FindWorkSheet::FindWorkSheet(OrvexMainMDI* main)
    : OrvexDialog(main, FormName, QStringLiteral("Find"), 4770, 2025)
{
    lbl1 = new QLabel(QStringLiteral("Find(&F):"), this);
    lbl1->setObjectName(QStringLiteral("lbl1"));
    txtFind = new QLineEdit(QStringLiteral("Find Character"), this);
    txtFind->setObjectName(QStringLiteral("txtFind"));
    lbl1->setBuddy(txtFind);
    lblReplace = new QLabel(QStringLiteral("Replace(&R):"), this);
    lblReplace->setObjectName(QStringLiteral("lblReplace"));
    lblReplace->setEnabled(false);
    txtReplace = new QLineEdit(this);
    txtReplace->setObjectName(QStringLiteral("txtReplace"));
    txtReplace->setEnabled(false);
    lblReplace->setBuddy(txtReplace);
    lbl3 = new QLabel(QStringLiteral("Range:"), this);
    lbl3->setObjectName(QStringLiteral("lbl3"));
    FindcboSearch = new QComboBox(this);
    FindcboSearch->setObjectName(QStringLiteral("FindcboSearch"));
    // The order of these entries must match FindScope, because FindExecute passes the current
    // index on as the scope.
    FindcboSearch->addItems({ QStringLiteral("Entire Cells"), QStringLiteral("Selected Column"),
        QStringLiteral("Selected Row") });
    FindcboSearch->setCurrentIndex(ScopeEntireCells);
    cmdFindNext = makeButton(QStringLiteral("cmdFindNext"), QStringLiteral("Next Find"));
    cmdFindNext->setEnabled(false);
    cmdCancel = makeButton(QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    cmdReplace = makeButton(QStringLiteral("cmdReplace"), QStringLiteral("Replace"));
    cmdReplaceAll = makeButton(QStringLiteral("cmdReplaceAll"), QStringLiteral("Replace ALL"));
    cmdReplaceAll->setEnabled(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(lbl1, 0, 0);
    layout->addWidget(txtFind, 0, 1);
    layout->addWidget(cmdFindNext, 0, 2);
    layout->addWidget(lblReplace, 1, 0);
    layout->addWidget(txtReplace, 1, 1);
    layout->addWidget(cmdCancel, 1, 2);
    layout->addWidget(lbl3, 2, 0);
    layout->addWidget(FindcboSearch, 2, 1);
    layout->addWidget(cmdReplace, 2, 2);
    layout->addWidget(cmdReplaceAll, 3, 2);
    // Each call links one neighbour to the next, so a control added to the dialog has to be linked
    // on both sides to keep the chain whole. Tab goes through the input fields first, then the
    // buttons.
    setTabOrder(txtFind, txtReplace);
    setTabOrder(txtReplace, FindcboSearch);
    setTabOrder(FindcboSearch, cmdFindNext);
    setTabOrder(cmdFindNext, cmdCancel);
    setTabOrder(cmdCancel, cmdReplace);
    setTabOrder(cmdReplace, cmdReplaceAll);

    selectTextOnFocus(txtFind);
    selectTextOnFocus(txtReplace);
    // Connected after the preset text was set, so that text does not run txtFind_Change;
    // FindReplaceShow decides which buttons start enabled.
    connect(txtFind, &QLineEdit::textChanged, this, &FindWorkSheet::txtFind_Change);
    connect(txtReplace, &QLineEdit::textChanged, this, &FindWorkSheet::txtReplace_Change);
    connect(cmdFindNext, &QPushButton::clicked, this, &FindWorkSheet::cmdFindNext_Click);
    connect(cmdReplace, &QPushButton::clicked, this, [this] { FindExecute(QStringLiteral("Replace")); });
    connect(
        cmdReplaceAll, &QPushButton::clicked, this, [this] { FindExecute(QStringLiteral("ReplaceAll")); });
    connect(cmdCancel, &QPushButton::clicked, this, &FindWorkSheet::cmdCancel_Click);
}

void FindWorkSheet::keyPressEvent(QKeyEvent* event)
{
    // Escape takes the route of the Cancel button, so the find tools are switched on again before
    // the dialog goes.
    if (event->key() == Qt::Key_Escape) {
        cmdCancel->click();
        return;
    }
    OrvexDialog::keyPressEvent(event);
}

// In Replace mode typing never enables the find button, as its click handler acts only in the two
// find modes. The replace buttons depend on the replacement text instead.
void FindWorkSheet::txtFind_Change()
{
    if (txtFind->text().isEmpty())
        cmdFindNext->setEnabled(false);
    else if (state().FindMode != FindModeReplace)
        cmdFindNext->setEnabled(true);
}

void FindWorkSheet::txtReplace_Change()
{
    const bool any = !txtReplace->text().isEmpty();
    cmdReplace->setEnabled(any);
    cmdReplaceAll->setEnabled(any);
}

// One button serves two modes: Find starts at the beginning of the scope and ends the dialog, Find
// Next goes on after the active cell and leaves it open.
void FindWorkSheet::cmdFindNext_Click()
{
    if (state().FindMode == FindModeFind)
        FindExecute(QStringLiteral("Find"));
    else if (state().FindMode == FindModeNext)
        FindExecute(QStringLiteral("FindNext"));
}

void FindWorkSheet::cmdCancel_Click()
{
    FindToolsEnable();
    unloadForm();
}

void FindWorkSheet::FindToolsEnable()
{
    setFindToolsEnabled(main(), true);
}

// Carries out one action on the window found by handle, with the scope and texts read from the
// controls. Apart from an unknown action and an empty replacement, every path switches the find
// tools on again.
void FindWorkSheet::FindExecute(const QString& action)
{
    const bool find = action == QLatin1String("Find");
    const bool findNext = action == QLatin1String("FindNext");
    const bool replace = action == QLatin1String("Replace");
    const bool replaceAll = action == QLatin1String("ReplaceAll");
    if (!find && !findNext && !replace && !replaceAll)
        return;
    // Pairs with the unload at the end. The early return below is reached only by the replace
    // actions, so a hidden dialog is always unloaded.
    if (find)
        hide();
    // Needed although txtReplace_Change disables the buttons for an empty text: in Replace mode
    // they start enabled while the field is still empty. The dialog stays open for another try.
    if ((replace || replaceAll) && txtReplace->text().isEmpty()) {
        refuse(QStringLiteral("Please, input character"), QStringLiteral("Confirmation"));
        return;
    }
    DocumentWindow* window = main().activeChildByHandle();
    if (find && window) {
        main().mdiArea()->setActiveSubWindow(window);
        window->setFocus();
    }
    // A design sheet is searched in its own grid; any other window has nothing to search.
    grid::SheetModel* sheet = editableSheet(window);
    const int scope = FindcboSearch->currentIndex();
    const QString text = txtFind->text();
    const QString replacement = txtReplace->text();

    if (!sheet) {
        FindToolsEnable();
    } else if (replaceAll) {
        const ReplaceAllResult r = replaceAllInSheet(*sheet, scope, text, replacement);
        // A scope without data ends without a message.
        if (r.searched)
            inform(QStringLiteral("Replace characters"), QStringLiteral("Complete"));
        FindToolsEnable();
    } else {
        // Replace searches from the start of the scope as Find does, so a further click reaches
        // the next match once the replaced cell no longer matches.
        const FindHit hit = findInSheet(*sheet, scope, findNext, text);
        if (!hit.searched) {
            FindToolsEnable();
        } else if (hit.found && replace) {
            sheet->setText(hit.col, hit.row, replacement);
            sheet->setActiveCell(hit.col, hit.row);
            FindToolsEnable();
            inform(QStringLiteral("Replace character"), QStringLiteral("Confirmation"));
        } else if (hit.found) {
            sheet->setActiveCell(hit.col, hit.row);
            FindToolsEnable();
            inform(QStringLiteral("Find character"), QStringLiteral("Success Find"));
        } else if (replace) {
            inform(QStringLiteral("Fail to replace character"), QStringLiteral("Confirmation"));
            FindToolsEnable();
        } else {
            inform(QStringLiteral("Fail to find character"), QStringLiteral("Result"));
            FindToolsEnable();
        }
    }
    // The hidden Find dialog is never shown again; unloaded, it no longer counts among the open forms.
    if (find)
        unloadForm();
}

// The mode is stored for the button handlers, which read it to choose the action. Another value
// leaves the stored mode and the constructor's button states alone.
void FindReplaceShow(OrvexMainMDI& main, int mode)
{
    auto* dlg = new FindWorkSheet(&main);
    main.state().CurrentFindDialog = dlg;
    if (mode == FindModeFind || mode == FindModeNext) {
        dlg->lblReplace->setEnabled(false);
        // The constructor leaves this button off and the preset search text raises no change, so
        // it has to be enabled here.
        dlg->cmdFindNext->setEnabled(true);
        dlg->cmdReplace->setEnabled(false);
        dlg->cmdReplaceAll->setEnabled(false);
        main.state().FindMode = mode;
    } else if (mode == FindModeReplace) {
        dlg->lblReplace->setEnabled(true);
        dlg->cmdFindNext->setEnabled(false);
        dlg->cmdReplace->setEnabled(true);
        dlg->cmdReplaceAll->setEnabled(true);
        main.state().FindMode = FindModeReplace;
        dlg->txtReplace->setEnabled(true);
    }
    // Switched off before the dialog opens; a finished action, Cancel, Escape and the close box
    // switch them on again.
    setFindToolsEnabled(main, false);
    ui::showModal(dlg);
}

} // namespace shell
