// Report windows and refusals of the intervals and tests.
#include "statistics/EstimationWindow.h"

#include "analysis/DataChart.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/ParallelParts.h"
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/grid/SheetViewAttach.h"
#include "platform/ui/Prompter.h"
#include "shell/OrvexMainMDI.h"
#include "shell/SheetSelection.h"
#include "statistics/EstimationColumnChoice.h"

#include <QFontMetrics>

#include <algorithm>
#include <cmath>
#include <map>
#include <vector>

namespace statistics {

analysis::DataChart* openReportWindow(shell::OrvexMainMDI& main, const QString& band, const QString& tool)
{
    return analysis::DataChart::create(main, band, tool, shell::WindowKind::KindGridOnly);
}

namespace {

// No text of the run is longer than this: a sign, the whole digits of the largest magnitude (one more to
// be safe), the point and every decimal; -1 when some value is not counted that way. Taken from what
// the run's values span.
class EstLongestNumberBound {
public:
    explicit EstLongestNumberBound(int decimals)
        : m_decimals(decimals)
        , m_counted(decimals >= 0 && decimals <= 10)
        , m_limit(m_counted ? std::pow(10.0, 15 - decimals) : 0)
    {
    }
    // What the run's values span, as writing them found it.
    void take(const ReportRunExtent& e)
    {
        m_counted = m_counted && !e.nan && e.largest < m_limit;
        m_largest = e.largest;
        m_negative = e.negative;
    }
    int bound() const
    {
        if (!m_counted)
            return -1;
        int digits = 1;
        for (double w = 10; w <= m_largest + 1; w *= 10)
            ++digits;
        return (m_negative ? 1 : 0) + digits + (m_decimals > 0 ? 1 + m_decimals : 0);
    }

private:
    int m_decimals;
    bool m_counted;
    double m_limit;
    double m_largest = 0;
    bool m_negative = false;
};

// Calls part(j, values) for every part j of the run (PartSize values from j * PartSize), parts made on
// several threads at once, each into a buffer of its own; part writes only what it keeps for part j.
template <class F> void estEachPartAtOnce(const ReportNumbers& n, F&& part)
{
    const std::size_t parts = (n.size() + ReportNumbers::PartSize - 1) / ReportNumbers::PartSize;
    basic::parallelParts(parts, 4, [&n, &part](std::size_t from, std::size_t to) {
        constexpr std::size_t size = ReportNumbers::PartSize;
        std::vector<double> buffer(size);
        for (std::size_t j = from; j < to; ++j) {
            const std::span<double> values(buffer.data(), std::min(size, n.size() - j * size));
            n.valuesAt(j * size, values);
            part(j, std::span<const double>(values));
        }
    });
}

// What the whole run spans, gathered a part at a time on several threads.
ReportRunExtent estRunExtent(const ReportNumbers& n)
{
    const std::size_t parts = (n.size() + ReportNumbers::PartSize - 1) / ReportNumbers::PartSize;
    std::vector<ReportRunExtent> extents(parts);
    estEachPartAtOnce(n, [&extents](std::size_t j, std::span<const double> values) { extents[j].add(values); });
    ReportRunExtent all;
    for (const ReportRunExtent& e : extents)
        all.join(e);
    return all;
}

// The length of the longest text of the run, found a part at a time on several threads.
int estRunLongest(const ReportNumbers& n)
{
    const std::size_t parts = (n.size() + ReportNumbers::PartSize - 1) / ReportNumbers::PartSize;
    std::vector<int> longest(parts, 0);
    estEachPartAtOnce(n, [&longest, &n](std::size_t j, std::span<const double> values) {
        int l = 0;
        for (double v : values)
            l = std::max(l, numberTextLength(v, n.decimals));
        longest[j] = l;
    });
    return longest.empty() ? 0 : *std::max_element(longest.begin(), longest.end());
}

} // namespace

void fitReportColumns(grid::SheetView& view, const ReportGrid& report)
{
    fitReportColumns(*view.sheetModel(), report);
}

void fitReportColumns(grid::SheetModel& sheet, const ReportGrid& report, const ReportRunExtents* gathered)
{
    if (gathered && gathered->size() != report.numberColumns.size())
        gathered = nullptr;
    // A long report measures per column only its longest texts and its few styled rows: measuring every
    // cell of a million rows would take seconds, and texts of one style differ in width by their length.
    // Hidden columns are never widened, so nothing of theirs is measured.
    constexpr std::size_t MeasureAll = 20000;
    const bool longReport = report.cellCount() > MeasureAll;
    std::map<int, int> longest;
    std::vector<bool> shorterRuns(report.numberColumns.size(), false);
    std::vector<double>& buffer = report.numberBuffer; // for runs made on demand
    if (longReport) {
        for (const ReportCell& c : report.cells)
            longest[c.col] = std::max(longest[c.col], static_cast<int>(c.text.size()));
        for (std::size_t i = 0; i < report.numberColumns.size(); ++i) {
            const ReportNumbers& n = report.numberColumns[i];
            if (sheet.colHidden(n.col))
                continue;
            int& l = longest[n.col];
            // Numbers all shorter than their column's texts can neither be its longest nor measured.
            EstLongestNumberBound runBound(n.decimals);
            runBound.take(gathered ? (*gathered)[i] : estRunExtent(n));
            const int bound = runBound.bound();
            if (bound >= 0 && bound + 1 < l) {
                shorterRuns[i] = true;
                continue;
            }
            l = std::max(l, estRunLongest(n));
        }
    }
    constexpr int MeasurePerColumn = 256;
    std::map<int, int> widest, measured;
    auto measure = [&](int col, int row, const QString& text) {
        if (longReport && row != 0
            && (text.size() + 1 < longest[col] || ++measured[col] > MeasurePerColumn))
            return;
        const grid::CellStyle st = sheet.style(col, row == 0 ? grid::HeaderRowAlias : row);
        widest[col] = std::max(widest[col], grid::cellTextPixels(st, text));
    };
    // A run of numbers is measured where its rows fall among its column's texts.
    std::vector<bool> numbersDone(report.numberColumns.size(), false);
    auto measureNumbers = [&](std::size_t i) {
        numbersDone[i] = true;
        const ReportNumbers& n = report.numberColumns[i];
        if (sheet.colHidden(n.col) || shorterRuns[i])
            return;
        n.forEachPart(buffer, [&](std::size_t first, std::span<const double> v) {
            for (std::size_t k = 0; k < v.size(); ++k) {
                if (longReport) {
                    if (measured[n.col] > MeasurePerColumn)
                        return false; // nothing more of this column is measured
                    if (numberTextLength(v[k], n.decimals) + 1 < longest[n.col])
                        continue;
                }
                measure(n.col, n.firstRow + static_cast<int>(first + k), basic::numberText(v[k]));
            }
            return true;
        });
    };
    for (const ReportCell& c : report.cells) {
        for (std::size_t i = 0; i < numbersDone.size(); ++i)
            if (!numbersDone[i] && report.numberColumns[i].col == c.col && c.row > report.numberColumns[i].firstRow)
                measureNumbers(i);
        measure(c.col, c.row, c.text);
    }
    for (std::size_t i = 0; i < numbersDone.size(); ++i)
        if (!numbersDone[i])
            measureNumbers(i);
    for (const auto& [col, pixels] : widest) {
        if (!sheet.colHidden(col) && pixels > grid::widthToPixels(sheet, sheet.colWidth(col)))
            sheet.setColWidth(col, std::ceil(grid::pixelsToWidth(sheet, pixels)));
    }
}

void showReport(shell::OrvexMainMDI& main, analysis::DataChart& window, const ReportGrid& report,
    const QString& completedLine)
{
    ReportRunExtents extents;
    writeReportGrid(*window.DataView(), report, &extents);
    fitReportColumns(*window.DataView(), report, &extents);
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
