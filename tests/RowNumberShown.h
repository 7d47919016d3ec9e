// Whether a grid view shows its last row number whole: the digits its row-number column draws, scrolled
// into sight, against the same digits drawn whole in the font of the model's row numbers.
#pragma once

#include "PixelCount.h"

#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"

#include <QApplication>
#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QString>

#include <cstdlib>

namespace testing_support {

// The ink columns of row's header, scrolled into sight, as the view's row-number column shows it.
inline QList<int> rowNumberInk(grid::SheetView* view, int row)
{
    // Through a shown column: the view does not scroll to a cell of a hidden one.
    int col = 1;
    while (col < view->sheetModel()->maxCols() && view->isColumnHidden(col - 1))
        ++col;
    view->scrollTo(view->sheetModel()->cellIndex(col, row));
    QApplication::processEvents();
    QHeaderView* rows = view->verticalHeader();
    const QRect cell(0, rows->sectionViewportPosition(row - 1), rows->width(), rows->sectionSize(row - 1));
    const QImage image = rows->viewport()->grab().toImage();
    // A last row scrolled to the viewport's foot may stand a little beyond it.
    return inkColumns(image, cell.adjusted(1, 1, -1, -1).intersected(image.rect()));
}

// The font the model's last row number is drawn in; bold while its row is selected.
inline QFont rowNumberFont(const grid::SheetModel& model, bool bold)
{
    const grid::CellStyle st = model.style(grid::RowNumberCol, model.maxRows());
    QFont font(st.fontName);
    font.setPointSizeF(st.fontSize);
    font.setBold(bold);
    return font;
}

// The ink columns of a text drawn whole, in the font of the model's row numbers.
inline QList<int> wholeRowNumberInk(const grid::SheetModel& model, const QString& text, bool bold)
{
    QImage image(400, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setFont(rowNumberFont(model, bold));
    painter.setPen(Qt::black);
    painter.drawText(image.rect().adjusted(10, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    painter.end();
    return inkColumns(image, image.rect());
}

// Empty when the view shows its last row number whole (of the last row whose header is its number: a
// report may name its last rows), drawn plain or, its row selected, bold: as wide as the digits drawn
// whole, clear of the column's edges, the text's advance within the column. Otherwise what is wrong. A
// sheet whose rows carry no numbers has nothing to check.
inline QString lastRowNumberCut(grid::SheetView* view)
{
    const grid::SheetModel& model = *view->sheetModel();
    if (!model.rowHeadersAutoText() || model.colHidden(grid::RowNumberCol))
        return {};
    int row = model.maxRows();
    while (row > 0 && row > model.maxRows() - 100 && model.rowHeaderText(row) != QString::number(row))
        --row;
    if (row < 1 || model.rowHeaderText(row) != QString::number(row))
        return {};
    const grid::Block sel = model.selection();
    const bool bold = model.isBlockSelected() && sel.row <= row && (sel.row2 >= row || sel.row2 < 0);
    const QString number = QString::number(row);
    const int width = view->verticalHeader()->width();
    const QList<int> ink = rowNumberInk(view, row);
    const QList<int> whole = wholeRowNumberInk(model, number, bold);
    const QString what = QStringLiteral("row number %1 in a column of %2 pixels").arg(number).arg(width);
    if (ink.isEmpty())
        return what + QStringLiteral(": nothing drawn");
    // Drawn at another subpixel offset, the same digits may take a pixel more or less.
    if (std::abs((ink.back() - ink.front()) - (whole.back() - whole.front())) > 1)
        return what
            + QStringLiteral(": %1 pixels of ink, %2 drawn whole")
                  .arg(ink.back() - ink.front() + 1)
                  .arg(whole.back() - whole.front() + 1);
    if (ink.front() < 2 || ink.back() > width - 5)
        return what + QStringLiteral(": ink from %1 to %2").arg(ink.front()).arg(ink.back());
    if (QFontMetrics(rowNumberFont(model, bold)).horizontalAdvance(number) > width)
        return what + QStringLiteral(": wider than the column");
    return {};
}

} // namespace testing_support
