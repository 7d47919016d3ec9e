// Writes past the file-size limit (ulimit -f), with the signal handled as the program handles it: every
// writer reports the refusal as any failed write, keeps the old file, and leaves no temporary file.
#include "ProjectSafetyFixture.h"
#include "PdfPrinter.h"

#include "analysis/DataChart.h"
#include "platform/system/FileSizeLimit.h"
#include "project/Printing.h"

#include <QDir>
#include <QPrinter>

#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstring>
#include <functional>
#include <sys/resource.h>

namespace {

// The process's file-size limit lowered to `bytes` while it lives, and SIGXFSZ set up as at start-up.
class LoweredFileSizeLimit {
public:
    explicit LoweredFileSizeLimit(rlim_t bytes)
    {
        sigaction(SIGXFSZ, nullptr, &savedAction_);
        sys::failWritesPastFileSizeLimit();
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = bytes;
        lowered_ = setrlimit(RLIMIT_FSIZE, &lowered) == 0;
    }
    ~LoweredFileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        sigaction(SIGXFSZ, &savedAction_, nullptr);
    }
    LoweredFileSizeLimit(const LoweredFileSizeLimit&) = delete;
    LoweredFileSizeLimit& operator=(const LoweredFileSizeLimit&) = delete;
    bool lowered() const { return lowered_; }

private:
    struct sigaction savedAction_ {};
    rlimit saved_ {};
    bool lowered_ = false;
};

} // namespace

class FileSizeLimit : public ProjectSafetyFixture {
protected:
    void TearDown() override
    {
        project::setPrintDialogHook({});
        ProjectSafetyFixture::TearDown();
    }
    // What the worksheet holds: computed numbers, which keep all their digits in every file kind and
    // so take well over the 4096 bytes the files may take here.
    void fillSheet()
    {
        for (int r = 1; r <= 1500; ++r)
            for (int c = 1; c <= 3; ++c)
                sheet().setNumber(c, r, 74.0 + std::sqrt(double(r * 3 + c)));
    }
    QStringList filesInFolder() const
    {
        return QDir(folder.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
};

// Each command that writes a file, over an old file of that name: the one message is the command's own
// failure, with the system's reason where the writer learns it; the old file and nothing else is left.
TEST_F(FileSizeLimit, EveryWriterReportsTheRefusedWriteKeepsTheOldFileAndLeavesNoTemporary)
{
    fillSheet();
    analysis::DataChart* result = resultWindow(QStringLiteral("Histogram"), QStringLiteral("74.002"));
    const QString reason = QString::fromLocal8Bit(std::strerror(EFBIG));
    struct Case {
        const char* what;
        const char* file;
        std::function<void(const QString& path)> run;
        QString message; // the failure message starts with it
        bool withReason;
    };
    const std::vector<Case> cases {
        { "File > Save As", "project.orx",
            [&](const QString& p) {
                ordered.queueFile(p);
                ordered.queueAnswer(ui::Answer::Yes); // replace the file that is there
                click("mnuSaveAs");
            },
            QStringLiteral("The project file could not be saved:"), true },
        { "Export Data as comma-delimited text", "data.txt",
            [&](const QString& p) {
                ordered.queueFile(p, 3);
                click("mnuDataExport");
            },
            QStringLiteral("Export did not succeed"), true },
        { "Export Data as tab-separated text", "data.txt",
            [&](const QString& p) {
                ordered.queueFile(p, 2);
                click("mnuDataExport");
            },
            QStringLiteral("Export did not succeed"), true },
        { "Export Data as a workbook", "data.xls",
            [&](const QString& p) {
                ordered.queueFile(p, 1);
                click("mnuDataExport");
            },
            QStringLiteral("Export did not succeed"), true },
        { "Save Picture", "chart.jpeg",
            [&](const QString& p) {
                main->state().ActiveChildHwnd = result->handle();
                ordered.queueFile(p);
                click("mnuGraphSave");
            },
            QStringLiteral("The picture could not be saved:"), true },
        { "File > Print to a PDF file", "pages.pdf",
            [&](const QString& p) {
                project::setPrintDialogHook(
                    [p] { return std::optional<project::PrintRequest>(project::PrintRequest { pdfPrinter(p) }); });
                main->state().ActiveChildHwnd = doc->handle();
                click("mnuPrint");
            },
            QStringLiteral("The print did not succeed."), false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& f : filesInFolder())
            QFile::remove(folder.filePath(f));
        const QString p = folder.filePath(QString::fromLatin1(c.file));
        const QByteArray old("the old file, which must stay as it is");
        writeFile(p, old);
        main->mdiArea()->setActiveSubWindow(doc);
        QApplication::processEvents();
        ordered.clear();
        ordered.answers.clear();
        ordered.files.clear();
        {
            const LoweredFileSizeLimit limit(4096);
            ASSERT_TRUE(limit.lowered());
            c.run(p);
        }
        ASSERT_FALSE(ordered.calls.empty()) << "no message";
        const ui::MessageCall& failure = ordered.calls.back();
        EXPECT_TRUE(failure.text.startsWith(c.message)) << failure.text.toStdString();
        if (c.withReason) {
            EXPECT_TRUE(failure.text.contains(reason)) << failure.text.toStdString();
        }
        EXPECT_EQ(bytesOf(p), old);
        EXPECT_EQ(filesInFolder(), QStringList { QString::fromLatin1(c.file) });
    }
    // The project was not saved: it keeps no name and stays modified.
    EXPECT_EQ(main->caption(), QStringLiteral("Orvex 2.0"));
    EXPECT_TRUE(main->isProjectModified());
}

// Save As to a new name leaves nothing behind, and the project can still be saved once there is room.
TEST_F(FileSizeLimit, SaveAsToANewNameLeavesNoFileAndSavesOnceThereIsRoom)
{
    fillSheet();
    const QString p = path("new.orx");
    ordered.queueFile(p);
    {
        const LoweredFileSizeLimit limit(4096);
        ASSERT_TRUE(limit.lowered());
        click("mnuSaveAs");
    }
    ASSERT_EQ(ordered.calls.size(), 1u) << messages();
    EXPECT_TRUE(ordered.calls[0].text.startsWith(QStringLiteral("The project file could not be saved:")));
    EXPECT_TRUE(filesInFolder().isEmpty()) << filesInFolder().join(u' ').toStdString();

    const QString lastCell = sheet().text(3, 1500);
    ordered.clear();
    ordered.queueFile(p);
    click("mnuSaveAs");
    EXPECT_TRUE(ordered.calls.empty()) << messages();
    EXPECT_EQ(filesInFolder(), QStringList { QStringLiteral("new.orx") });
    EXPECT_EQ(main->caption(), p);
    ASSERT_TRUE(reopen(p));
    grid::SheetModel* reopened = openSheet(QStringLiteral("WorkSheet 1"));
    ASSERT_NE(reopened, nullptr);
    EXPECT_EQ(reopened->text(3, 1500), lastCell);
}
