// The widths the grid widget gives columns to show their numbers whole: for a typed number, and for the
// numbers an import put in.
#include "platform/grid/SheetView.h"
#include "platform/grid/SheetViewPrivate.h"

#include "platform/grid/CellTextFit.h"
#include "platform/grid/ColumnNumberTexts.h"
#include "platform/grid/SheetCellDelegate.h"
#include "platform/grid/SheetModel.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>

namespace grid {

namespace {

// What the numbers of a column shown in a cell type's fixed decimals need: the widest of them are its
// largest and its smallest number.
int widestFixedNumberPixels(const SheetModel& m, int col)
{
    int low = 0, high = 0;
    double least = std::numeric_limits<double>::infinity(), most = -least;
    m.visitNumbers(col, 1, m.maxRows(), [&](int row, double v) {
        if (v < least) {
            least = v;
            low = row;
        }
        if (v > most) {
            most = v;
            high = row;
        }
    });
    int needed = 0;
    for (const int row : { low, high }) {
        const CellStyle st = m.style(col, row);
        if (row && showsNumber(m, st, col, row))
            needed = std::max(needed, cellTextPixels(st, m.displayText(col, row)));
    }
    return needed;
}

} // namespace

void SheetView::widenColumn(int col, int pixels, const QMap<int, double>& custom)
{
    // As a spreadsheet does: a column whose width nobody set grows to the numbers put into it; one given
    // a width keeps it and shows the overflow mark. A width this view gave for numbers is nobody's, as
    // long as the column keeps it.
    SheetModel* m = p->model;
    const auto widened = p->widenedCols.find(col);
    const bool ours = widened != p->widenedCols.end() && widened->second == m->colWidth(col);
    if ((custom.contains(col) && !ours) || pixels <= widthToPixels(m->colWidth(col)))
        return;
    m->setColWidth(col, std::ceil(pixelsToWidth(pixels)));
    p->widenedCols[col] = m->colWidth(col);
}

void SheetView::widenToTypedNumber(int col, int row)
{
    SheetModel* m = p->model;
    const CellStyle st = m->style(col, row);
    if (showsNumber(*m, st, col, row))
        widenColumn(col, cellTextPixels(st, m->displayText(col, row)), m->customColWidths());
}

void SheetView::widenToNumbers(const std::vector<ColumnNumberTexts>& columns)
{
    SheetModel* m = p->model;
    if (!m)
        return;
    const QMap<int, double> custom = m->customColWidths();
    for (const ColumnNumberTexts& c : columns) {
        const int row = c.anyRow();
        if (c.col < 1 || c.col > m->maxCols() || row < 1)
            continue;
        const CellStyle st = m->style(c.col, row);
        if (!showsNumber(*m, st, c.col, row))
            continue;
        int needed = 0;
        if (st.cellType.kind == CellKind::Number || st.cellType.kind == CellKind::Currency) {
            needed = widestFixedNumberPixels(*m, c.col);
        } else {
            if (c.row)
                needed = widestNumberPixels(m->style(c.col, c.row), c.chars);
            // Each shape of the numbers keeping their own text, with as many of the font's widest digits
            // and blanks as the longest of them holds: no number of that shape is wider.
            const QString blanks = c.ownBlanks();
            for (const OwnNumberShape& shape : c.own) {
                const CellStyle own = m->style(c.col, shape.row);
                if (showsNumber(*m, own, c.col, shape.row))
                    needed = std::max(needed,
                        cellTextPixels(own,
                            shape.text(widestCharacter(own, u"0123456789"), widestCharacter(own, blanks))));
            }
        }
        widenColumn(c.col, needed, custom);
    }
}

} // namespace grid
