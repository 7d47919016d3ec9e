// Whether every filled cell of a result grid can be seen in its view: inside the grid, in a shown row
// and column of some size, and not under a merged block drawn from another cell.
#pragma once

#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetTypes.h"
#include "platform/grid/SheetView.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <vector>

namespace testing_support {

// The cell's address as the sheet names it, e.g. "J19".
inline QString cellName(int col, int row)
{
    return grid::columnLetters(col) + QString::number(row);
}

// What a window hides of itself on purpose: whole columns (a chart's working values) and rows of these
// texts (an analysis of variance's total row).
struct HiddenOnPurpose {
    std::vector<int> columns;
    QStringList rowTexts;
};

// One line for each filled cell a user cannot see, saying why: "J19 '0.0254' under the merge of F19".
// Nothing may sit under a merge. The header row's captions must not stand over hidden columns either.
// At most `most` lines, then a count.
inline QStringList unseenCells(
    const grid::SheetModel& g, const grid::SheetView& view, const HiddenOnPurpose& hidden = {}, int most = 12)
{
    QStringList out;
    int more = 0;
    const auto report = [&](const QString& line) {
        if (out.size() < most)
            out << line;
        else
            ++more;
    };
    // A view that takes its grid only when its page is first shown has none before.
    if (view.sheetModel() != &g)
        return { QStringLiteral("the view does not show the grid") };
    const QList<grid::Block> merges = g.mergedBlocks();
    const auto mergeOver = [&](int col, int row) -> const grid::Block* {
        for (const grid::Block& b : merges)
            if (col >= b.col && col <= b.col2 && row >= b.row && row <= b.row2
                && (col != b.col || row != b.row))
                return &b;
        return nullptr;
    };
    g.forEachFilledCellByRow(grid::Block { 1, 1, grid::MaxGridSize, grid::MaxGridSize },
        [&](int col, int row, const QString& text, bool, double) {
            if (text.trimmed().isEmpty())
                return;
            const QString cell = cellName(col, row) + QStringLiteral(" '") + text + u'\'';
            if (col > g.maxCols() || row > g.maxRows()) {
                report(
                    cell + QStringLiteral(" outside the grid of %1 x %2").arg(g.maxCols()).arg(g.maxRows()));
                return;
            }
            if (const grid::Block* b = mergeOver(col, row))
                report(cell + QStringLiteral(" under the merge of ") + cellName(b->col, b->row));
            if (std::find(hidden.columns.begin(), hidden.columns.end(), col) == hidden.columns.end()) {
                if (g.colHidden(col) || view.isColumnHidden(col - 1))
                    report(cell + QStringLiteral(" in a hidden column"));
                else if (view.columnWidth(col - 1) <= 0)
                    report(cell + QStringLiteral(" in a column of no width"));
            }
            if (!hidden.rowTexts.contains(text)) {
                if (g.rowHidden(row) || view.isRowHidden(row - 1))
                    report(cell + QStringLiteral(" in a hidden row"));
                else if (view.rowHeight(row - 1) <= 0)
                    report(cell + QStringLiteral(" in a row of no height"));
            }
        });
    if (!g.rowHidden(grid::HeaderRowAlias))
        for (int col : g.colsWithHeaderText())
            if (col >= 1 && col <= g.maxCols() && !g.text(col, grid::HeaderRowAlias).isEmpty()
                && std::find(hidden.columns.begin(), hidden.columns.end(), col) == hidden.columns.end()
                && (g.colHidden(col) || view.isColumnHidden(col - 1)))
                report(QStringLiteral("caption '%1' over the hidden column %2")
                           .arg(g.text(col, grid::HeaderRowAlias))
                           .arg(col));
    if (more > 0)
        out << QStringLiteral("and %1 more").arg(more);
    return out;
}

} // namespace testing_support
