// File > Print and Print chart, printed to PDF files whose pages are counted.
#include "../controlcharts/ControlChartViewFixture.h"

#include "project/Printing.h"

#include <QFile>
#include <QDir>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QTemporaryDir>

using namespace controlcharts::testing;

namespace {

int pdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray pdf = f.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "))
        + int(pdf.count("/Type /Page>")) + int(pdf.count("/Type /Page/"));
}

std::shared_ptr<QPrinter> pdfPrinter(const QString& path)
{
    auto printer = std::make_shared<QPrinter>(QPrinter::ScreenResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(path);
    printer->setPageSize(QPageSize(QPageSize::A4));
    return printer;
}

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
            return std::optional<project::PrintRequest>(project::PrintRequest { pdfPrinter(path), from, to, copies });
        });
        main->state().ActiveChildHwnd = doc->handle();
        click("mnuPrint");
        return pdfPages(path);
    }
    QTemporaryDir folder;
    int printed = 0;
};

} // namespace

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
    fill({ { "74.002", "74.011", "73.995" }, { "73.998", "74.004", "74.010" }, { "74.001", "73.990", "74.003" } });
    select(1, 1, 3, 3);
    estimatedLimits();
    orderLabels();
    click("mnuBarX-R");
    ASSERT_NE(current(), nullptr);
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

    fill({ { "74.002", "74.011", "73.995" }, { "73.998", "74.004", "74.010" }, { "74.001", "73.990", "74.003" } });
    select(1, 1, 3, 3);
    estimatedLimits();
    orderLabels();
    click("mnuBarX-R");
    ASSERT_NE(current(), nullptr);
    main->state().ActiveChildHwnd = current()->handle();
    shownPages = -1;
    runner.expect(QStringLiteral("PrintPreview"), readPreview);
    ASSERT_TRUE(main->callProcedure(QStringLiteral("PrintPreview")));
    EXPECT_EQ(shownPages, 2);
    EXPECT_TRUE(ordered.calls.empty()); // the preview asks nothing
}
