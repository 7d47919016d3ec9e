// The file dialogs: the program's filter texts as Qt lists them, and Qt's own dialog listing, choosing and
// starting where the last file was chosen.
#include "TestSupport.h"

#include "platform/ui/FileFilter.h"
#include "platform/ui/Prompter.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListView>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

namespace {

const QString ExchangeFilter
    = QStringLiteral("MS Excel 2002/2003(*.xls)|*.xls|Text(Tab) File(*.txt)|*.txt|Text File(*.txt)|*.txt");

bool waitFor(const std::function<bool()>& done, int ms = 5000)
{
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return done();
}

// The names the dialog's file list shows, sorted.
QStringList listedFiles(QFileDialog* d)
{
    auto* view = d->findChild<QListView*>(QStringLiteral("listView"));
    if (!view)
        return { QStringLiteral("<no list>") };
    const QAbstractItemModel* m = view->model();
    const QModelIndex root = view->rootIndex();
    QStringList out;
    for (int r = 0; r < m->rowCount(root); ++r)
        out << m->index(r, 0, root).data().toString();
    out.sort();
    return out;
}

// Types a file name into the dialog's name box, as a user does.
void typeName(QFileDialog* d, const QString& name)
{
    auto* edit = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(edit, nullptr);
    edit->setFocus();
    edit->setText(name);
}

// Calls call, which opens a modal file dialog, and runs act on that dialog once it shows; a dialog act
// leaves open is cancelled.
QString withDialog(const std::function<QString()>& call, const std::function<void(QFileDialog*)>& act)
{
    QTimer timer;
    timer.setInterval(10);
    bool seen = false;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d || seen)
            return;
        seen = true;
        timer.stop();
        act(d);
        if (d->isVisible())
            d->reject();
    });
    timer.start();
    const QString chosen = call();
    EXPECT_TRUE(seen) << "no file dialog was shown";
    return chosen;
}

}  // namespace

class FileDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(folder.isValid());
        for (const char* name : { "a.orx", "b.xls", "c.txt", "d.csv", "e.mdb", "f.jpeg", "g.pdf" }) {
            QFile f(folder.filePath(QString::fromLatin1(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("74.002\r\n");
        }
    }
    QTemporaryDir folder;
};

// Every filter text the program's file dialogs use, and the forms the conversion has to cope with.
TEST(FileFilterText, EachEntryBecomesAQtNameFilter)
{
    struct Case {
        QString program;
        QStringList qt;
    };
    const std::vector<Case> cases {
        { QStringLiteral("Orvex 2.0 file(*.orx)|*.orx"), { QStringLiteral("Orvex 2.0 file (*.orx)") } },
        { QStringLiteral("Orvex2 File(*.orx)|*.orx"), { QStringLiteral("Orvex2 File (*.orx)") } },
        { ExchangeFilter,
            { QStringLiteral("MS Excel 2002/2003 (*.xls)"), QStringLiteral("Text(Tab) File (*.txt)"),
                QStringLiteral("Text File (*.txt)") } },
        { QStringLiteral("MS Access Database File(*.mdb)|*.mdb"),
            { QStringLiteral("MS Access Database File (*.mdb)") } },
        { QStringLiteral("JPEG File(*.jpeg)|*.jpeg"), { QStringLiteral("JPEG File (*.jpeg)") } },
        { QStringLiteral("PDF File(*.pdf)|*.pdf"), { QStringLiteral("PDF File (*.pdf)") } },
        // Several patterns in one entry are listed together.
        { QStringLiteral("Pictures|*.jpeg;*.png"), { QStringLiteral("Pictures (*.jpeg *.png)") } },
        // "*.*" is every file, also one without a dot.
        { QStringLiteral("All files(*.*)|*.*"), { QStringLiteral("All files (*)") } },
        // The pattern field decides; a description naming other patterns keeps its text.
        { QStringLiteral("Book(*.xls)|*.xlsx"), { QStringLiteral("Book(*.xls) (*.xlsx)") } },
        // A description left without its pattern is no entry.
        { QStringLiteral("Sheets(*.xls)|*.xls|Lonely"), { QStringLiteral("Sheets (*.xls)") } },
        { QStringLiteral("Data (*.dat)"), { QStringLiteral("Data (*.dat)") } },
        { QString(), {} },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ui::qtNameFilters(c.program), c.qt) << c.program.toStdString();
        EXPECT_EQ(ui::qtFileFilter(c.program), c.qt.join(QStringLiteral(";;"))) << c.program.toStdString();
    }
}

// Qt's own dialog, opened by the real prompter, lists under each entry of each filter text the files of
// that kind in a folder holding one file of every kind.
TEST_F(FileDialog, EachEntryListsItsFiles)
{
    struct Case {
        QString filter;
        std::vector<QStringList> listed; // per entry
    };
    const std::vector<Case> cases {
        { QStringLiteral("Orvex 2.0 file(*.orx)|*.orx"), { { QStringLiteral("a.orx") } } },
        { QStringLiteral("Orvex2 File(*.orx)|*.orx"), { { QStringLiteral("a.orx") } } },
        { ExchangeFilter,
            { { QStringLiteral("b.xls") }, { QStringLiteral("c.txt") }, { QStringLiteral("c.txt") } } },
        { QStringLiteral("MS Access Database File(*.mdb)|*.mdb"), { { QStringLiteral("e.mdb") } } },
        { QStringLiteral("JPEG File(*.jpeg)|*.jpeg"), { { QStringLiteral("f.jpeg") } } },
        { QStringLiteral("PDF File(*.pdf)|*.pdf"), { { QStringLiteral("g.pdf") } } },
    };
    ui::QtPrompter real;
    for (const Case& c : cases) {
        std::vector<QStringList> seen;
        QStringList entries;
        withDialog([&] { return real.openFileName(QStringLiteral("Open"), c.filter, folder.path()); },
            [&](QFileDialog* d) {
                entries = d->nameFilters();
                for (const QString& entry : entries) {
                    d->selectNameFilter(entry);
                    const size_t i = seen.size();
                    waitFor([&] { return i < c.listed.size() && listedFiles(d) == c.listed[i]; });
                    seen.push_back(listedFiles(d));
                }
            });
        EXPECT_EQ(entries, ui::qtNameFilters(c.filter));
        EXPECT_EQ(seen, c.listed) << c.filter.toStdString();
    }
}

// The chosen entry comes back with the file; the next dialog starts in that file's folder with that
// entry selected; the first starts in the home folder.
TEST_F(FileDialog, ChoiceComesBackAndTheNextDialogStartsThere)
{
    ui::QtPrompter real;
    QString startedIn;
    int chosenEntry = -1;
    const QString txt = folder.filePath(QStringLiteral("c.txt"));
    const QString opened
        = withDialog([&] { return real.openFileName(QString(), ExchangeFilter, QString(), &chosenEntry); },
            [&](QFileDialog* d) {
                startedIn = d->directory().absolutePath();
                d->setDirectory(folder.path());
                d->selectNameFilter(QStringLiteral("Text File (*.txt)"));
                typeName(d, QStringLiteral("c.txt"));
                static_cast<QDialog*>(d)->accept(); // the dialog's own Open/Save handling
            });
    EXPECT_EQ(QDir(startedIn).canonicalPath(), QDir(QDir::homePath()).canonicalPath());
    EXPECT_EQ(QFileInfo(opened).canonicalFilePath(), QFileInfo(txt).canonicalFilePath());
    EXPECT_EQ(chosenEntry, 3);

    // A save under the tab entry named like a workbook: the entry, not the name, is what comes back.
    QString selectedFirst;
    bool asksBeforeReplacing = false;
    const QString named = folder.filePath(QStringLiteral("out.xls"));
    const QString saved
        = withDialog([&] { return real.saveFileName(QString(), ExchangeFilter, QString(), &chosenEntry); },
            [&](QFileDialog* d) {
                startedIn = d->directory().absolutePath();
                selectedFirst = d->selectedNameFilter();
                asksBeforeReplacing = !d->testOption(QFileDialog::DontConfirmOverwrite);
                d->selectNameFilter(QStringLiteral("Text(Tab) File (*.txt)"));
                typeName(d, QStringLiteral("out.xls"));
                static_cast<QDialog*>(d)->accept(); // the dialog's own Open/Save handling
            });
    EXPECT_EQ(QDir(startedIn).canonicalPath(), QDir(folder.path()).canonicalPath());
    EXPECT_EQ(selectedFirst, QStringLiteral("Text File (*.txt)"));
    EXPECT_TRUE(asksBeforeReplacing);
    EXPECT_EQ(QFileInfo(saved).absoluteFilePath(), QFileInfo(named).absoluteFilePath());
    EXPECT_EQ(chosenEntry, 2);

    // A command that asks its own question before replacing a file gets a dialog that asks none; cancel
    // tells no entry.
    withDialog(
        [&] {
            return real.saveFileName(QString(), QStringLiteral("Orvex 2.0 file(*.orx)|*.orx"), QString(),
                &chosenEntry, ui::Overwrite::CallerAsks);
        },
        [&](QFileDialog* d) { asksBeforeReplacing = !d->testOption(QFileDialog::DontConfirmOverwrite); });
    EXPECT_FALSE(asksBeforeReplacing);
    EXPECT_EQ(chosenEntry, 0);
}
