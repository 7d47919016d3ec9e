// Report windows and refusals of the intervals and tests.
#include "statistics/EstimationWindow.h"

#include "analysis/DataChart.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"
#include "statistics/EstimationColumnChoice.h"

namespace statistics {

analysis::DataChart* openReportWindow(shell::OrvexMainMDI& main, const QString& band, const QString& tool)
{
    return analysis::DataChart::create(main, band, tool, shell::WindowKind::KindGridOnly);
}

void showReport(shell::OrvexMainMDI& main, analysis::DataChart& window, const ReportGrid& report,
                const QString& completedLine)
{
    writeReportGrid(*window.DataView(), report);
    window.showFilled();
    main.AppendSessionLog(completedLine);
}

void refuseReport(shell::OrvexMainMDI& main, const Refusal& refusal, analysis::DataChart* window)
{
    ui::prompter().message(refusal.message, ui::Buttons::Ok, ui::Icon::Exclamation,
                           QStringLiteral("Confirmation Data"));
    if (!refusal.cancelLine.isEmpty())
        main.AppendSessionLog(refusal.cancelLine);
    if (window)
        window->giveUp();
}

std::vector<double> readBlockValues(const grid::SheetModel& sheet, const shell::SharedState& st, bool byColumns)
{
    const std::vector<int> rows = blockRows(st, sheet.dataRowCnt());
    const std::vector<int> cols = blockColumns(st, sheet.dataColCnt());
    std::vector<double> values;
    double v = 0;
    if (byColumns) {
        for (int c : cols)
            for (int r : rows)
                if (shell::isDataCell(sheet.text(c, r), &v))
                    values.push_back(v);
    } else {
        for (int r : rows)
            for (int c : cols)
                if (shell::isDataCell(sheet.text(c, r), &v))
                    values.push_back(v);
    }
    return values;
}

}  // namespace statistics
