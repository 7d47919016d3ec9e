// The file dialogs of the File menu: the kind of an imported or exported file follows the filter entry
// the user chose, and every dialog starts in the folder of the file chosen last.
#include "TestSupport.h"
#include "WorksheetFileFixture.h"

#include "platform/grid/SheetModel.h"
#include "shell/OrvexDoc.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

const QString ExchangeFilter
    = QStringLiteral("MS Excel 2002/2003(*.xls)|*.xls|Text(Tab) File(*.txt)|*.txt|Text File(*.txt)|*.txt");

}  // namespace

class FileChoice : public WorksheetFileFixture { };

// Each file is named as another kind would be, so a kind taken from the name reads it wrongly.
TEST_F(FileChoice, ImportReadsTheKindOfTheChosenEntry)
{
    QFile::copy(fixtureFile(QStringLiteral("xls/measurements.xls")),
        dir.filePath(QStringLiteral("lot.dat")));
    struct Case {
        QString file;
        QByteArray bytes; // empty: the file is there already
        int entry;
        QString a1, b1, a2, b2; // what the cells read afterwards
    };
    // The workbook's cells as Debian's xlrd reads them: X1, X2 / 73.997, 74.005.
    const std::vector<Case> cases {
        { QStringLiteral("lot.xls"), "X1,X2\r\n74.002,73.998\r\n", 3, QStringLiteral("X1"),
            QStringLiteral("X2"), QStringLiteral("74.002"), QStringLiteral("73.998") },
        { QStringLiteral("lot.csv"), "X1\tX2\r\n74.002\t73.998\r\n", 2, QStringLiteral("X1"),
            QStringLiteral("X2"), QStringLiteral("74.002"), QStringLiteral("73.998") },
        // A tab in the first line does not make comma-delimited text tab-separated.
        { QStringLiteral("note.txt"), "X1,X2\tnote\r\n74.002,73.998\r\n", 3, QStringLiteral("X1"),
            QStringLiteral("X2\tnote"), QStringLiteral("74.002"), QStringLiteral("73.998") },
        { QStringLiteral("lot.dat"), {}, 1, QStringLiteral("X1"), QStringLiteral("X2"),
            QStringLiteral("73.997"), QStringLiteral("74.005") },
    };
    for (const Case& c : cases) {
        const QString path = c.bytes.isEmpty() ? dir.filePath(c.file) : file(c.file, c.bytes);
        sheet().clearRange(1, 1, 10, 40);
        prompter.clear();
        prompter.queueFile(path, c.entry);
        click("mnuDataImport");
        EXPECT_TRUE(prompter.calls.empty())
            << c.file.toStdString() << ": " << prompter.texts().join(" ").toStdString();
        EXPECT_EQ(
            QStringList({ sheet().text(1, 1), sheet().text(2, 1), sheet().text(1, 2), sheet().text(2, 2) }),
            QStringList({ c.a1, c.b1, c.a2, c.b2 }))
            << c.file.toStdString() << " under entry " << c.entry;
    }
    // Comma-delimited text named .csv, left under the workbook entry, is read as a workbook and refused as
    // none; the cells stay.
    sheet().clearRange(1, 1, 10, 40);
    sheet().setText(1, 1, QStringLiteral("kept"));
    prompter.clear();
    prompter.queueFile(file(QStringLiteral("lot.csv"), "X1,X2\r\n74.002,73.998\r\n"), 1);
    prompter.queueAnswer(ui::Answer::Yes);
    click("mnuDataImport");
    EXPECT_EQ(prompter.texts().value(1),
        QStringLiteral("Import did not succeed\r\n\rThe file is not an Excel 97-2003 workbook."));
    EXPECT_EQ(sheet().text(1, 1), QStringLiteral("kept"));
    EXPECT_EQ(sheet().text(1, 2), QString());
}

TEST_F(FileChoice, ExportWritesTheKindOfTheChosenEntry)
{
    sheet().setText(1, 1, QStringLiteral("X1"));
    sheet().setText(2, 1, QStringLiteral("X2"));
    sheet().setText(1, 2, QStringLiteral("74.002"));
    sheet().setText(2, 2, QStringLiteral("73.998"));
    // An .xls file is an OLE2 compound file; its first eight bytes are that format's signature.
    const QByteArray ole2("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    struct Case {
        QString file;
        int entry;
        QByteArray starts;
    };
    const std::vector<Case> cases {
        { QStringLiteral("out.txt"), 3, "X1,X2\r\n74.002,73.998\r\n" },
        { QStringLiteral("out.csv"), 2, "X1\tX2\r\n74.002\t73.998\r\n" },
        { QStringLiteral("book.txt"), 1, ole2 },
    };
    for (const Case& c : cases) {
        prompter.clear();
        prompter.queueFile(dir.filePath(c.file), c.entry);
        click("mnuDataExport");
        EXPECT_TRUE(prompter.calls.empty()) << c.file.toStdString();
        const QByteArray written = bytesOf(dir.filePath(c.file));
        EXPECT_TRUE(written.startsWith(c.starts))
            << c.file.toStdString() << ": " << written.left(40).toStdString();
        if (c.entry != 1) {
            EXPECT_EQ(written, c.starts);
        }
    }
}

// The first dialog starts in the home folder, every later one in the folder of the file chosen last;
// each dialog shows its own filter text, and only the dialogs whose command asks nothing itself ask
// before an existing file is replaced.
TEST_F(FileChoice, DialogsStartWhereTheLastFileWasChosen)
{
    const QString csv = file(QStringLiteral("lot.csv"), "74.002,73.998\r\n");
    prompter.queueFile(csv);
    click("mnuDataImport");
    struct Case {
        const char* tool;
        QString title;
        QString filter;
        bool save;
        ui::Overwrite overwrite;
    };
    const std::vector<Case> cases {
        { "mnuDB", QStringLiteral("Open MS Access Database"),
            QStringLiteral("MS Access Database File(*.mdb)|*.mdb"), false, ui::Overwrite::DialogAsks },
        { "mnuOpen", QString(), QStringLiteral("Orvex 2.0 file(*.orx)|*.orx"), false,
            ui::Overwrite::DialogAsks },
        { "mnuSave", QStringLiteral("Save"), QStringLiteral("Orvex 2.0 file(*.orx)|*.orx"), true,
            ui::Overwrite::CallerAsks },
        { "mnuSaveAs", QStringLiteral("Save"), QStringLiteral("Orvex2 File(*.orx)|*.orx"), true,
            ui::Overwrite::CallerAsks },
        { "mnuDataExport", QString(), ExchangeFilter, true, ui::Overwrite::DialogAsks },
        { "mnuGraphSave", QStringLiteral("Save JPEG"), QStringLiteral("JPEG File(*.jpeg)|*.jpeg"), true,
            ui::Overwrite::DialogAsks },
    };
    for (const Case& c : cases)
        click(c.tool); // each dialog is cancelled
    ASSERT_EQ(prompter.fileCalls.size(), cases.size() + 1);
    EXPECT_EQ(prompter.fileCalls[0].folder, QDir::homePath());
    EXPECT_EQ(prompter.fileCalls[0].filter, ExchangeFilter);
    EXPECT_FALSE(prompter.fileCalls[0].save);
    for (size_t i = 0; i < cases.size(); ++i) {
        const ui::FileDialogCall& call = prompter.fileCalls[i + 1];
        EXPECT_EQ(QDir(call.folder).canonicalPath(), QDir(dir.path()).canonicalPath()) << cases[i].tool;
        EXPECT_EQ(call.title, cases[i].title) << cases[i].tool;
        EXPECT_EQ(call.filter, cases[i].filter) << cases[i].tool;
        EXPECT_EQ(call.save, cases[i].save) << cases[i].tool;
        EXPECT_EQ(call.overwrite, cases[i].overwrite) << cases[i].tool;
    }
}
