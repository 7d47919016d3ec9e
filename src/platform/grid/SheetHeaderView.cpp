// Header of the grid widget: drawing the header rows and turning presses into section signals.
#include "platform/grid/SheetHeaderView.h"
#include "platform/grid/SheetModel.h"

#include <QMouseEvent>
#include <QPainter>
#include <numeric>

namespace grid {

namespace {

constexpr int EdgeGrip = 4; // pixels either side of a section edge that start a resize


} // namespace

SheetHeaderView::SheetHeaderView(Qt::Orientation orientation, QWidget* parent)
    : QHeaderView(orientation, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setMinimumSectionSize(0);
    setSectionResizeMode(QHeaderView::Interactive);
}

void SheetHeaderView::setSheetModel(SheetModel* model)
{
    model_ = model;
}

void SheetHeaderView::setShownRows(const QList<int>& headerRows, const QList<int>& heights)
{
    shownRows_ = headerRows;
    heights_ = heights;
    updateGeometry();
    viewport()->update();
}

void SheetHeaderView::setRowNumberWidth(int width)
{
    width_ = width;
    updateGeometry();
}

QSize SheetHeaderView::sizeHint() const
{
    if (orientation() == Qt::Horizontal)
        return QSize(length(), std::accumulate(heights_.begin(), heights_.end(), 0));
    return QSize(width_, length());
}

int SheetHeaderView::headerRowAt(int y) const
{
    int top = 0;
    for (int i = 0; i < shownRows_.size(); ++i) {
        top += heights_[i];
        if (y < top)
            return shownRows_[i];
    }
    return shownRows_.isEmpty() ? 0 : shownRows_.last();
}

void SheetHeaderView::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!model_ || !rect.isValid())
        return;
    const Block sel = model_->selection();
    const bool horizontal = orientation() == Qt::Horizontal;
    const int index = logicalIndex + 1;
    const bool selected = model_->isBlockSelected()
        && (horizontal ? inSpan(index, sel.col, sel.col2) : inSpan(index, sel.row, sel.row2));

    QList<std::pair<QRect, int>> parts; // (rect, header row or -1 for a row number)
    if (horizontal) {
        int top = rect.top();
        for (int i = 0; i < shownRows_.size(); ++i) {
            parts.append({ QRect(rect.left(), top, rect.width(), heights_[i]), shownRows_[i] });
            top += heights_[i];
        }
    } else {
        parts.append({ rect, -1 });
    }
    for (const auto& [part, headerRow] : parts) {
        const int sheetCol = horizontal ? index : RowNumberCol;
        const int sheetRow = horizontal ? HeaderRow1 + headerRow : index;
        const CellStyle st = model_->style(sheetCol, sheetRow);
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = part;
        opt.section = logicalIndex;
        opt.text = horizontal ? model_->headerText(index, headerRow) : model_->rowHeaderText(index);
        opt.textAlignment = Qt::AlignVCenter
            | (st.hAlign == HAlign::Left         ? Qt::AlignLeft
                    : st.hAlign == HAlign::Right ? Qt::AlignRight
                                                 : Qt::AlignHCenter);
        opt.state |= QStyle::State_Enabled;
        if (selected)
            opt.state |= QStyle::State_On;
        painter->save();
        QFont f(st.fontName);
        f.setPointSizeF(st.fontSize);
        f.setBold(st.bold || selected);
        f.setItalic(st.italic);
        f.setUnderline(st.underline);
        painter->setFont(f);
        opt.fontMetrics = QFontMetrics(f);
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        painter->setPen(toQColor(st.foreColor));
        const QRect textRect = part.adjusted(3, 0, -3, 0);
        painter->drawText(textRect, int(opt.textAlignment), opt.text);
        painter->restore();
    }
}

bool SheetHeaderView::onSectionEdge(const QPoint& pos) const
{
    const int p = orientation() == Qt::Horizontal ? pos.x() : pos.y();
    const int logical = logicalIndexAt(p);
    if (logical < 0)
        return false;
    const int start = sectionViewportPosition(logical);
    const int end = start + sectionSize(logical);
    return (p - start < EdgeGrip && logical > 0) || end - p <= EdgeGrip;
}

void SheetHeaderView::mousePressEvent(QMouseEvent* event)
{
    emit mousePressedAt(event->button(), event->modifiers(), event->position().toPoint());
    if (event->button() != Qt::LeftButton) {
        event->accept();
        return;
    }
    if (onSectionEdge(event->position().toPoint())) {
        resizing_ = true;
        QHeaderView::mousePressEvent(event);
        return;
    }
    const QPoint pos = event->position().toPoint();
    const int logical = logicalIndexAt(orientation() == Qt::Horizontal ? pos.x() : pos.y());
    if (logical < 0)
        return;
    selecting_ = true;
    lastDragged_ = logical;
    emit sectionPressedAt(logical, event->modifiers());
}

void SheetHeaderView::mouseMoveEvent(QMouseEvent* event)
{
    if (resizing_ || (!selecting_ && event->buttons() == Qt::NoButton)) {
        QHeaderView::mouseMoveEvent(event); // resize drags and the resize cursor
        return;
    }
    if (!selecting_)
        return;
    const QPoint pos = event->position().toPoint();
    const int p = orientation() == Qt::Horizontal ? pos.x() : pos.y();
    int logical = logicalIndexAt(p);
    if (logical < 0)
        logical = p < 0 ? visualIndexAt(0)
                        : logicalIndexAt(orientation() == Qt::Horizontal ? width() - 1 : height() - 1);
    if (logical >= 0 && logical != lastDragged_) {
        lastDragged_ = logical;
        emit sectionDraggedTo(logical);
    }
}

void SheetHeaderView::mouseReleaseEvent(QMouseEvent* event)
{
    if (resizing_) {
        resizing_ = false;
        QHeaderView::mouseReleaseEvent(event);
        return;
    }
    if (selecting_) {
        selecting_ = false;
        emit sectionReleased(lastDragged_);
    }
}

void SheetHeaderView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click is a second press; the base class's resize-to-contents would measure every row
    // of a large sheet.
    mousePressEvent(event);
}

} // namespace grid
