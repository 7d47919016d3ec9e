// Header of the grid widget: the column header with up to two rows, or the row-number column.
#pragma once

#include <QHeaderView>

#include <functional>

namespace grid {

class SheetModel;
struct CellStyle;

// The pixels a header text of that style needs, as the header draws it: clear of the section edges,
// and in bold, as it is drawn while its column is selected. A column this wide shows its title whole.
int headerTextPixels(const CellStyle& style, const QString& text);

// Widens each column from firstCol to lastCol whose header texts do not fit it.
void widenColumnsToTitles(SheetModel& model, int firstCol, int lastCol);

// The pixels the row-number column needs to show every row number of the sheet whole, as the header
// draws the last row's number: as many of the font's widest digit as the last row number has digits.
// 0 when the sheet shows no row numbers.
int rowNumberPixels(const SheetModel& model);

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
    // Vertical: the pixel widths of the row-header columns, left to right.
    void setRowHeaderWidths(const QList<int>& widths);
    const QList<int>& rowHeaderWidths() const { return widths_; }
    const QList<int>& shownRows() const { return shownRows_; }
    const QList<int>& shownHeights() const { return heights_; }
    // The top-left corner: the shown header rows (with their heights) over the row-header columns.
    void paintCorner(QPainter* painter, const QRect& rect, QList<int> rows, QList<int> heights) const;
    QSize sizeHint() const override;
    // The header row (0 or 1) at a point of a horizontal header.
    int headerRowAt(int y) const;

signals:
    void mousePressedAt(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void sectionPressedAt(int logicalIndex, Qt::KeyboardModifiers modifiers);
    void sectionDraggedTo(int logicalIndex);
    void sectionReleased(int logicalIndex);

protected:
    // Horizontal: wide enough for the section's header texts.
    QSize sectionSizeFromContents(int logicalIndex) const override;
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    bool onSectionEdge(const QPoint& pos) const;
    // One header cell drawn over `whole` (a merged run of cells), of which `part` is painted.
    void paintCell(QPainter* painter, const QRect& part, const QRect& whole, int sheetCol, int sheetRow,
        const QString& text, bool selected) const;
    // The first and last section (logical) of a run of equal texts around `logical`.
    std::pair<int, int> mergedRun(int logical, const std::function<QString(int)>& textOf) const;

    SheetModel* model_ = nullptr;
    QList<int> shownRows_; // which header rows (0, 1) are shown, top to bottom
    QList<int> heights_; // their pixel heights
    int width_ = 0;
    QList<int> widths_;
    bool selecting_ = false;
    bool resizing_ = false;
    int lastDragged_ = -1;
};

} // namespace grid
