// File > Print and Print chart, printed to PDF files whose pages are counted; a chart's print cancelled.
#include "../controlcharts/ControlChartViewFixture.h"
#include "PdfPrinter.h"

#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartView.h"
#include "project/Printing.h"
#include "shell/CommandWork.h"

#include <QDir>
#include <QFile>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QTabWidget>
#include <QTemporaryDir>

#include <cstring>

using namespace controlcharts::testing;

class Printing : public ControlChartViewFixture {
protected:
    void TearDown() override
    {
        project::setPrintDialogHook({});
        project::setChartPrinterHook({});
        ControlChartViewFixture::TearDown();
    }
    // Prints the worksheet through File > Print with the dialog's answers; the PDF's page count.
    int printSheet(int from, int to, int copies)
    {
        const QString path = folder.filePath(QStringLiteral("p%1.pdf").arg(++printed));
        project::setPrintDialogHook([=] {
            return std::optional<project::PrintRequest>(
                project::PrintRequest { pdfPrinter(path), from, to, copies });
        });
        main->state().ActiveChildHwnd = doc->handle();
        click("mnuPrint");
        return pdfPages(path);
    }
    // An X-R chart of three subgroups of three, in front.
    analysis::ControlForm* xrChart()
    {
        fill({ { "74.002", "74.011", "73.995" }, { "73.998", "74.004", "74.010" },
            { "74.001", "73.990", "74.003" } });
        select(1, 1, 3, 3);
        estimatedLimits();
        orderLabels();
        click("mnuBarX-R");
        return current();
    }
    QTemporaryDir folder;
    int printed = 0;
};

TEST_F(Printing, PageRangeAndCopiesOfAWorksheet)
{
    for (int row = 1; row <= 400; ++row)
        sheet().setNumber(1, row, 74.0 + row * 0.001);
    QPrinter probe(QPrinter::ScreenResolution);
    probe.setPageSize(QPageSize(QPageSize::A4));
    const int pages = project::gridPageCount(sheet(), probe);
    ASSERT_GE(pages, 3);

    EXPECT_EQ(printSheet(0, 0, 1), pages);
    EXPECT_EQ(printSheet(2, 3, 1), 2);
    EXPECT_EQ(printSheet(2, 3, 2), 4); // two copies, not four
    EXPECT_EQ(printSheet(1, pages + 5, 1), pages); // a range beyond the pages prints them all
    EXPECT_EQ(printSheet(3, 2, 1), pages);

    // Cancel in the print dialog prints nothing.
    project::setPrintDialogHook([] { return std::optional<project::PrintRequest>(); });
    click("mnuPrint");
    EXPECT_TRUE(ordered.calls.empty());
}

TEST_F(Printing, ChartPrintPrintsTheMarkedChart)
{
    ASSERT_NE(xrChart(), nullptr);
    const QString path = folder.filePath(QStringLiteral("chart.pdf"));
    project::setChartPrinterHook([path] { return pdfPrinter(path); });
    main->state().ActiveChildHwnd = current()->handle();
    main->state().EditChartOne = true;
    main->state().EditChartTwo = false;
    click("mnuChartPrint");
    EXPECT_EQ(pdfPages(path), 1);

    // File > Print on the chart page asks for each chart of a two-chart window.
    QFile::remove(path);
    ordered.queueAnswer(ui::Answer::No);
    ordered.queueAnswer(ui::Answer::Yes);
    click("mnuPrint");
    ASSERT_EQ(ordered.calls.size(), 2u);
    EXPECT_TRUE(ordered.calls[0].text.endsWith(QStringLiteral(" Are you print with control chart?")));
    EXPECT_EQ(ordered.calls[1].title, QStringLiteral("Confirmation"));
    EXPECT_EQ(pdfPages(path), 1);
}

// The print preview shows the pages File > Print would print: a worksheet's pages, or both charts of a
// two-chart window one a page. Its pages are read off the preview widget inside the dialog.
TEST_F(Printing, PreviewShowsThePagesPrintWouldPrint)
{
    for (int row = 1; row <= 400; ++row)
        sheet().setNumber(1, row, 74.0 + row * 0.001);
    QPrinter probe(QPrinter::HighResolution);
    probe.setPageSize(QPageSize(QPageSize::A4));
    const int pages = project::gridPageCount(sheet(), probe);
    ASSERT_GE(pages, 3);

    int shownPages = -1;
    QString title;
    auto readPreview = [&](QDialog* d) {
        title = d->windowTitle();
        auto* preview = d->findChild<QPrintPreviewWidget*>();
        ASSERT_NE(preview, nullptr);
        preview->updatePreview();
        shownPages = preview->pageCount();
        const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
        if (!dir.isEmpty()) {
            d->resize(900, 700);
            d->show();
            QApplication::processEvents();
            d->grab().save(QDir(dir).filePath(QStringLiteral("print-preview-%1.png").arg(shownPages)));
        }
        d->reject();
    };
    main->state().ActiveChildHwnd = doc->handle();
    runner.expect(QStringLiteral("PrintPreview"), readPreview);
    ASSERT_TRUE(main->callProcedure(QStringLiteral("PrintPreview")));
    EXPECT_EQ(title, QStringLiteral("Print Preview"));
    EXPECT_EQ(shownPages, pages);

    ASSERT_NE(xrChart(), nullptr);
    main->state().ActiveChildHwnd = current()->handle();
    shownPages = -1;
    runner.expect(QStringLiteral("PrintPreview"), readPreview);
    ASSERT_TRUE(main->callProcedure(QStringLiteral("PrintPreview")));
    EXPECT_EQ(shownPages, 2);
    EXPECT_TRUE(ordered.calls.empty()); // the preview asks nothing
}

namespace {

const QString NoPrinter
    = QStringLiteral("No printer is available.\r\n\rDo you want to write the pages to a PDF file?");

bool isPdf(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) && f.read(5) == "%PDF-";
}

} // namespace

// With no printer each print command says so and, when the user agrees, writes the same pages to the PDF
// file chosen: a worksheet, a result grid and a control chart, each through its own command.
TEST_F(Printing, WithNoPrinterThePagesGoToAPdfFile)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "this machine has a printer, which the test would print on";
    analysis::ControlForm* xr = xrChart();
    ASSERT_NE(xr, nullptr);
    // Twenty rows an inch high: nine fit between the one-inch margins of an A4 page (9.69 in) or of a
    // Letter page (9 in), so the worksheet takes three pages (9 + 9 + 2).
    for (int row = 1; row <= 20; ++row) {
        sheet().setNumber(1, row, 74.0 + row * 0.001);
        sheet().setRowHeight(row, 72);
    }
    // The result table is as wide as the page, so how many pages it takes depends on the font; the PDF
    // holds the pages a print of it on the same paper gives.
    main->state().ActiveChildHwnd = xr->handle();
    xr->ControlTab()->setCurrentIndex(1);
    const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
    project::setPrintDialogHook([&printed] {
        auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(printed);
        return std::optional<project::PrintRequest>(project::PrintRequest { printer });
    });
    click("mnuPrint");
    project::setPrintDialogHook({});
    const int gridPages = pdfPages(printed);
    ASSERT_GE(gridPages, 1);

    struct Case {
        const char* what;
        std::function<void()> target;
        const char* tool;
        QString chosen; // the name typed in the PDF dialog
        QString written;
        int pages;
    };
    const std::vector<Case> cases {
        { "worksheet", [&] { main->state().ActiveChildHwnd = doc->handle(); }, "mnuPrint",
            QStringLiteral("sheet"), QStringLiteral("sheet.pdf"), 3 },
        { "result grid",
            [&] {
                main->state().ActiveChildHwnd = xr->handle();
                xr->ControlTab()->setCurrentIndex(1);
            },
            "mnuPrint", QStringLiteral("grid.pdf"), QStringLiteral("grid.pdf"), gridPages },
        { "control chart",
            [&] {
                main->state().ActiveChildHwnd = xr->handle();
                xr->ControlTab()->setCurrentIndex(0);
                main->state().EditChartOne = true;
                main->state().EditChartTwo = false;
            },
            "mnuChartPrint", QStringLiteral("chart.pdf"), QStringLiteral("chart.pdf"), 1 },
    };
    for (const Case& c : cases) {
        c.target();
        ordered.clear();
        ordered.queueAnswer(ui::Answer::Yes);
        ordered.queueFile(folder.filePath(c.chosen));
        click(c.tool);
        ASSERT_EQ(ordered.calls.size(), 1u) << c.what << ": " << ordered.texts().join(" | ").toStdString();
        EXPECT_EQ(ordered.calls[0].text, NoPrinter) << c.what;
        EXPECT_EQ(ordered.calls[0].buttons, ui::Buttons::YesNo) << c.what;
        ASSERT_EQ(ordered.fileCalls.size(), 1u) << c.what;
        EXPECT_TRUE(ordered.fileCalls[0].save) << c.what;
        EXPECT_EQ(ordered.fileCalls[0].filter, QStringLiteral("PDF File(*.pdf)|*.pdf")) << c.what;
        const QString pdf = folder.filePath(c.written);
        EXPECT_TRUE(isPdf(pdf)) << c.what;
        EXPECT_EQ(pdfPages(pdf), c.pages) << c.what;
    }

    // No: nothing is asked for and nothing written.
    main->state().ActiveChildHwnd = doc->handle();
    ordered.clear();
    ordered.queueAnswer(ui::Answer::No);
    ordered.queueFile(folder.filePath(QStringLiteral("never.pdf")));
    click("mnuPrint");
    EXPECT_EQ(ordered.texts(), QStringList { NoPrinter });
    EXPECT_TRUE(ordered.fileCalls.empty());
    EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("never.pdf"))));
}

// A printer that cannot take the pages says so instead of printing nothing in silence; one with nowhere
// to send them, as Qt gives when the system has no printer, offers the PDF file.
TEST_F(Printing, APrintThatCannotBeDoneSaysSo)
{
    analysis::ControlForm* xr = xrChart();
    ASSERT_NE(xr, nullptr);
    const QString unwritable = folder.filePath(QStringLiteral("no such folder/out.pdf"));
    auto nowhere = [] {
        auto printer = std::make_shared<QPrinter>(QPrinter::ScreenResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        return printer;
    };
    struct Case {
        const char* what;
        std::shared_ptr<QPrinter> printer;
        QString message;
    };
    const std::vector<Case> cases {
        { "unwritable file", pdfPrinter(unwritable), QStringLiteral("The print did not succeed.") },
        { "nowhere", nowhere(), NoPrinter },
    };
    for (const Case& c : cases) {
        project::setPrintDialogHook(
            [&c] { return std::optional<project::PrintRequest>(project::PrintRequest { c.printer }); });
        project::setChartPrinterHook([&c] { return c.printer; });
        for (const char* tool : { "mnuPrint", "mnuChartPrint" }) {
            if (std::strcmp(tool, "mnuPrint") == 0) {
                main->state().ActiveChildHwnd = doc->handle();
            } else {
                main->state().ActiveChildHwnd = xr->handle();
                main->state().EditChartOne = true;
                main->state().EditChartTwo = false;
            }
            ordered.clear();
            ordered.queueAnswer(ui::Answer::No);
            click(tool);
            EXPECT_EQ(ordered.texts(), QStringList { c.message }) << c.what << " " << tool;
            if (!ordered.calls.empty() && c.message != NoPrinter) {
                EXPECT_EQ(ordered.calls[0].icon, ui::Icon::Exclamation);
                EXPECT_EQ(ordered.calls[0].title, QStringLiteral("Print"));
            }
        }
    }
    EXPECT_FALSE(QFile::exists(unwritable));
}

// Laid out whole, a text of 100 million characters takes Qt gigabytes and minutes, or crashes it: a
// printed cell, like a shown one, lays out only what it shows.
TEST_F(Printing, AHundredMillionCharacterTextPrintsAsFarAsItsCellShows)
{
    sheet().setText(1, 1, QString(100'000'000, QLatin1Char('x')));
    sheet().setText(2, 1, QStringLiteral("10000000.02612"));
    EXPECT_EQ(printSheet(0, 0, 1), 1);
    EXPECT_TRUE(prompter.calls.empty());
}

// A chart's print asks whether to go on as it draws: a Cancel at its first question sends no page, leaves
// a file the printer writes as it was, tells nothing but the run's end, and a print let run prints the
// whole chart.
TEST_F(Printing, ACancelledChartPrintSendsNoPage)
{
    analysis::ControlForm* xr = xrChart();
    ASSERT_NE(xr, nullptr);
    // Thousands of text labels on the chart's points: some thousand questions' worth of drawing at this
    // pace.
    chart::ChartModel& model = xr->ChartOne()->model();
    for (int k = 1; k <= 3000; ++k) {
        chart::ChartLabel label;
        label.point = k % 3 + 1;
        label.text = QStringLiteral("Label %1").arg(k);
        label.offset = double(k % 50);
        model.addLabel(label);
    }
    xr->ChartOne()->refresh();
    const chart::ScopedDrawingQuestionWork often(1000);
    const QString path = folder.filePath(QStringLiteral("chart.pdf"));
    {
        QFile before(path);
        ASSERT_TRUE(before.open(QIODevice::WriteOnly));
        before.write("kept");
    }
    project::setChartPrinterHook([path] { return pdfPrinter(path); });
    main->state().ActiveChildHwnd = xr->handle();
    main->state().EditChartOne = true;
    main->state().EditChartTwo = false;
    for (const bool cancel : { true, false }) {
        SCOPED_TRACE(cancel ? "cancelled" : "let run");
        ordered.clear();
        runner.questions = 0;
        int cancelledAt = -1;
        runner.atQuestion = [&](QDialog* d, int question) {
            if (!cancel || cancelledAt >= 0 || d->objectName() != shell::CommandProgressForm)
                return;
            cancelledAt = question;
            static_cast<QProgressDialog*>(d)->cancel();
        };
        click("mnuChartPrint");
        runner.atQuestion = {};
        EXPECT_TRUE(ordered.calls.empty()) << ordered.texts().join(QLatin1Char('|')).toStdString();
        if (cancel) {
            EXPECT_GE(cancelledAt, 1) << "the print asked no questions";
            EXPECT_LE(runner.questions, cancelledAt + 1) << "the Cancel was not heard at once";
            QFile after(path);
            ASSERT_TRUE(after.open(QIODevice::ReadOnly));
            EXPECT_EQ(after.readAll(), QByteArray("kept"));
            EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList { QStringLiteral("chart.pdf") })
                << "a part of the print was left beside it";
        } else {
            EXPECT_GT(runner.questions, 20);
            EXPECT_EQ(pdfPages(path), 1);
        }
    }
}
