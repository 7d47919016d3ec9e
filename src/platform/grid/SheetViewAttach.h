// Giving a grid view its model only when it is first shown.
#pragma once

namespace grid {

class SheetModel;
class SheetView;

// As view.setSheetModel(model), put off while the view is hidden until it is first shown (unless the
// view is given a model before that): a view on a page that may never be shown, such as the grid of a
// chart-only window, then sets nothing up for the model's rows and columns. Until then the view has
// no model.
void setSheetModelWhenShown(SheetView& view, SheetModel* model);

// The pixels of a width in characters and back, as every view of the model measures them
// (SheetView::widthToPixels, pixelsToWidth): for fitting a sheet's columns before a view has it.
int widthToPixels(const SheetModel& model, double width);
double pixelsToWidth(const SheetModel& model, int pixels);

} // namespace grid
