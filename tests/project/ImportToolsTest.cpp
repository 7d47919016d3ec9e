// Import Data and the database import through their tools, headless: the question before a worksheet
// that holds data is replaced, refusals that say why and change nothing, and Cancel while a file is read.
#include "TestSupport.h"
#include "WorksheetFileFixture.h"

#include "platform/grid/SheetModel.h"
#include "platform/xls/XlsWriter.h"
#include "project/DatabaseImport.h"
#include "project/ImportSteps.h"
#include "shell/OrvexDoc.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QProgressDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <random>
#include <sys/stat.h>

namespace {

const QString ImportQuestion
    = QStringLiteral("WorkSheet 1 holds data. Replace its cells with the imported file?");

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
    // Import Data of path, answering the question (if one comes) with answer.
    void importAnswering(const QString& path, ui::Answer answer)
    {
        prompter.clear();
        prompter.queueFile(path);
        prompter.queueAnswer(answer);
        click("mnuDataImport");
    }
};

namespace {

QByteArray repeatedBytes(const QByteArray& piece, int times)
{
    QByteArray out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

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
            "Row 2 has a quote that is never closed.", true },
        { file(QStringLiteral("noise.csv"), noise), "The file is not text.", true },
        { file(QStringLiteral("rows.csv"), repeatedBytes("1\n", 1000001)),
            "The file has more than 1,000,000 rows.", true },
        { file(QStringLiteral("fake.xls"), "no workbook"), "The file is not an Excel 97-2003 workbook.", true },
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
    QString title, label;
    QTimer::singleShot(0, main.get(), [&] {
        auto* progress = main->findChild<QProgressDialog*>(project::ReadProgress::FormName);
        ASSERT_NE(progress, nullptr);
        EXPECT_TRUE(progress->isVisible());
        EXPECT_TRUE(progress->isModal());
        title = progress->windowTitle();
        label = progress->labelText();
        progress->findChild<QPushButton*>()->click();
    });
    prompter.queueFile(fixtureFile(QStringLiteral("xls/measurements.xls")));
    click("mnuDataImport");
    EXPECT_EQ(title, QStringLiteral("Import Data"));
    EXPECT_EQ(label, QStringLiteral("Reading measurements.xls ..."));
    ASSERT_EQ(prompter.calls.size(), 1u);
    EXPECT_EQ(look(), before);
    EXPECT_EQ(main->findChild<QProgressDialog*>(project::ReadProgress::FormName), nullptr);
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
