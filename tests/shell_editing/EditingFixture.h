// A started main window with helpers to fill, select and read the active worksheet and design sheets.
#pragma once

#include "ShellFixture.h"
#include "TestSupport.h"

#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "shell/CommandDispatcher.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexDoc.h"

#include <QMdiArea>
#include <QTest>

class EditingFixture : public ShellFixture {
protected:
    shell::OrvexDoc* doc()
    {
        for (shell::DocumentWindow* w : main->documentWindows()) {
            if (auto* d = qobject_cast<shell::OrvexDoc*>(w))
                return d;
        }
        return nullptr;
    }
    grid::SheetModel* sheet() { return doc()->OrvexSheet(); }

    // Cells written from A1 as a spreadsheet hands them over (TAB between cells, CR LF between rows).
    void fill(grid::SheetModel* s, const QString& text) { s->pasteText(1, 1, text); }
    void fill(const QString& text) { fill(sheet(), text); }
    // The used area as TAB/CR LF text.
    static QString cells(grid::SheetModel* s) { return s->blockText(1, 1, s->dataColCnt(), s->dataRowCnt()); }
    QString cells() { return cells(sheet()); }

    void activate(shell::DocumentWindow* w)
    {
        main->mdiArea()->setActiveSubWindow(w);
        QApplication::processEvents();
    }

    // A design sheet as its creators make one: counter advanced, caption set, shown and active.
    shell::DOEDoc* newDesign(const QString& caption)
    {
        auto* d = new shell::DOEDoc(main.get());
        main->state().CurrentDesignSheet = d;
        main->advanceWorkSheetCount();
        d->setCaption(caption);
        main->addDocumentWindow(d);
        d->show();
        activate(d);
        return d;
    }

    bool enabledIn(const char* b, const char* t) { return band(b)->tool(QString::fromLatin1(t))->enabled(); }
    bool checkedIn(const char* b, const char* t) { return band(b)->tool(QString::fromLatin1(t))->checked(); }
    menubar::Tool* toolIn(const char* b, const char* t) { return band(b)->tool(QString::fromLatin1(t)); }
    bool run(const char* command) { return main->dispatcher().dispatchName(QString::fromLatin1(command)); }

    // A real left click on a cell of a grid view.
    static void clickCell(grid::SheetView* view, int col, int row, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QRect r = view->visualRect(view->sheetModel()->cellIndex(col, row));
        QTest::mouseClick(view->viewport(), button, mods, r.center());
    }
};
