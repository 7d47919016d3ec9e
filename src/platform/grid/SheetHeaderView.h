// Header of the grid widget: the column header with up to two rows, or the row-number column.
#pragma once

#include <QHeaderView>

namespace grid {

class SheetModel;

// Draws the sheet's header texts and styles and reports presses and drags over sections to the view,
// which turns them into whole-column or whole-row selections; presses on a section edge still resize.
class SheetHeaderView : public QHeaderView {
    Q_OBJECT

public:
    SheetHeaderView(Qt::Orientation orientation, QWidget* parent);

    void setSheetModel(SheetModel* model);
    // Horizontal: the header rows shown (0 = first, 1 = second) with their pixel heights.
    void setShownRows(const QList<int>& headerRows, const QList<int>& heights);
    // Vertical: the pixel width of the row-number column.
    void setRowNumberWidth(int width);
    QSize sizeHint() const override;
    // The header row (0 or 1) at a point of a horizontal header.
    int headerRowAt(int y) const;

signals:
    void mousePressedAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void sectionPressedAt(int logicalIndex, Qt::KeyboardModifiers modifiers);
    void sectionDraggedTo(int logicalIndex);
    void sectionReleased(int logicalIndex);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool onSectionEdge(const QPoint& pos) const;

    SheetModel* model_ = nullptr;
    QList<int> shownRows_; // which header rows (0, 1) are shown, top to bottom
    QList<int> heights_; // their pixel heights
    int width_ = 0;
    bool selecting_ = false;
    bool resizing_ = false;
    int lastDragged_ = -1;
};

} // namespace grid
