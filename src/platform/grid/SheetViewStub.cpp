// Temporary bodies while the view is filled in.
#include "platform/grid/SheetView.h"
#include "platform/grid/SheetModel.h"

namespace grid {

struct SheetView::Private {
    SheetModel* model = nullptr;
};

SheetView::SheetView(QWidget* parent) : QTableView(parent), p(std::make_unique<Private>()) {}
// Defaulted here, below Private's definition, because unique_ptr can delete only a complete type
// and the header merely declares it.
SheetView::~SheetView() = default;
void SheetView::setSheetModel(SheetModel* model)
{
    // Stored first, so sheetModel() already returns the new model while setModel() runs.
    p->model = model;
    setModel(model);
}
SheetModel* SheetView::sheetModel() const { return p->model; }
bool SheetView::cellAt(const QPoint&, int&, int&) const { return false; }
// The cast drops the fraction: 8.43 characters come to 63.01, so 63 pixels; width 0 still gives 4.
int SheetView::widthToPixels(double width) const { return int(width * 7 + 4); }
// Computed in double until the cast: 12.75 points give 51 / 3, so 17 pixels.
int SheetView::heightToPixels(double height) const { return int(height * 4 / 3); }
void SheetView::mousePressEvent(QMouseEvent* e) { QTableView::mousePressEvent(e); }
void SheetView::mouseMoveEvent(QMouseEvent* e) { QTableView::mouseMoveEvent(e); }
void SheetView::mouseReleaseEvent(QMouseEvent* e) { QTableView::mouseReleaseEvent(e); }
void SheetView::keyPressEvent(QKeyEvent* e) { QTableView::keyPressEvent(e); }
void SheetView::currentChanged(const QModelIndex& c, const QModelIndex& pr) { QTableView::currentChanged(c, pr); }

}  // namespace grid
