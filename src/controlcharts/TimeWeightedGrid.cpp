// Writing and fitting the time-weighted and CV result grids.
#include "controlcharts/TimeWeightedGrid.h"

#include "analysis/ControlForm.h"
#include "controlcharts/ControlGridLayout.h"
#include "controlcharts/ControlWindowFill.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"

#include <QFontMetrics>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <map>

namespace controlcharts {

TwLongestNumber longestNumberText(const NumberRun& run, int longer)
{
    TwLongestNumber best { -1, longer };
    const int rows = run.values.size() == 1 ? std::min(run.rows, 1) : run.rows;
    // A value equal to the one before (the settled limits, runs of zero sums) has the same text and is
    // never longer than the longest so far: it is not measured again. Zeros (the most common repeats
    // that are not next to each other) are measured once per sign.
    std::uint64_t lastBits = 0;
    bool haveLast = false;
    int zeroLength[2] = { -1, -1 };
    for (int i = 0; i < rows; ++i) {
        basic::workDone();
        const double v = run.at(i);
        const std::uint64_t bits = std::bit_cast<std::uint64_t>(v);
        if (haveLast && bits == lastBits)
            continue;
        lastBits = bits;
        haveLast = true;
        int length = 0;
        if (v == 0) {
            int& known = zeroLength[std::signbit(v) ? 1 : 0];
            if (known < 0)
                known = numberTextLength(v);
            length = known;
        } else {
            length = numberTextLength(v);
        }
        if (length > best.length)
            best = { i, length };
    }
    return best;
}

namespace {

// Each column's longest text by characters (the first of equal length, in row order), with its row;
// the caption counts as the header row's text.
void twgFitColumns(grid::SheetView& view, const TwGridFill& fill)
{
    grid::SheetModel& sheet = *view.sheetModel();
    const ControlGridContent& grid = fill.grid;
    std::map<int, std::pair<int, QString>> longest;
    for (int i = 0; i < grid.captions.size(); ++i)
        longest[grid.captionFirstCol + i] = { grid::HeaderRowAlias, grid.captions[i] };
    for (const GridCell& c : grid.cells) {
        auto& l = longest[c.col];
        if (c.text.size() > l.second.size())
            l = { c.row, c.text };
    }
    // Only the length of a number's text is needed to find the longest; one text is made per column.
    for (const NumberRun& run : grid.numbers) {
        auto& l = longest[run.col];
        const TwLongestNumber found = longestNumberText(run, static_cast<int>(l.second.size()));
        if (found.index >= 0)
            l = { run.firstRow + found.index, basic::numberText(run.at(found.index)) };
    }
    for (const auto& [col, cell] : longest) {
        const grid::CellStyle st
            = cell.first == grid::HeaderRowAlias ? sheet.defaultStyle() : sheet.style(col, cell.first);
        const double needed = std::ceil(view.pixelsToWidth(grid::cellTextPixels(st, cell.second)));
        if (needed > sheet.colWidth(col))
            sheet.setColWidth(col, needed);
    }
}

} // namespace

void fillTimeWeightedGrid(analysis::ControlForm& form, const TwGridFill& fill)
{
    // The view would follow every single cell written; it takes the filled grid at once instead.
    grid::SheetView& view = *form.dataViewWidget();
    view.setSheetModel(nullptr);
    grid::SheetModel& g = *form.DataView();
    {
        const grid::SheetModel::Batch batch(g);
        fillControlGrid(g, fill.grid);
        for (const auto& [col, w] : fill.widths)
            g.setColWidth(col, w);
        for (const auto& [col, row] : fill.boldCells) {
            basic::workDone();
            g.setFontBold(grid::Block::cell(col, row), true);
        }
    }
    view.setSheetModel(&g);
    twgFitColumns(view, fill);
}

} // namespace controlcharts
