// The spreadsheet grid widget: a table view over a SheetModel with two column-header rows.
#pragma once

#include "platform/grid/ColumnNumberTexts.h"

#include <QMap>
#include <QTableView>
#include <memory>
#include <vector>

namespace grid {

class SheetModel;
class SheetHeaderView;
struct Block;

// Shows a SheetModel: two column-header rows (letters, then titles), the row-number column, the
// model's fonts, colours, alignment, sizes and hidden rows/columns, button and picture cells. The
// user's selection is written to the model in drag order with the -1 conventions (a column header
// click selects whole columns, a row number whole rows, the corner the whole sheet).
class SheetView : public QTableView {
    Q_OBJECT

public:
    explicit SheetView(QWidget* parent = nullptr);
    ~SheetView() override;

    void setSheetModel(SheetModel* model); // not owned
    SheetModel* sheetModel() const;

    // Sheet cell under a point of the viewport; false outside any cell.
    bool cellAt(const QPoint& viewportPos, int& col, int& row) const;
    // Pixel sizes of the model's units (width in characters, height in points).
    int widthToPixels(double width) const;
    int heightToPixels(double height) const;
    double pixelsToWidth(int pixels) const;

    // The row-number column is widened, when it must be, to show the sheet's last row number whole
    // (a worksheet's numbers run to seven digits); off, it keeps the model's width.
    void setRowNumbersWhole(bool on);

    // An open cell editor writes its text into the cell and closes; false when none was open.
    bool commitOpenEditor();
    bool editorOpen() const { return state() == QAbstractItemView::EditingState; }
    using QTableView::edit;

    // After cells were put in whole (an import): each column whose width nobody set grows to show the
    // numbers noted of it whole, as it grows for a typed number.
    void widenToNumbers(const std::vector<ColumnNumberTexts>& columns);

    // Typing on a cell that cannot be edited does nothing; the base class would search every row.
    void keyboardSearch(const QString& search) override;

public slots:
    void selectAll() override; // the whole sheet, -1 in all four selection values

signals:
    void blockSelected(); // a block selection was finished
    void cellClicked(int col, int row); // a left click on a cell or header
    void leaveCell(int col, int row, int newCol, int newRow); // the active cell is about to move
    void keyDown(int key, Qt::KeyboardModifiers modifiers);
    // Any button pressed over the cells or the headers; pos in this widget's coordinates.
    void mouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, const QPoint& pos);
    void buttonClicked(int col, int row); // a button cell was pressed and released
    void cellEdited(int col, int row); // the user's typing was written into a cell

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void commitData(QWidget* editor) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

protected slots:
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // Enter, Shift+Enter, Tab and Shift+Tab: the active cell one step down, up, right or left.
    void stepActiveCell(CursorAction action);
    // After the user typed into (col, row).
    void widenToTypedNumber(int col, int row);
    // Column col, unless the user gave it its width, widened to show pixels of text (never narrowed);
    // custom: the model's customColWidths().
    void widenColumn(int col, int pixels, const QMap<int, double>& custom);
    // A dragged block lands on cells holding data: the user is asked first. copy: Ctrl held.
    void dropBlock(const Block& block, int left, int top, bool copy);
    void applyLayout();
    // The pixels the model's row numbers need (rowNumberPixels), kept while they cannot change.
    int rowNumbersPixels();
    void followActiveCell(int col, int row);
    void headerPressed(Qt::Orientation orientation, int section, Qt::KeyboardModifiers modifiers);
    void headerDragged(Qt::Orientation orientation, int section);
    void headerReleased(Qt::Orientation orientation);
    bool onBlockBorder(const QPoint& pos) const;
    bool cellUnder(const QPoint& pos, int& col, int& row, bool clampToViewport) const;

    struct Private;
    std::unique_ptr<Private> p;
};

} // namespace grid
