// The worksheet window: one grid OrvexSheet filling the window.
#pragma once

#include "shell/DocumentWindow.h"

namespace grid {
class SheetModel;
class SheetView;
}  // namespace grid

namespace shell {

class OrvexDoc : public DocumentWindow {
    Q_OBJECT
public:
    explicit OrvexDoc(OrvexMainMDI* main);

    grid::SheetModel* OrvexSheet() const { return sheet_; }
    grid::SheetView* sheetView() const { return view_; }
    // True when the grid holds any data (a last data row of 1 or more, or a last data column above 0).
    bool holdsData() const;

    void deactivated() override;
    void commitOpenEditor() override;

protected:
    void activated() override;
    void queryUnload(bool& cancel) override;
    void unload() override;

private:
    grid::SheetModel* sheet_;
    grid::SheetView* view_;
};

}  // namespace shell
