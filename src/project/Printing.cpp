// Grid and chart printing, and a PDF file in place of a printer when there is none.
#include "project/Printing.h"

#include "analysis/ControlForm.h"
#include "analysis/DataChart.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartView.h"
#include "platform/grid/CellTextFit.h"
#include "platform/grid/SheetModel.h"
#include "platform/ui/DialogRunner.h"
#include "platform/ui/Prompter.h"
#include "project/ReplacingFile.h"
#include "shell/CommandDispatcher.h"
#include "shell/CommandWork.h"
#include "shell/DOEDoc.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetrics>
#include <qcustomplot.h>
#include <QMdiArea>
#include <QPainter>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTabWidget>

#include <algorithm>
#include <charconv>
#include <utility>

namespace project {

namespace {

PrintDialogHook& printDialogHook()
{
    static PrintDialogHook hook;
    return hook;
}
ChartPrinterHook& chartPrinterHook()
{
    static ChartPrinterHook hook;
    return hook;
}

std::optional<PrintRequest> askPrintRequest()
{
    if (printDialogHook())
        return printDialogHook()();
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    QPrintDialog dialog(printer.get());
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrintRequest r;
    r.printer = printer;
    if (printer->printRange() == QPrinter::PageRange) {
        r.fromPage = printer->fromPage();
        r.toPage = printer->toPage();
    }
    // Qt repeats each page itself when it handles copies; the grid is printed once per copy here.
    r.copies = printer->copyCount();
    printer->setCopyCount(1);
    return r;
}

std::shared_ptr<QPrinter> chartPrinterOf()
{
    if (chartPrinterHook())
        return chartPrinterHook()();
    // At screen resolution the chart's point-sized texts keep their size against its pixel geometry; at
    // a high resolution they came out many times too large. The output stays vector drawing either way.
    return std::make_shared<QPrinter>(QPrinter::ScreenResolution);
}

// The grid laid out in printer pixels: column widths and row heights from the model, pages cut where the
// next row or column would not fit.
struct PrintGridLayout {
    std::vector<int> colX; // left edge of column c at index c - 1, within its page
    std::vector<std::pair<int, int>> colPages; // first and last column of each page across
    std::vector<std::pair<int, int>> rowPages; // first and last row of each page down
    std::vector<int> rowHeight;
    std::vector<int> colWidth;
};

PrintGridLayout printLayOut(const grid::SheetModel& sheet, QPrinter& printer, const QRect& area)
{
    PrintGridLayout l;
    const int cols = sheet.dataColCnt();
    const int rows = sheet.dataRowCnt();
    const double dpi = printer.resolution();
    QFont font(sheet.defaultStyle().fontName);
    font.setPointSizeF(std::max(1.0, sheet.defaultStyle().fontSize));
    const double charWidth = QFontMetricsF(font, &printer).averageCharWidth();
    for (int c = 1; c <= cols; ++c)
        l.colWidth.push_back(sheet.colHidden(c) ? 0 : std::min(area.width(), int(sheet.colWidth(c) * charWidth) + 8));
    for (int r = 1; r <= rows; ++r)
        l.rowHeight.push_back(sheet.rowHidden(r) ? 0 : std::min(area.height(), std::max(1, int(sheet.rowHeight(r) * dpi / 72.0))));
    auto split = [](const std::vector<int>& sizes, int room) {
        std::vector<std::pair<int, int>> pages;
        int first = 1, used = 0;
        for (int i = 1; i <= int(sizes.size()); ++i) {
            if (used > 0 && used + sizes[size_t(i - 1)] > room) {
                pages.push_back({ first, i - 1 });
                first = i;
                used = 0;
            }
            used += sizes[size_t(i - 1)];
        }
        if (!sizes.empty())
            pages.push_back({ first, int(sizes.size()) });
        return pages;
    };
    l.colPages = split(l.colWidth, area.width());
    l.rowPages = split(l.rowHeight, area.height());
    return l;
}

QRect printAreaOf(QPrinter& printer)
{
    // One inch at the top and bottom, half an inch at the sides.
    const int dpi = printer.resolution();
    const QRect page = printer.pageLayout().fullRectPixels(dpi);
    return QRect(page.left() + dpi / 2, page.top() + dpi, page.width() - dpi, page.height() - 2 * dpi);
}

void paintPrintPage(QPainter& p, const grid::SheetModel& sheet, const PrintGridLayout& l, const QRect& area,
    std::pair<int, int> cols, std::pair<int, int> rows)
{
    const int dpiY = p.device()->logicalDpiY();
    Q_UNUSED(dpiY);
    int y = area.top();
    for (int r = rows.first; r <= rows.second; ++r) {
        const int h = l.rowHeight[size_t(r - 1)];
        int x = area.left();
        for (int c = cols.first; c <= cols.second; ++c) {
            const int w = l.colWidth[size_t(c - 1)];
            const QString text = sheet.displayText(c, r);
            if (w > 0 && h > 0 && !text.isEmpty()) {
                const grid::CellStyle st = sheet.style(c, r);
                QFont f(st.fontName);
                f.setPointSizeF(std::max(1.0, st.fontSize));
                f.setBold(st.bold);
                f.setItalic(st.italic);
                f.setUnderline(st.underline);
                const Qt::Alignment align = st.hAlign == grid::HAlign::Right ? Qt::AlignRight
                    : st.hAlign == grid::HAlign::Center                    ? Qt::AlignHCenter
                                                                           : Qt::AlignLeft;
                grid::drawCellText(p, QRect(x, y, w, h), f, align, text, grid::showsNumber(sheet, st, c, r));
            }
            x += w;
        }
        y += h;
    }
    // The border around the printed block.
    p.drawRect(QRect(area.left(), area.top(), std::max(0, [&] {
        int w = 0;
        for (int c = cols.first; c <= cols.second; ++c)
            w += l.colWidth[size_t(c - 1)];
        return w;
    }()), y - area.top()));
}

// Draws a print's pages on the printer given; false when they could not all be drawn and finished.
using PagePainter = std::function<bool(QPrinter&)>;

bool printerAvailable()
{
    return !QPrinterInfo::availablePrinters().isEmpty();
}

// A printer the pages cannot reach: a system printer when the system has none, or a file printer
// without a file (which is what Qt gives when it finds no printer at all).
bool goesNowhere(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat)
        return printer.outputFileName().isEmpty();
    return !printerAvailable() || !printer.isValid();
}

void printFailed()
{
    ui::prompter().message(
        QStringLiteral("The print did not succeed."), ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Print"));
}

// Whether Qt's PDF writer finished the file: its last lines name where its cross-reference table begins,
// counted from what the writer handed out, and the table is there. The writer does not report a write
// the system refused (a full disk, the file-size limit); such a file ends early or has lost bytes.
bool pdfComplete(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.size() < 16)
        return false;
    constexpr qint64 TailBytes = 64;
    const qint64 tailAt = std::max<qint64>(0, f.size() - TailBytes);
    if (!f.seek(tailAt))
        return false;
    const QByteArray tail = f.read(TailBytes);
    const QByteArray end = QByteArrayLiteral("\n%%EOF\n");
    const QByteArray mark = QByteArrayLiteral("startxref\n");
    const qsizetype markAt = tail.lastIndexOf(mark);
    if (!tail.endsWith(end) || markAt < 0)
        return false;
    const char* first = tail.constData() + markAt + mark.size();
    const char* last = tail.constData() + tail.size() - end.size();
    qint64 table = -1;
    auto [stop, failure] = std::from_chars(first, last, table);
    while (stop != last && *stop == ' ')
        ++stop;
    if (failure != std::errc() || stop != last || table < 0 || !f.seek(table))
        return false;
    return f.read(5) == QByteArrayLiteral("xref\n");
}

// Pages on a printer that writes a file are written beside the file and put in its place once complete,
// as a saved file is: a print the system cannot finish leaves the old file, and no part of the new one.
bool paintPages(QPrinter& printer, const PagePainter& paint)
{
    if (printer.outputFormat() != QPrinter::PdfFormat)
        return paint(printer);
    const QString path = printer.outputFileName();
    const bool done = replaceFileBy(path, [&](const QString& temporary, QString*) {
        printer.setOutputFileName(temporary);
        const bool painted = paint(printer);
        return painted && pdfComplete(temporary);
    });
    printer.setOutputFileName(path);
    return done;
}

// Without a printer the same pages, on the same paper, can go to a PDF file instead.
void offerPdf(const PagePainter& paint, const QPrinter& like)
{
    const ui::Answer a = ui::prompter().message(
        QStringLiteral("No printer is available.\r\n\rDo you want to write the pages to a PDF file?"),
        ui::Buttons::YesNo, ui::Icon::Information, QStringLiteral("Print"));
    if (a != ui::Answer::Yes)
        return;
    QString path
        = ui::prompter().saveFileName(QStringLiteral("Save PDF"), QStringLiteral("PDF File(*.pdf)|*.pdf"), QString());
    if (path.isEmpty())
        return;
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".pdf");
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setResolution(like.resolution());
    pdf.setPageLayout(like.pageLayout());
    pdf.setOutputFileName(path);
    if (!paintPages(pdf, paint))
        printFailed();
}

// Prints on printer, or offers a PDF file when there is no printer; a print that fails says so.
void deliverPages(QPrinter& printer, const PagePainter& paint)
{
    if (goesNowhere(printer))
        offerPdf(paint, printer);
    else if (!paintPages(printer, paint))
        printFailed();
}

void printChartOn(chart::ChartView* view)
{
    if (!view)
        return;
    std::shared_ptr<QPrinter> printer = chartPrinterOf();
    if (printer)
        deliverPages(*printer, [view](QPrinter& p) { return view->print(&p); });
}

void printGridThroughDialog(const grid::SheetModel& sheet)
{
    // With no printer the print dialog has nothing to offer; all pages can go to a PDF file.
    if (!printDialogHook() && !printerAvailable()) {
        const QPrinter like(QPrinter::HighResolution);
        offerPdf([&sheet](QPrinter& p) { return printGridPages(sheet, p, 0, 0, 1); }, like);
        return;
    }
    const std::optional<PrintRequest> r = askPrintRequest();
    if (!r || !r->printer)
        return;
    deliverPages(*r->printer,
        [&sheet, &r](QPrinter& p) { return printGridPages(sheet, p, r->fromPage, r->toPage, r->copies); });
}

shell::DocumentWindow* printTargetWindow(shell::OrvexMainMDI& main)
{
    shell::DocumentWindow* target = main.activeChildByHandle();
    if (target)
        main.mdiArea()->setActiveSubWindow(target);
    return target;
}

} // namespace

void setPrintDialogHook(PrintDialogHook hook)
{
    printDialogHook() = std::move(hook);
}

void setChartPrinterHook(ChartPrinterHook hook)
{
    chartPrinterHook() = std::move(hook);
}

int gridPageCount(const grid::SheetModel& sheet, QPrinter& printer)
{
    printer.setFullPage(true);
    const PrintGridLayout l = printLayOut(sheet, printer, printAreaOf(printer));
    return int(std::max<size_t>(1, l.colPages.size() * l.rowPages.size()));
}

bool printGridPages(const grid::SheetModel& sheet, QPrinter& printer, int fromPage, int toPage, int copies)
{
    const QRect area = printAreaOf(printer);
    const PrintGridLayout l = printLayOut(sheet, printer, area);
    std::vector<std::pair<std::pair<int, int>, std::pair<int, int>>> pages; // down, then across
    for (const auto& cols : l.colPages)
        for (const auto& rows : l.rowPages)
            pages.push_back({ cols, rows });
    const int count = std::max(1, int(pages.size()));
    // The range applies only when it lies within the pages; otherwise every page prints.
    int first = 1, last = count;
    if (fromPage >= 1 && fromPage <= toPage && toPage <= count) {
        first = fromPage;
        last = toPage;
    }
    if (copies < 1)
        return true;
    printer.setFullPage(true); // the margins above are measured from the paper's edge
    QPainter p;
    if (!p.begin(&printer))
        return false;
    bool firstPage = true;
    for (int copy = 0; copy < copies; ++copy) {
        for (int page = first; page <= last; ++page) {
            if (!firstPage && !printer.newPage())
                return false;
            firstPage = false;
            if (!pages.empty())
                paintPrintPage(p, sheet, l, area, pages[size_t(page - 1)].first, pages[size_t(page - 1)].second);
        }
    }
    return p.end();
}

namespace {

void filePrintSteps(shell::OrvexMainMDI& main)
{
    shell::DocumentWindow* target = printTargetWindow(main);
    if (!target)
        return;
    if (auto* doc = qobject_cast<shell::OrvexDoc*>(target)) {
        printGridThroughDialog(*doc->OrvexSheet());
    } else if (auto* design = qobject_cast<shell::DOEDoc*>(target)) {
        printGridThroughDialog(*design->DOESheet());
    } else if (auto* control = qobject_cast<analysis::ControlForm*>(target)) {
        const int page = control->ControlTab()->currentIndex();
        if (page == 1) {
            printGridThroughDialog(*control->DataView());
        } else if (page == 0) {
            const bool one = control->ChartOne()->isVisibleTo(control);
            const bool two = control->ChartTwo()->isVisibleTo(control);
            if (one && !two) {
                printChartOn(control->ChartOne());
            } else if (two && !one) {
                printChartOn(control->ChartTwo());
            } else {
                for (chart::ChartView* view : { control->ChartOne(), control->ChartTwo() }) {
                    // Read, not changed: a change would have the window build and draw its chart again.
                    const ui::Answer a = ui::prompter().message(
                        std::as_const(view->model()).axis(2).title
                            + QStringLiteral(" Are you print with control chart?"),
                        ui::Buttons::YesNo, ui::Icon::Information, QStringLiteral("Confirmation"));
                    if (a == ui::Answer::Yes)
                        printChartOn(view);
                }
            }
        }
    } else if (auto* result = qobject_cast<analysis::DataChart*>(target)) {
        const int page = result->DataChartTab()->currentIndex();
        if (page == 0)
            printChartOn(result->DataChartView());
        else if (page == 1)
            printGridThroughDialog(*result->DataView());
    }
}

} // namespace

void FilePrint(shell::OrvexMainMDI& main)
{
    shell::runCommand(main, [&main] { filePrintSteps(main); });
}

namespace {

void printPreviewSteps(shell::OrvexMainMDI& main)
{
    shell::DocumentWindow* target = printTargetWindow(main);
    if (!target)
        return;
    const grid::SheetModel* sheet = nullptr;
    std::vector<chart::ChartView*> charts;
    if (auto* doc = qobject_cast<shell::OrvexDoc*>(target)) {
        sheet = doc->OrvexSheet();
    } else if (auto* design = qobject_cast<shell::DOEDoc*>(target)) {
        sheet = design->DOESheet();
    } else if (auto* control = qobject_cast<analysis::ControlForm*>(target)) {
        if (control->ControlTab()->currentIndex() == 1)
            sheet = control->DataView();
        else
            for (chart::ChartView* view : { control->ChartOne(), control->ChartTwo() })
                if (view->isVisibleTo(control))
                    charts.push_back(view);
    } else if (auto* result = qobject_cast<analysis::DataChart*>(target)) {
        if (result->DataChartTab()->currentIndex() == 1)
            sheet = result->DataView();
        else
            charts.push_back(result->DataChartView());
    }
    if (!sheet && charts.empty())
        return;
    QPrinter printer(charts.empty() ? QPrinter::HighResolution : QPrinter::ScreenResolution); // as print's
    QPrintPreviewDialog dialog(&printer, &main);
    dialog.setObjectName(QStringLiteral("PrintPreview"));
    dialog.setWindowTitle(QStringLiteral("Print Preview"));
    bool cancelled = false;
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
        [sheet, charts, &cancelled, &dialog](QPrinter* p) {
            if (sheet) {
                printGridPages(*sheet, *p, 0, 0, 1);
                return;
            }
            QCPPainter painter;
            if (!painter.begin(p))
                return;
            const QRectF page = p->pageRect(QPrinter::DevicePixel);
            for (size_t i = 0; i < charts.size(); ++i) {
                if (i > 0)
                    p->newPage();
                if (!charts[i]->printOn(painter, QRectF(QPointF(0, 0), page.size()))) {
                    // A Cancel while a chart was drawn: the dialog is taken down once Qt is done with
                    // its painting, and the command ends cancelled.
                    cancelled = true;
                    QMetaObject::invokeMethod(&dialog, &QDialog::reject, Qt::QueuedConnection);
                    break;
                }
            }
            painter.end();
        });
    ui::showModal(&dialog);
    if (cancelled)
        throw basic::WorkCancelled {};
}

} // namespace

void PrintPreview(shell::OrvexMainMDI& main)
{
    shell::runCommand(main, [&main] {
        // No tool starts it, whose caption would name its progress.
        shell::nameCommandWork(QStringLiteral("Print Preview"));
        printPreviewSteps(main);
    });
}

namespace {

void chartPrintSteps(shell::OrvexMainMDI& main)
{
    shell::DocumentWindow* target = printTargetWindow(main);
    if (!target)
        return;
    const shell::SharedState& st = main.state();
    if (auto* control = qobject_cast<analysis::ControlForm*>(target)) {
        if (control->ControlTab()->currentIndex() != 0)
            return;
        if (st.EditChartOne && !st.EditChartTwo)
            printChartOn(control->ChartOne());
        else if (st.EditChartTwo && !st.EditChartOne)
            printChartOn(control->ChartTwo());
    } else if (auto* result = qobject_cast<analysis::DataChart*>(target)) {
        if (result->DataChartTab()->currentIndex() == 0 && st.EditDataChart)
            printChartOn(result->DataChartView());
    }
}

} // namespace

void ChartPrint(shell::OrvexMainMDI& main)
{
    shell::runCommand(main, [&main] { chartPrintSteps(main); });
}

} // namespace project
