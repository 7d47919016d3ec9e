// The design-sheet window: one grid DOESheet laid out by a design or gage creator, with its button cell.
#pragma once

#include "shell/DocumentWindow.h"

namespace grid {
class SheetModel;
class SheetView;
} // namespace grid

namespace shell {

class DOEDoc : public DocumentWindow {
    Q_OBJECT
public:
    // Grid settings only; the creator sets the caption, fills the grid, adds and shows the window.
    explicit DOEDoc(OrvexMainMDI* main);

    grid::SheetModel* DOESheet() const { return sheet_; }
    grid::SheetView* sheetView() const { return view_; }

    // The analysis the button cell starts for a caption; empty for any other caption.
    static QString analysisForCaption(const QString& caption);
    // A design caption keeps the worksheet's context menu away.
    static bool isDesignCaption(const QString& caption);

    void DOESheet_ButtonClicked();
    void DOESheet_Click();
    void DOESheet_LeaveCell(int newCol, int newRow);
    void DOESheet_KeyDown(int key, Qt::KeyboardModifiers modifiers);
    void DOESheet_MouseDown(Qt::MouseButton button);

    void deactivated() override;
    void commitOpenEditor() override;
    // True once the user typed into a cell: closing then asks, as a worksheet with data does.
    bool userEdited() const { return userEdited_; }

protected:
    void activated() override;
    void queryUnload(bool& cancel) override;
    void unload() override;

private:
    grid::SheetModel* sheet_;
    grid::SheetView* view_;
    bool userEdited_ = false;
};

} // namespace shell
