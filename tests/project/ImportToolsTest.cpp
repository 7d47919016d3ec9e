// Import Data and the database import through their tools, headless: the question before a worksheet
// that holds data is replaced, refusals that say why and change nothing, and Cancel while a file is read.
#include "TestSupport.h"
#include "WorksheetFileFixture.h"

#include "../FailingAllocation.h"

#include "platform/basic/MemoryBudget.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/basic/ParallelParts.h"
#include "platform/grid/SheetModel.h"
#include "platform/xls/XlsWriter.h"
#include "project/DataExchange.h"
#include "project/DatabaseImport.h"
#include "ProgressCancelClick.h"
#include "project/ImportSteps.h"
#include "project/ProjectFile.h"
#include "shell/OrvexDoc.h"
#include "shell/RenameDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QLineEdit>
#include <QFile>
#include <QListWidget>
#include <QMdiArea>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace {

const QString ImportQuestion
    = QStringLiteral("WorkSheet 1 holds data. Replace its cells with the imported file?");
// The file dialog's comma-delimited text entry.
constexpr int CommaEntry = 3;

}  // namespace

class ImportTools : public WorksheetFileFixture {
protected:
    // 500 measurements around 74.002 with a lot label beside them, a column title, and a layout of its
    // own (one header row, 12-point cells, 40 columns by 600 rows).
    void fillWorksheet()
    {
        grid::SheetModel& s = sheet();
        s.setMaxCols(40);
        s.setMaxRows(600);
        for (int r = 1; r <= 500; ++r)
            s.setText(1, r, QString::number(74.002 + ((r * 37) % 21 - 10) / 1000.0, 'f', 3));
        s.setText(9, 3, QStringLiteral("Lot 7"));
        s.setText(1, grid::HeaderRow2, QStringLiteral("Diameter"));
        s.setColHeaderRows(1);
        s.setFontSize({ -1, -1, -1, -1 }, 12);
    }
    // What the user sees of the worksheet: every cell, the titles, the header rows, fonts and size.
    QString look()
    {
        grid::SheetModel& s = sheet();
        return s.blockText(-1, -1, -1, -1)
            + QStringLiteral("|%1|%2|%3|%4|%5|%6")
                  .arg(s.headerText(1, 1))
                  .arg(s.colHeaderRows())
                  .arg(s.fontSize(1, 1))
                  .arg(s.fontSize(1, grid::HeaderRow2))
                  .arg(s.maxCols())
                  .arg(s.maxRows());
    }
    // Import Data of path, chosen under the dialog's filter entry (from 1; 0: not told), answering the
    // question (if one comes) with answer.
    void importAnswering(const QString& path, ui::Answer answer, int filterEntry = 0)
    {
        prompter.clear();
        prompter.queueFile(path, filterEntry);
        prompter.queueAnswer(answer);
        click("mnuDataImport");
    }
};

namespace {

// Notes, for every message, whether a "Reading ..." window was still on screen behind it.
class ProgressWatchingPrompter : public ui::ScriptedPrompter {
public:
    std::vector<bool> progressShown;

protected:
    ui::Answer showMessage(const QString& text, ui::Buttons buttons, ui::Icon icon, const QString& title,
        ui::Answer defaultButton) override
    {
        bool reading = false;
        for (QWidget* w : QApplication::topLevelWidgets())
            reading = reading || (qobject_cast<QProgressDialog*>(w) && w->isVisible());
        progressShown.push_back(reading);
        return ScriptedPrompter::showMessage(text, buttons, icon, title, defaultButton);
    }
};

QByteArray repeatedBytes(const QByteArray& piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

// 1,000 rows of two measurements under their titles: 2,002 cells.
QByteArray measurementRows()
{
    QByteArray out = "X1,X2\r\n";
    for (int r = 1; r <= 1000; ++r)
        out += QByteArray::number(73.99 + (r % 21) / 1000.0, 'f', 3) + ',' + QByteArray::number(r) + "\r\n";
    return out;
}

// Memory runs out once an import has put that many cells apart, until the guard goes.
struct ImportMemoryFault {
    explicit ImportMemoryFault(std::size_t cells) { project::failImportAfterCellsForTesting(cells); }
    ~ImportMemoryFault() { project::failImportAfterCellsForTesting(0); }
};

// The fixture's prompter, with something that happens while a file dialog is open (the user switches
// windows, or a native dialog leaves the application without an active window).
class PrompterBusyDuringFileDialog : public ui::Prompter {
public:
    PrompterBusyDuringFileDialog(ui::ScriptedPrompter& inner, std::function<void()> meanwhile)
        : inner_(inner)
        , meanwhile_(std::move(meanwhile))
    {
    }
    std::optional<int> chooseColour(int initial) override { return inner_.chooseColour(initial); }
    std::optional<ui::FontChoice> chooseFont(const ui::FontChoice& initial) override
    {
        return inner_.chooseFont(initial);
    }
    bool confirmPrint(const QString& title) override { return inner_.confirmPrint(title); }

protected:
    ui::Answer showMessage(const QString& text, ui::Buttons buttons, ui::Icon icon, const QString& title,
        ui::Answer defaultButton) override
    {
        return inner_.message(text, buttons, icon, title, defaultButton);
    }
    QString fileName(bool save, const QString& title, const QString& filter, const QString& folder,
        int* filterIndex, ui::Overwrite overwrite) override
    {
        meanwhile_();
        return save ? inner_.saveFileName(title, filter, folder, filterIndex, overwrite)
                    : inner_.openFileName(title, filter, folder, filterIndex);
    }

private:
    ui::ScriptedPrompter& inner_;
    std::function<void()> meanwhile_;
};

// Answers Yes to the question before an import replaces cells, and makes the first allocation the
// program's own code asks for after it fail, as memory running out would.
class MemoryRunsOutAfterTheQuestion : public ui::ScriptedPrompter {
protected:
    ui::Answer showMessage(const QString& text, ui::Buttons buttons, ui::Icon icon, const QString& title,
        ui::Answer defaultButton) override
    {
        const ui::Answer a = ScriptedPrompter::showMessage(text, buttons, icon, title, defaultButton);
        if (text == ImportQuestion)
            failing_allocation::failInOwnCodeAfter(0);
        return a;
    }
};

} // namespace

TEST_F(ImportTools, AWorksheetWithDataIsReplacedOnlyAfterYes)
{
    const QString lot = file(QStringLiteral("lot.csv"), "X1,X2\r\n74.002,-0.5\r\n73.998,1\r\n");
    const QString book = fixtureFile(QStringLiteral("xls/measurements.xls"));

    // An empty worksheet is filled without a question.
    prompter.queueFile(lot);
    click("mnuDataImport");
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(sheet().text(2, 2), QStringLiteral("-0.5"));

    for (const QString& path : { lot, book }) {
        SCOPED_TRACE(path.toStdString());
        fillWorksheet();
        const QString before = look();
        importAnswering(path, ui::Answer::No);
        ASSERT_EQ(prompter.calls.size(), 1u);
        EXPECT_EQ(prompter.calls[0].text, ImportQuestion);
        EXPECT_EQ(prompter.calls[0].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(prompter.calls[0].title, QStringLiteral("Confirmation"));
        EXPECT_EQ(look(), before);

        importAnswering(path, ui::Answer::Yes);
        ASSERT_EQ(prompter.calls.size(), 1u);
        EXPECT_EQ(prompter.calls[0].text, ImportQuestion);
        EXPECT_EQ(sheet().text(1, 1), QStringLiteral("X1"));
        EXPECT_EQ(sheet().text(9, 3), QString()); // nothing of the old cells beside or below the file's
        EXPECT_EQ(sheet().text(1, 500), QString());
        EXPECT_EQ(sheet().maxCols(), grid::MaxGridSize);
    }
    // The workbook (see the fixtures' README) ends in row 29 with six columns.
    EXPECT_EQ(sheet().dataRowCnt(), 29);
    EXPECT_EQ(sheet().dataColCnt(), 6);
}

TEST_F(ImportTools, AFailedImportSaysWhyAndChangesNothing)
{
    std::mt19937 engine(7);
    QByteArray noise(5 << 20, '\0');
    for (char& b : noise)
        b = char(engine() & 0xFF);
    const QString fifo = dir.filePath(QStringLiteral("pipe.xls"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    struct Case {
        QString path;
        const char* reason;
        bool asked; // whether the question comes before the refusal
    };
    const Case cases[] = {
        { file(
              QStringLiteral("quote.csv"), "X1,X2\r\n\"74.002,1\r\n" + repeatedBytes("73.998,2\r\n", 100000)),
            "Row 2 has a quote that is not closed within 1,000 lines.", true },
        { file(QStringLiteral("noise.csv"), noise), "The file is not text.", true },
        { file(QStringLiteral("rows.csv"), repeatedBytes("1\n", 1000001)),
            "The file has more than 1,000,000 rows.", true },
        { file(QStringLiteral("fake.xls"), "no workbook"), "The file is not an Excel 97-2003 workbook.", true },
        // A sound workbook with a cell of 20,000 characters, more than its reader takes.
        { fixtureFile(QStringLiteral("xls/long_text.xls")), "A cell's text is longer than the reader can take.",
            true },
        { fifo, "The file is not a regular file.", false }, // refused at once, before anything opens it
    };
    fillWorksheet();
    const QString before = look();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.reason);
        importAnswering(c.path, ui::Answer::Yes);
        ASSERT_EQ(prompter.calls.size(), c.asked ? 2u : 1u);
        EXPECT_EQ(prompter.calls.front().text == ImportQuestion, c.asked);
        const ui::MessageCall& refusal = prompter.calls.back();
        EXPECT_EQ(refusal.text, QStringLiteral("Import did not succeed\r\n\r") + QString::fromLatin1(c.reason));
        EXPECT_EQ(refusal.icon, ui::Icon::Information);
        EXPECT_EQ(refusal.title, QStringLiteral("Confirmation"));
        EXPECT_EQ(look(), before);
    }
}

// Cancel in the progress dialog while the workbook is read: through the test seam, and with a click on
// the real dialog's button.
TEST_F(ImportTools, CancelWhileAWorkbookIsReadChangesNothing)
{
    fillWorksheet();
    const QString before = look();
    runner.expect(
        project::ReadProgress::FormName, [](QDialog* d) { static_cast<QProgressDialog*>(d)->cancel(); });
    prompter.queueFile(fixtureFile(QStringLiteral("xls/measurements.xls")));
    click("mnuDataImport");
    EXPECT_EQ(runner.working, QStringList { project::ReadProgress::FormName });
    ASSERT_EQ(prompter.calls.size(), 1u); // the question, and nothing after Cancel
    EXPECT_EQ(look(), before);

    prompter.clear();
    ClickedProgress clicked;
    clickCancelWhenShown(main.get(), &clicked);
    prompter.queueFile(fixtureFile(QStringLiteral("xls/measurements.xls")));
    click("mnuDataImport");
    EXPECT_EQ(clicked.title, QStringLiteral("Import Data"));
    EXPECT_EQ(clicked.label, QStringLiteral("Reading measurements.xls ..."));
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(look(), before);
    EXPECT_EQ(main->findChild<QProgressDialog*>(project::ReadProgress::FormName), nullptr);
}

// A Cancel pressed while the last piece of a file is read (on its way as the question before that piece
// passes) is heard before the cells go in: the worksheet stays as it was and nothing is said.
TEST_F(ImportTools, ACancelAsTheReadingEndsIsHeardBeforeTheCellsGoIn)
{
    const QByteArray bytes = repeatedBytes(measurementRows(), 200); // 2.8 MB: read in three pieces of 1 MB
    const QString pieces = file(QStringLiteral("pieces.csv"), bytes);
    const int lastPieceQuestion
        = int((bytes.size() + (1 << 20) - 1) >> 20) - 1; // asked before each piece but the first
    importAnswering(file(QStringLiteral("small.csv"), "A,B\r\n1.5,x\r\n"), ui::Answer::Yes);
    const QString before = look();

    runner.questions = 0;
    runner.atQuestion = [lastPieceQuestion](QDialog* d, int question) {
        if (question == lastPieceQuestion)
            QMetaObject::invokeMethod(
                static_cast<QProgressDialog*>(d), &QProgressDialog::cancel, Qt::QueuedConnection);
    };
    importAnswering(pieces, ui::Answer::Yes);
    runner.atQuestion = {};
    EXPECT_EQ(runner.questions, lastPieceQuestion + 1) << "heard at the question after";
    EXPECT_EQ(prompter.calls.size(), 1u)
        << "the question before the cells are replaced, and nothing after Cancel";
    EXPECT_EQ(look(), before);
    EXPECT_EQ(main->findChild<QProgressDialog*>(project::ReadProgress::FormName), nullptr);

    // Without the Cancel the same file imports.
    importAnswering(pieces, ui::Answer::Yes);
    EXPECT_EQ(sheet().text(2, 200 * 1001), QStringLiteral("1000"));
}

// Shippers of nwind.mdb is a 3 x 3 table (mdbtools' mdb-export: ShipperID, CompanyName, Phone).
TEST_F(ImportTools, ADatabaseTableReplacesTheWholeWorksheetAfterYes)
{
    grid::SheetModel& s = sheet();
    for (int r = 1; r <= 1000; ++r)
        for (int c = 1; c <= 12; ++c)
            s.setText(c, r, QString::number(r * 100 + c));
    for (int c = 1; c <= 12; ++c)
        s.setText(c, grid::HeaderRow2, QStringLiteral("Old %1").arg(c));
    const auto chooseShippers = [](QDialog* d) {
        auto* dlg = static_cast<project::DBTableListField*>(d);
        dlg->DBList->setCurrentItem(
            dlg->DBList->findItems(QStringLiteral("Shippers"), Qt::MatchExactly).front());
        dlg->BtnOk->click();
    };
    const QString before = look();
    prompter.queueFile(fixtureFile(QStringLiteral("mdb/nwind.mdb")));
    prompter.queueAnswer(ui::Answer::No);
    runner.expect(project::DBTableListField::FormName, chooseShippers);
    click("mnuDB");
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].text, ImportQuestion);
    EXPECT_EQ(look(), before);

    prompter.clear();
    prompter.queueFile(fixtureFile(QStringLiteral("mdb/nwind.mdb")));
    prompter.queueAnswer(ui::Answer::Yes);
    runner.expect(project::DBTableListField::FormName, chooseShippers);
    click("mnuDB");
    ASSERT_EQ(prompter.calls.size(), 2u);
    EXPECT_EQ(prompter.calls[1].text, QStringLiteral("Success Database Open"));
    int filled = 0;
    for (int r = 1; r <= 1000; ++r)
        for (int c = 1; c <= 12; ++c)
            filled += !s.text(c, r).isEmpty();
    EXPECT_EQ(filled, 9);
    EXPECT_EQ(s.text(2, 1), QStringLiteral("Speedy Express"));
    EXPECT_EQ(s.text(3, 3), QStringLiteral("(503) 555-9931"));
    EXPECT_EQ(s.colHeaderRows(), 2);
    QStringList titles;
    for (int c = 1; c <= 12; ++c)
        titles << s.text(c, grid::HeaderRow2);
    EXPECT_EQ(
        titles, (QStringList { "ShipperID", "CompanyName", "Phone", "", "", "", "", "", "", "", "", "" }));
    EXPECT_EQ(s.headerText(1, 0), QStringLiteral("A"));
}

TEST_F(ImportTools, ADatabaseThatCannotBeReadSaysWhyAndACancelChangesNothing)
{
    fillWorksheet();
    const QString before = look();
    prompter.queueFile(fixtureFile(QStringLiteral("xls/measurements.xls")));
    click("mnuDB");
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].text,
        QStringLiteral("Fail Database Open\r\n\rThe file is not an Access database."));
    EXPECT_EQ(look(), before);

    // Cancel while the table list is read: no table dialog, no message.
    prompter.clear();
    runner.expect(
        project::ReadProgress::FormName, [](QDialog* d) { static_cast<QProgressDialog*>(d)->cancel(); });
    prompter.queueFile(fixtureFile(QStringLiteral("mdb/nwind.mdb")));
    click("mnuDB");
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_FALSE(runner.shown.contains(project::DBTableListField::FormName));
    EXPECT_EQ(look(), before);
}

// The progress window leaves the screen when the reading ends, before the message that tells how it went.
TEST_F(ImportTools, NoReadingWindowStaysBehindTheMessageThatFollows)
{
    struct Case {
        const char* tool;
        QString path;
        const char* message;
        bool tableChosen; // the database's tables were listed and one is read
    };
    const Case cases[] = {
        { "mnuDB", fixtureFile(QStringLiteral("mdb/nwind.mdb")), "Success Database Open", true },
        { "mnuDB", file(QStringLiteral("fake.mdb"), "no database"), "Fail Database Open", false },
        { "mnuDataImport", fixtureFile(QStringLiteral("xls/measurements.xls")), nullptr, false },
        { "mnuDataImport", file(QStringLiteral("fake.xls"), "no workbook"), "Import did not succeed", false },
        { "mnuDataImport", fixtureFile(QStringLiteral("xls/long_text.xls")), "Import did not succeed", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        ProgressWatchingPrompter watching;
        ui::setPrompter(&watching);
        watching.queueFile(c.path);
        watching.queueAnswer(ui::Answer::Yes); // to the question before an import replaces cells
        runner.working.clear();
        if (c.tableChosen) {
            runner.expect(project::DBTableListField::FormName, [](QDialog* d) {
                static_cast<project::DBTableListField*>(d)->BtnOk->click();
            });
        }
        click(c.tool);
        ui::setPrompter(&prompter);
        EXPECT_FALSE(runner.working.isEmpty()); // a reading window was shown
        const QStringList texts = watching.texts();
        if (c.message) {
            ASSERT_FALSE(texts.isEmpty());
            EXPECT_TRUE(texts.back().startsWith(QString::fromLatin1(c.message))) << texts.back().toStdString();
        }
        for (size_t i = 0; i < watching.progressShown.size(); ++i)
            EXPECT_FALSE(watching.progressShown[i]) << texts.value(int(i)).toStdString();
        EXPECT_EQ(main->findChild<QProgressDialog*>(project::ReadProgress::FormName), nullptr);
    }
}

// Memory that runs out half-way through the reading (a test seam throws std::bad_alloc once a given
// number of cells is built) leaves every old cell in place and says so.
TEST_F(ImportTools, AnImportThatRunsOutOfMemoryChangesNothing)
{
    const QString csv = file(QStringLiteral("rows.csv"), measurementRows());
    // Large enough to be read on several cores.
    const QString large = file(QStringLiteral("large.csv"), repeatedBytes(measurementRows(), 600)); // 8 MB
    const QString book = fixtureFile(QStringLiteral("xls/measurements.xls"));
    struct Case {
        QString path;
        std::size_t failingCell;
    };
    for (const Case& c : { Case { csv, 1 }, Case { csv, 1500 }, Case { large, 1000000 }, Case { book, 1 },
             Case { book, 40 } }) {
        SCOPED_TRACE(c.path.toStdString() + " at cell " + std::to_string(c.failingCell));
        fillWorksheet();
        const QString before = look();
        {
            const ImportMemoryFault fault(c.failingCell);
            importAnswering(c.path, ui::Answer::Yes);
        }
        ASSERT_EQ(prompter.calls.size(), 2u);
        EXPECT_EQ(prompter.calls[1].text,
            QStringLiteral("Import did not succeed\r\n\rThere is not enough memory to read the file."));
        EXPECT_EQ(look(), before);
        for (int r = 1; r <= 500; ++r)
            ASSERT_EQ(sheet().text(1, r), QString::number(74.002 + ((r * 37) % 21 - 10) / 1000.0, 'f', 3)) << r;
    }
    // Without the fault the same files import.
    importAnswering(csv, ui::Answer::Yes);
    EXPECT_EQ(sheet().text(2, 1001), QStringLiteral("1000"));
}

// Anything but memory running out thrown while a file is read is no want of memory: the import says the
// file cannot be read, and the sheet stays as it was; memory running out at the same step is told as such.
// The room for the pieces of an 8 MB file read on several cores is the reading's first allocation of
// 4 MB or more.
TEST_F(ImportTools, AReadingThatThrowsAnythingButMemoryRunningOutSaysTheFileCannotBeRead)
{
    if (basic::workerCount() < 2)
        GTEST_SKIP() << "a file is read in pieces gathered for several cores only where there are several";
    const QString large = file(QStringLiteral("large.csv"), repeatedBytes(measurementRows(), 600));
    const std::pair<failing_allocation::Thrown, const char*> cases[] = {
        { failing_allocation::Thrown::LengthError, "The file cannot be read." },
        { failing_allocation::Thrown::OutOfMemory, "There is not enough memory to read the file." },
    };
    for (const auto& [thrown, said] : cases) {
        SCOPED_TRACE(said);
        fillWorksheet();
        const QString before = look();
        failing_allocation::failFirstOfAtLeast(std::size_t(4) << 20, thrown);
        importAnswering(large, ui::Answer::Yes);
        EXPECT_TRUE(failing_allocation::disarm());
        ASSERT_EQ(prompter.calls.size(), 2u);
        EXPECT_EQ(
            prompter.calls[1].text, QStringLiteral("Import did not succeed\r\n\r") + QLatin1String(said));
        EXPECT_EQ(look(), before);
    }
}

// An import over a sheet of more than a million cells replaces them all; the former cells leave no
// trace in the next imports either.
TEST_F(ImportTools, AnImportOverALargeSheetReplacesItsCells)
{
    const QString large
        = file(QStringLiteral("large.csv"), repeatedBytes(measurementRows(), 600)); // 1,201,200 cells
    const QString small = file(QStringLiteral("small.csv"), "A,B\r\n1.5,x\r\n");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        importAnswering(large, ui::Answer::Yes);
        ASSERT_EQ(sheet().dataRowCnt(), 600 * 1001);
        EXPECT_EQ(sheet().text(1, 1002), QStringLiteral("X1"));
        EXPECT_EQ(sheet().text(2, 600 * 1001), QStringLiteral("1000"));
        importAnswering(small, ui::Answer::Yes);
        EXPECT_EQ(sheet().dataRowCnt(), 2);
        EXPECT_EQ(sheet().dataColCnt(), 2);
        EXPECT_EQ(sheet().text(1, 2), QStringLiteral("1.5"));
        EXPECT_EQ(sheet().text(2, 2), QStringLiteral("x"));
        EXPECT_EQ(sheet().text(1, 3), QString());
        EXPECT_EQ(sheet().text(2, 600 * 1001), QString());
    }
}

// Fields of blanks alone are no data either: spaces and tabs, quoted, in UTF-16, and over 2 MB, where the
// rows are split on several cores.
TEST_F(ImportTools, AFileWithoutCellsIsRefusedAndChangesNothing)
{
    fillWorksheet();
    const QString before = look();
    // A .txt file whose first line holds a tab is tab-separated, any other comma-delimited; a .csv is chosen
    // under the comma-delimited entry.
    const std::pair<const char*, QByteArray> files[] = { { "empty.txt", QByteArray() },
        { "empty.txt", QByteArray("\r\n\r\n") }, { "empty.txt", QByteArray(",,\r\n,\r\n") },
        { "empty.txt", QByteArray("\t\t\n") }, { "empty.txt", QByteArray("\xEF\xBB\xBF") },
        { "empty.txt", QByteArray("\xFF\xFE,\0\r\0\n\0", 8) }, { "blank.txt", QByteArray("   \r\n") },
        { "blank.txt", QByteArray("  \t  \n \t\n") }, { "blank.csv", QByteArray(" \t ,  \r\n\" \",\t\r\n") },
        { "blank.txt", QByteArray("\xFF\xFE \0,\0 \0\r\0\n\0", 12) },
        { "blank.csv", repeatedBytes("  , \t,   \r\n", 300000) } };
    for (const auto& [name, bytes] : files) {
        SCOPED_TRACE(bytes.left(32).toHex().toStdString());
        const QString path = file(QString::fromLatin1(name), bytes);
        importAnswering(path, ui::Answer::Yes, path.endsWith(QStringLiteral(".csv")) ? CommaEntry : 0);
        ASSERT_EQ(prompter.calls.size(), 2u);
        EXPECT_EQ(prompter.calls[0].text, ImportQuestion);
        EXPECT_EQ(prompter.calls[1].text, QStringLiteral("Import did not succeed\r\n\rThe file holds no data."));
        EXPECT_EQ(prompter.calls[1].title, QStringLiteral("Confirmation"));
        EXPECT_EQ(look(), before);
    }
}

// Blank fields beside data are cells like any other: a file of 2.4 MB of blanks with one number amid them
// is taken whole, wherever the cores' stretches of rows fall.
TEST_F(ImportTools, BlankFieldsBesideDataAreImported)
{
    const QByteArray blanks = repeatedBytes("  , \t,   \r\n", 150000);
    importAnswering(
        file(QStringLiteral("amid.csv"), blanks + " ,7.5,\r\n" + blanks), ui::Answer::Yes, CommaEntry);
    EXPECT_TRUE(prompter.calls.empty());
    EXPECT_EQ(sheet().text(2, 150001), QStringLiteral("7.5"));
    EXPECT_EQ(sheet().text(3, 1), QStringLiteral("   "));
    EXPECT_EQ(sheet().dataRowCnt(), 300001);
}

// Column titles label the cells an import replaces, and go with them: an .mdb table's field names do not
// stay over the columns of a text file or a workbook imported after it. A refused import keeps them.
TEST_F(ImportTools, TitlesOfReplacedCellsGoWithThem)
{
    const QString csv = file(QStringLiteral("lot.csv"), "74.002,-0.5\r\n73.998,1\r\n");
    const QString tabs = file(QStringLiteral("lot.txt"), "74.002\t-0.5\r\n");
    const QString book = fixtureFile(QStringLiteral("xls/measurements.xls"));
    const QString blank = file(QStringLiteral("blank.csv"), " ,\r\n");
    const auto titles = [this] {
        QStringList out;
        for (int c = 1; c <= 4; ++c)
            out << sheet().text(c, grid::HeaderRow2) + u'/' + sheet().text(c, grid::HeaderRow1);
        return out.join(u'|');
    };
    // The text files fill two columns, fewer than the table's three: the user's own title over the fourth, a
    // column without cells, stays. The workbook fills six, and its cells take the fourth column's title.
    const std::pair<QString, QString> cases[] = { { csv, QStringLiteral("/|/|/|Notes/") },
        { tabs, QStringLiteral("/|/|/|Notes/") }, { book, QStringLiteral("/|/|/|/") } };
    for (const auto& [path, after] : cases) {
        SCOPED_TRACE(path.toStdString());
        prompter.clear();
        prompter.queueFile(fixtureFile(QStringLiteral("mdb/nwind.mdb")));
        prompter.queueAnswer(ui::Answer::Yes);
        runner.expect(project::DBTableListField::FormName, [](QDialog* d) {
            auto* dlg = static_cast<project::DBTableListField*>(d);
            dlg->DBList->setCurrentItem(
                dlg->DBList->findItems(QStringLiteral("Shippers"), Qt::MatchExactly).front());
            dlg->BtnOk->click();
        });
        click("mnuDB");
        sheet().setText(4, grid::HeaderRow2, QStringLiteral("Notes")); // a title of the user's own
        ASSERT_EQ(titles(), QStringLiteral("ShipperID/|CompanyName/|Phone/|Notes/"));
        importAnswering(blank, ui::Answer::Yes);
        EXPECT_EQ(titles(), QStringLiteral("ShipperID/|CompanyName/|Phone/|Notes/"));
        importAnswering(path, ui::Answer::Yes);
        ASSERT_EQ(prompter.calls.size(), 1u); // the question only
        EXPECT_EQ(titles(), after);
        EXPECT_EQ(sheet().headerText(1, 0), QStringLiteral("A"));
    }
}

// Titles are data: titles typed over an empty worksheet are not replaced without the question. No keeps
// titles and sheet as they were; Yes replaces the titles of the columns the file fills (a title row of the
// file lands in the cells, as every row of it does) and keeps a title over a column the file leaves empty.
TEST_F(ImportTools, TitlesTypedOverAnEmptySheetAreAskedFor)
{
    const QString csv = file(QStringLiteral("lot.csv"), "Diameter,Lot\r\n74.002,A7\r\n73.998,A8\r\n");
    // The workbook (see the fixtures' README) fills six columns.
    const QString book = fixtureFile(QStringLiteral("xls/measurements.xls"));
    const auto typeTitle = [this](int col, const QString& title) {
        sheet().setActiveCell(col, 1);
        runner.expect(shell::HeaderName::FormName, [title](QDialog* d) {
            auto* h = static_cast<shell::HeaderName*>(d);
            h->Sheettxt->setText(title);
            h->CmdOk->click();
        });
        click("mnuSheetHeaderName");
    };
    const auto titles = [this] {
        QStringList out;
        for (int c = 1; c <= 8; ++c)
            out << sheet().text(c, grid::HeaderRow2) + u'/' + sheet().text(c, grid::HeaderRow1);
        return out.join(u'|');
    };
    struct Case {
        QString path;
        QString a1; // the file's first cell
        int cols; // the columns the file fills
    };
    for (const Case& c : { Case { csv, QStringLiteral("Diameter"), 2 }, Case { book, QStringLiteral("X1"), 6 } }) {
        SCOPED_TRACE(c.path.toStdString());
        sheet().clearRange(-1, -1, -1, -1);
        for (int col = 1; col <= 8; ++col)
            sheet().setText(col, grid::HeaderRow2, QString());
        typeTitle(1, QStringLiteral("Diameter"));
        typeTitle(2, QStringLiteral("Lot"));
        typeTitle(8, QStringLiteral("Operator"));
        ASSERT_EQ(sheet().dataColCnt(), 0);
        const QString titlesBefore = titles();
        ASSERT_EQ(titlesBefore, QStringLiteral("Diameter/|Lot/|/|/|/|/|/|Operator/"));
        const QString before = look();

        importAnswering(c.path, ui::Answer::No);
        ASSERT_EQ(prompter.calls.size(), 1u);
        EXPECT_EQ(prompter.calls[0].text, ImportQuestion);
        EXPECT_EQ(prompter.calls[0].buttons, ui::Buttons::YesNo);
        EXPECT_EQ(titles(), titlesBefore);
        EXPECT_EQ(look(), before);

        importAnswering(c.path, ui::Answer::Yes);
        ASSERT_EQ(prompter.calls.size(), 1u);
        EXPECT_EQ(prompter.calls[0].text, ImportQuestion);
        EXPECT_EQ(sheet().text(1, 1), c.a1);
        EXPECT_EQ(sheet().dataColCnt(), c.cols);
        EXPECT_EQ(titles(), QStringLiteral("/|/|/|/|/|/|/|Operator/"));
    }

    // A title over a column the file leaves empty is asked for all the same (the file is read after the
    // question) and stays.
    sheet().clearRange(-1, -1, -1, -1);
    for (int col = 1; col <= 8; ++col)
        sheet().setText(col, grid::HeaderRow2, QString());
    typeTitle(5, QStringLiteral("Notes"));
    importAnswering(csv, ui::Answer::Yes);
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(prompter.calls[0].text, ImportQuestion);
    EXPECT_EQ(titles(), QStringLiteral("/|/|/|/|Notes/|/|/|/"));
    EXPECT_EQ(sheet().text(2, 3), QStringLiteral("A8"));
}

// The file dialog is modal, but while it is open the active window may change, or be none (a native
// dialog makes the application inactive): the import goes to the worksheet chosen before.
TEST_F(ImportTools, TheWorksheetActiveBeforeTheFileDialogTakesTheImport)
{
    grid::SheetModel& first = sheet();
    auto* firstWindow = main->activeChild();
    click("mnuNew");
    ASSERT_NE(main->activeChild(), firstWindow);
    auto* second = qobject_cast<shell::OrvexDoc*>(main->activeChild());
    ASSERT_NE(second, nullptr);
    second->OrvexSheet()->setText(3, 3, QStringLiteral("second"));
    const QString lot = file(QStringLiteral("lot.csv"), "X1,X2\r\n74.002,-0.5\r\n");

    struct Case {
        const char* what;
        std::function<void()> meanwhile;
    };
    const Case cases[] = {
        { "another worksheet active", [&] { main->mdiArea()->setActiveSubWindow(second); } },
        { "no window active", [&] { main->mdiArea()->setActiveSubWindow(nullptr); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        main->mdiArea()->setActiveSubWindow(firstWindow);
        first.clearRange(-1, -1, -1, -1);
        PrompterBusyDuringFileDialog busy(prompter, c.meanwhile);
        ui::setPrompter(&busy);
        prompter.clear();
        prompter.queueFile(lot);
        click("mnuDataImport");
        ui::setPrompter(&prompter);
        EXPECT_TRUE(prompter.calls.empty());
        EXPECT_EQ(first.text(2, 2), QStringLiteral("-0.5"));
        EXPECT_EQ(first.maxRows(), grid::MaxGridSize);
        EXPECT_EQ(second->OrvexSheet()->text(3, 3), QStringLiteral("second"));
        EXPECT_EQ(second->OrvexSheet()->text(1, 1), QString());
    }
}

// Cancel in the progress dialog while a text file is read: through the test seam, and with a click on
// the real dialog's button.
TEST_F(ImportTools, CancelWhileATextFileIsReadChangesNothing)
{
    const QString csv = file(QStringLiteral("rows.csv"), repeatedBytes(measurementRows(), 600)); // 8 MB
    fillWorksheet();
    const QString before = look();
    runner.expect(
        project::ReadProgress::FormName, [](QDialog* d) { static_cast<QProgressDialog*>(d)->cancel(); });
    importAnswering(csv, ui::Answer::Yes);
    EXPECT_EQ(runner.working, QStringList { project::ReadProgress::FormName });
    ASSERT_EQ(prompter.calls.size(), 1u); // the question, and nothing after Cancel
    EXPECT_EQ(look(), before);

    ClickedProgress clicked;
    clickCancelWhenShown(main.get(), &clicked);
    importAnswering(csv, ui::Answer::Yes);
    EXPECT_EQ(clicked.title, QStringLiteral("Import Data"));
    EXPECT_EQ(clicked.label, QStringLiteral("Reading rows.csv ..."));
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(look(), before);
    EXPECT_EQ(main->findChild<QProgressDialog*>(project::ReadProgress::FormName), nullptr);

    // Read to its end, the same file replaces the cells.
    importAnswering(csv, ui::Answer::Yes);
    EXPECT_EQ(sheet().dataRowCnt(), 600 * 1001);
}

// At the edge of what this process can get, Import's refusal names the budget as it is: 60,000 bytes are
// 58.6 KB, which 10,000 rows of five measurements pass and a 13-byte file does not. Beside its cells an
// import gives the worksheet a million rows and columns, whose headers take 12 bytes each (23,992,320
// bytes, 22.9 MB, from a sheet of 40 columns and 600 rows, nothing where it has them already): under 20 MB
// even 13 bytes (or a small workbook) are refused, before the sheet grows past what the process can get,
// saying that the window needs it; under 23 MB the 13 bytes import and the 10,000 rows are refused, saying
// what the window takes of it; under 30 MB both import. Where the program's own room leaves the reading
// nothing, Import says what the program maps and keeps for its threads (nothing where none is to start).
// Nothing changes when it is refused.
TEST_F(ImportTools, TheMemorySentenceNamesWhatIsLeftAtTheEdge)
{
    constexpr qint64 MB = qint64(1) << 20;
    const QString small = file(QStringLiteral("small.csv"), "X1,X2\n1,2\n3,4");
    const QString rows
        = file(QStringLiteral("rows.csv"), repeatedBytes("74.0123,73.9987,1.5,74.0125,-73.9981\r\n", 10000));
    const QString book = fixtureFile(QStringLiteral("xls/measurements.xls"));
    const QString Refused = QStringLiteral("Import did not succeed\r\n\r");
    const struct {
        qint64 budget;
        bool importSize; // the worksheet has the rows and columns an import gives it already
        std::optional<basic::OwnRoom> own;
        const QString* path;
        const char* said; // nothing: imported
    } cases[] = {
        { 60000, true, {}, &rows,
            "Reading the file needs more than the 58 KB of memory this process can get now." },
        { 60000, true, {}, &small, nullptr },
        { 20 * MB, false, {}, &small,
            "The worksheet's window needs 23 MB of memory for the 1,000,000 rows and columns an import gives "
            "it, more than the 20 MB this process can get now." },
        { 20 * MB, false, {}, &book,
            "The worksheet's window needs 23 MB of memory for the 1,000,000 rows and columns an import gives "
            "it, more than the 20 MB this process can get now." },
        { 23 * MB, false, {}, &small, nullptr },
        { 23 * MB, false, {}, &rows,
            "Reading the file needs more than the 23 MB of memory this process can get now, 22 MB of it for "
            "the worksheet's window with the 1,000,000 rows and columns an import gives it." },
        { 30 * MB, false, {}, &small, nullptr },
        { 30 * MB, false, {}, &rows, nullptr },
        { 0, true, basic::OwnRoom { true, 400000 * 1024, 399900 * 1024, 0 }, &small,
            "This process has no room to read a file now: it maps 390 MB of the 390 MB it may map." },
        { 0, true, basic::OwnRoom { true, 400000 * 1024, 269 * MB, 129 * MB }, &small,
            "This process has no room to read a file now: it maps 269 MB and keeps 129 MB for its threads, "
            "of "
            "the 390 MB it may map." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said ? c.said : "imported");
        fillWorksheet();
        if (c.importSize) {
            sheet().setMaxCols(grid::MaxGridSize);
            sheet().setMaxRows(grid::MaxGridSize);
        }
        const QString before = look();
        project::ProjectLimits limits;
        limits.archive.maxTotalBytes = c.budget;
        limits.ownRoom = c.own;
        const project::ScopedProjectLimits scoped(limits);
        importAnswering(*c.path, ui::Answer::Yes);
        if (!c.said) {
            ASSERT_EQ(prompter.calls.size(), 1u); // the question alone
            EXPECT_EQ(sheet().text(2, 3), c.path == &small ? QStringLiteral("4") : QStringLiteral("73.9987"));
            EXPECT_EQ(sheet().maxRows(), grid::MaxGridSize);
            continue;
        }
        ASSERT_EQ(prompter.calls.size(), 2u);
        EXPECT_EQ(prompter.calls[1].text, Refused + QLatin1String(c.said));
        EXPECT_EQ(look(), before);
    }
}

// Memory that runs out on the way to the file's cells, before the reading (where the question has been
// answered and the import sets out: the titles it replaces noted, its progress made, the file's kind
// looked at), is refused in the words of the import's budget, as a file the budget cannot take is, not
// as a command that failed; the sheet stays as it was. Under an address-space limit that is where a
// 13-byte file met it.
TEST_F(ImportTools, MemoryRunningOutBeforeTheReadingIsRefusedInTheBudgetsWords)
{
    constexpr qint64 MB = qint64(1) << 20;
    const QString small = file(QStringLiteral("small.csv"), "X1,X2\n1,2\n3,4");
    const struct {
        qint64 budget;
        bool importSize; // the worksheet has the rows and columns an import gives it already
        std::optional<basic::OwnRoom> own;
        const char* said;
    } cases[] = {
        { 30 * MB, true, {},
            "Reading the file needs more than the 30 MB of memory this process can get now." },
        // A window of 40 columns and 600 rows takes 12 bytes for each of 1,999,360 more: 22.9 MB.
        { 30 * MB, false, {},
            "Reading the file needs more than the 30 MB of memory this process can get now, 22 MB of it for "
            "the worksheet's window with the 1,000,000 rows and columns an import gives it." },
        // 169,000 KB held and half a megabyte more (165.5 MB), of 170,000 KB (166.0 MB).
        { 0, true, basic::OwnRoom { true, 170000 * 1024, 169000 * 1024, 0 },
            "This process has no room to read a file now: it maps 165 MB of the 166 MB it may map." },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.said);
        fillWorksheet();
        if (c.importSize) {
            sheet().setMaxCols(grid::MaxGridSize);
            sheet().setMaxRows(grid::MaxGridSize);
        }
        const QString before = look();
        project::ProjectLimits limits;
        limits.archive.maxTotalBytes = c.budget;
        limits.ownRoom = c.own;
        const project::ScopedProjectLimits scoped(limits);
        MemoryRunsOutAfterTheQuestion running;
        ui::setPrompter(&running);
        running.queueFile(small);
        running.queueAnswer(ui::Answer::Yes);
        click("mnuDataImport");
        ui::setPrompter(&prompter);
        EXPECT_TRUE(failing_allocation::disarm());
        ASSERT_EQ(running.calls.size(), 2u);
        EXPECT_EQ(
            running.calls[1].text, QStringLiteral("Import did not succeed\r\n\r") + QLatin1String(c.said));
        EXPECT_EQ(look(), before);
    }
    // Without the failure the file imports.
    sheet().setMaxCols(grid::MaxGridSize);
    sheet().setMaxRows(grid::MaxGridSize);
    importAnswering(small, ui::Answer::Yes);
    EXPECT_EQ(sheet().text(2, 3), QStringLiteral("4"));
}

// Import Data holds a file to the budget Open and Save are held to. 900,000 rows of five measurements
// (33 MB) take some 36 MB as cells, more than a budget of 16 MB, which a reading would pass only after
// some 15 MB: the file is refused from what its first rows take, before its eleventh megabyte (a NUL
// byte there, which a reading that went on would meet first, is never reached), and nothing changes, on
// one core or many. The same rows within the budget import (the worksheet has the rows and columns an
// import gives it already, so the budget is the cells' alone). Under an address-space limit that leaves
// nothing beside what the program maps and keeps for the threads a file of this size starts, Import says
// so instead of running out of memory, and blames the program's room, not the file.
TEST_F(ImportTools, AFileBeyondTheMemoryBudgetIsRefusedFromItsFirstRows)
{
    constexpr qint64 MB = qint64(1) << 20;
    const QByteArray row("74.0123,73.9987,1.5,74.0125,-73.9981\r\n");
    QByteArray rows = repeatedBytes(row, 900000);
    rows[11 * MB] = '\0';
    const QString beyond = file(QStringLiteral("beyond.csv"), rows);
    const QString within = file(QStringLiteral("within.csv"), repeatedBytes(row, 100000));
    project::ProjectLimits limits;
    limits.archive.maxTotalBytes = 16 * MB;
    {
        const project::ScopedProjectLimits small(limits);
        // Every core again however the cases end, for the tests after this one.
        struct EveryCoreAfter {
            ~EveryCoreAfter() { basic::setWorkerLimit(0); }
        } everyCore;
        for (const unsigned cores : { 1u, 0u }) {
            SCOPED_TRACE(cores == 1 ? "one core" : "every core");
            basic::setWorkerLimit(cores);
            fillWorksheet();
            sheet().setMaxCols(grid::MaxGridSize);
            sheet().setMaxRows(grid::MaxGridSize);
            const QString before = look();
            importAnswering(beyond, ui::Answer::Yes);
            ASSERT_EQ(prompter.calls.size(), 2u);
            EXPECT_EQ(prompter.calls[1].text,
                QStringLiteral(
                    "Import did not succeed\r\n\rReading the file needs more than the 16 MB of memory "
                    "this process can get now."));
            EXPECT_EQ(look(), before);
        }
        basic::setWorkerLimit(0);
        importAnswering(within, ui::Answer::Yes);
        ASSERT_EQ(prompter.calls.size(), 1u); // the question alone
        EXPECT_EQ(sheet().dataRowCnt(), 100000);
        EXPECT_EQ(sheet().text(5, 100000), QStringLiteral("-73.9981"));
    }

    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto importWithLittleMemory = [&] {
        // The stacks of the painting threads not running and of the threads a reading of 3.6 MB starts,
        // with the library set up as the program sets it up under a limit: the limit leaves exactly that
        // beside what the program maps now.
        rlimit limit {};
        limit.rlim_cur = limit.rlim_max = rlim_t(basic::readMemory().addressSpaceInUse + 1024 * MB);
        ::setrlimit(RLIMIT_AS, &limit);
        basic::keepFreedMemoryForReuse();
        const basic::MemoryReadings now = basic::readMemory();
        const qint64 threads = basic::addressSpaceThreadRoom(now, basic::ReadingThreads::Started);
        limit.rlim_cur = limit.rlim_max = rlim_t(now.addressSpaceInUse + threads);
        ::setrlimit(RLIMIT_AS, &limit);
        fillWorksheet();
        const QString before = look();
        importAnswering(within, ui::Answer::Yes);
        const QString said = prompter.calls.empty() ? QString() : prompter.calls.back().text;
        std::fputs(said.toLocal8Bit().constData(), stderr);
        const QString ownRoom
            = QStringLiteral("Import did not succeed\r\n\rThis process has no room to read a "
                             "file now: it maps %1 MB and keeps %2 MB for its threads, of the %3 "
                             "MB it may map.")
                  .arg(now.addressSpaceInUse / MB)
                  .arg(threads >= 10 * MB
                          ? QString::number((threads + MB - 1) / MB)
                          : QString::number(double((threads * 10 + MB - 1) / MB) / 10, 'f', 1))
                  .arg(qint64(limit.rlim_cur) / MB);
        // What the program maps may grow a little between the reading above and the import's own.
        const bool blamesTheProgram = said.startsWith(ownRoom.section(QStringLiteral(" it maps "), 0, 0))
            && said.endsWith(ownRoom.section(QStringLiteral(" MB and keeps "), 1));
        std::_Exit(blamesTheProgram && look() == before ? 0 : 1);
    };
    EXPECT_EXIT(importWithLittleMemory(), ::testing::ExitedWithCode(0), "");
}
