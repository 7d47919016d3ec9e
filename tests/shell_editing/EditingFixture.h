// A started main window with helpers to fill, select and read the active worksheet and design sheets.
#pragma once

#include "ShellFixture.h"
#include "TestSupport.h"

#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "shell/CommandDispatcher.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexDoc.h"

#include <QAbstractButton>
#include <QDir>
#include <QMdiArea>
#include <QMessageBox>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <functional>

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

    // Entries typed into a grid view with real key events, from its active cell on, as a user types
    // them: the first key opens the cell's editor, the others go to the editor, and the end key (Enter,
    // Tab, ...) finishes each entry.
    static void typeEntries(grid::SheetView* view, const QStringList& entries, Qt::Key end = Qt::Key_Return,
        Qt::KeyboardModifiers endModifiers = Qt::NoModifier)
    {
        for (const QString& entry : entries) {
            QTest::keyClicks(view, entry.left(1));
            QWidget* editor = view->indexWidget(view->currentIndex());
            ASSERT_NE(editor, nullptr) << "no editor opened for " << entry.toStdString();
            QTest::keyClicks(editor, entry.mid(1));
            QTest::keyClick(editor, end, endModifiers);
            QApplication::processEvents(); // the delegate commits an Enter through a queued call
        }
    }

    // The program's own message box while it is shown (the real prompter), or null.
    static QMessageBox* shownMessageBox()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible())
                return box;
        return nullptr;
    }
    // With ORVEX_SHOTS naming a folder, the box and the whole screen (under a real display) as PNG files.
    static void shoot(QWidget* box, const QString& name)
    {
        const QString folder = qEnvironmentVariable("ORVEX_SHOTS");
        if (folder.isEmpty())
            return;
        EXPECT_TRUE(QTest::qWaitForWindowExposed(box));
        QTest::qWait(200);
        box->grab().save(QDir(folder).filePath(name + QStringLiteral("-box.png")));
        if (QScreen* screen = QGuiApplication::primaryScreen())
            screen->grabWindow(0).save(QDir(folder).filePath(name + QStringLiteral("-screen.png")));
    }
    // What a message box showed: its text and its button texts (without mnemonic marks, sorted).
    struct SeenBox {
        QString text;
        QStringList buttons;
    };
    // Runs act with the program's own message boxes instead of the scripted prompter: the first box
    // shown is read, pictured (see shoot) under shotName and answered by answer.
    SeenBox withRealBox(const QString& shotName, const std::function<void(QMessageBox*)>& answer,
        const std::function<void()>& act)
    {
        SeenBox seen;
        ui::setPrompter(nullptr);
        QTimer::singleShot(0, [&] {
            QMessageBox* box = shownMessageBox();
            if (!box)
                return;
            seen.text = box->text();
            for (QAbstractButton* b : box->buttons())
                seen.buttons << b->text().remove(u'&');
            seen.buttons.sort();
            shoot(box, shotName);
            answer(box);
        });
        act();
        ui::setPrompter(&prompter);
        return seen;
    }

    // A real left click on a cell of a grid view.
    static void clickCell(grid::SheetView* view, int col, int row, Qt::MouseButton button = Qt::LeftButton,
        Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        const QRect r = view->visualRect(view->sheetModel()->cellIndex(col, row));
        QTest::mouseClick(view->viewport(), button, mods, r.center());
    }
};
