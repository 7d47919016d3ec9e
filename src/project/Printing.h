// Printing of worksheets, result grids and charts (File > Print, Print chart), through Qt Print Support.
#pragma once

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QPrinter;

namespace grid {
class SheetModel;
}
namespace shell {
class OrvexMainMDI;
}

namespace project {

// What the print dialog gave back: the printer set up, and the page range and copies chosen (from and to
// 0 for all pages).
struct PrintRequest {
    std::shared_ptr<QPrinter> printer;
    int fromPage = 0;
    int toPage = 0;
    int copies = 1;
};

// The print dialog; nothing when cancelled. Tests replace it (for example with a PDF printer).
using PrintDialogHook = std::function<std::optional<PrintRequest>()>;
void setPrintDialogHook(PrintDialogHook hook); // empty restores the real QPrintDialog
// The printer of chart prints, which show no dialog. Tests replace it.
using ChartPrinterHook = std::function<std::shared_ptr<QPrinter>()>;
void setChartPrinterHook(ChartPrinterHook hook);

// The pages a grid prints into on that printer: its data extent, one inch margins top and bottom, half
// an inch at the sides, no headers, no grid lines.
int gridPageCount(const grid::SheetModel& sheet, QPrinter& printer);
// Prints pages from..to (all when the range is not 1 <= from <= to <= pages) copies times.
bool printGridPages(const grid::SheetModel& sheet, QPrinter& printer, int fromPage, int toPage, int copies);

// File > Print (mnuPrint, mnuWorkSheetPrint) and Print chart (mnuChartPrint). Like every command, they tell
// a failure (memory running out) rather than throw it, also when called directly.
void FilePrint(shell::OrvexMainMDI& main);
// The pages File > Print would print for the window of ActiveChildHwnd, in a print preview dialog
// ("PrintPreview"): a grid's pages, or the charts of the chart page, one a page.
void PrintPreview(shell::OrvexMainMDI& main);
void ChartPrint(shell::OrvexMainMDI& main);

} // namespace project
