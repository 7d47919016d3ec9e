// The grid widget's inner state, shared by its source files (not for use outside the widget).
#pragma once

#include "platform/grid/SheetView.h"
#include "platform/grid/SheetTypes.h"
#include "platform/ui/Prompter.h"

#include <QFont>
#include <QList>
#include <QPersistentModelIndex>
#include <map>
#include <new>
#include <utility>
#include <vector>

namespace grid {

class SheetCellDelegate;
class SheetHeaderView;

inline constexpr int BorderGrip = 3; // pixels either side of a selected block's edge that start a move

// The mouse gesture under way.
enum class Drag { None, Cells, Move, Button, Header };

// What a header was last given of the model's columns or rows (numbered from 1, rising): the sections of
// a size of their own, in pixels, and the hidden ones.
struct SectionsGiven {
    std::vector<std::pair<int, int>> sizes;
    std::vector<int> hidden;
};

// The model's default font, whose average character measures the columns' widths.
QFont sheetDefaultFont(const SheetModel* model);
// The pixels of a width in characters of charWidth pixels each (with the cell's margins), and of a height
// in points at dpiY dots an inch.
inline int widthPixels(double width, double charWidth)
{
    return width <= 0 ? 0 : qRound(width * charWidth) + 4;
}
inline int heightPixels(double height, int dpiY)
{
    return height <= 0 ? 0 : qRound(height * dpiY / 72.0);
}

struct SheetView::Private {
    SheetModel* model = nullptr;
    SheetHeaderView* columns = nullptr;
    SheetHeaderView* rows = nullptr;
    QWidget* corner = nullptr; // the table's corner button, over which the corner header cells are drawn
    SheetCellDelegate* delegate = nullptr;
    QList<QMetaObject::Connection> modelConnections;

    Drag drag = Drag::None;
    int anchorCol = 0; // where the current mouse gesture started
    int anchorRow = 0;
    bool blockDrawn = false;
    int headerAnchor = 0;
    int sortCol = 0;
    bool sortAscending = true;

    // What applyLayout last gave the headers, so that only changes are passed on.
    int defaultColPx = -1;
    int defaultRowPx = -1;
    SectionsGiven colsGiven;
    SectionsGiven rowsGiven;
    // The model's layout marks and the pixel units when the column and row parts were last applied
    // (0: never); an unchanged part is not read again.
    quint64 colStamp = 0;
    quint64 rowStamp = 0;
    double charWidth = -1;
    int dpiY = -1;

    // The widths this view gave columns to show a typed number: a column still that wide is no column the
    // user sized, and grows again for a longer number.
    std::map<int, double> widenedCols;

    bool rowNumbersWhole = false;
    // The width the row numbers last needed, for the digits and the style it was measured with.
    qsizetype rowNumberDigits = -1;
    CellStyle rowNumberStyle;
    int rowNumberPx = 0;

    // The active cell moved while the view was hidden: it is brought into sight once the view is shown at
    // its size (a hidden view's cells have no room, and would be scrolled to the top).
    bool followWhenShown = false;

    QPersistentModelIndex editIndex; // the cell whose editor was opened last
    bool enterGoesUp = false; // the editor's entry was ended with Shift+Enter
    QList<Block> merges;
};

// Runs an edit that starts from the event loop, which no failure may reach: when memory runs out, the
// model leaves the sheet as it was, and the user is told under the command's title.
template <class Edit> void editFromEventLoop(const QString& title, Edit&& edit)
{
    try {
        edit();
    } catch (const std::bad_alloc&) {
        ui::prompter().message(QStringLiteral("Not enough memory for this command."), ui::Buttons::Ok,
            ui::Icon::Exclamation, title);
    }
}

} // namespace grid
