// Report windows and refusals of the intervals and tests.
#include "statistics/EstimationWindow.h"

#include "analysis/DataChart.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"
#include "statistics/EstimationColumnChoice.h"

#include <QFontMetrics>

#include <cmath>
#include <map>

namespace statistics {

analysis::DataChart* openReportWindow(shell::OrvexMainMDI& main, const QString& band, const QString& tool)
{
    return analysis::DataChart::create(main, band, tool, shell::WindowKind::KindGridOnly);
}

namespace {

// Pixels a text takes in a cell of that style, with the delegate's margins and the grid line.
int estTextPixels(const grid::CellStyle& st, const QString& text)
{
    QFont font(st.fontName);
    font.setPointSizeF(st.fontSize > 0 ? st.fontSize : 8.25);
    font.setBold(st.bold);
    font.setItalic(st.italic);
    return QFontMetrics(font).horizontalAdvance(text) + 5;
}

} // namespace

void fitReportColumns(grid::SheetView& view, const ReportGrid& report)
{
    grid::SheetModel& sheet = *view.sheetModel();
    // A long report measures per column only its longest texts and its few styled rows: measuring every
    // cell of a million rows would take seconds, and texts of one style differ in width by their length.
    constexpr std::size_t MeasureAll = 20000;
    std::map<int, int> longest;
    if (report.cells.size() > MeasureAll)
        for (const ReportCell& c : report.cells)
            longest[c.col] = std::max(longest[c.col], static_cast<int>(c.text.size()));
    constexpr int MeasurePerColumn = 256;
    std::map<int, int> widest, measured;
    for (const ReportCell& c : report.cells) {
        if (report.cells.size() > MeasureAll && c.row != 0 &&
            (c.text.size() + 1 < longest[c.col] || ++measured[c.col] > MeasurePerColumn))
            continue;
        const grid::CellStyle st = sheet.style(c.col, c.row == 0 ? grid::HeaderRowAlias : c.row);
        widest[c.col] = std::max(widest[c.col], estTextPixels(st, c.text));
    }
    for (const auto& [col, pixels] : widest) {
        if (!sheet.colHidden(col) && pixels > view.widthToPixels(sheet.colWidth(col)))
            sheet.setColWidth(col, std::ceil(view.pixelsToWidth(pixels)));
    }
}

void showReport(shell::OrvexMainMDI& main, analysis::DataChart& window, const ReportGrid& report,
    const QString& completedLine)
{
    writeReportGrid(*window.DataView(), report);
    fitReportColumns(*window.dataViewWidget(), report);
    window.showFilled();
    main.AppendSessionLog(completedLine);
}

void refuseReport(shell::OrvexMainMDI& main, const Refusal& refusal, analysis::DataChart* window)
{
    ui::prompter().message(
        refusal.message, ui::Buttons::Ok, ui::Icon::Exclamation, QStringLiteral("Confirmation Data"));
    if (!refusal.cancelLine.isEmpty())
        main.AppendSessionLog(refusal.cancelLine);
    if (window)
        window->giveUp();
}

} // namespace statistics
