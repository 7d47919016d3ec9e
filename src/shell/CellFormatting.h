// The format toolbar's commands: font name and size, bold, italic, underline, alignment, text colour.
#pragma once

#include <QObject>
#include <functional>

namespace grid {
struct Block;
class SheetModel;
} // namespace grid
namespace menubar {
class Tool;
}

namespace shell {

class OrvexMainMDI;

// The block a formatting command covers: the selected block with its corners in ascending order (a
// block drawn right-to-left or bottom-to-top covers the same cells), or the active cell.
grid::Block formattingBlock(const grid::SheetModel& sheet);

// style: 1 italic, 2 underline, 3 bold; only on a window whose caption begins with "WorkSheet".
void FontStyleToggle(OrvexMainMDI& main, int style);
// alignment: 1 right, 2 centre, 3 left; the same caption rule.
void CellAlign(OrvexMainMDI& main, int alignment);
// The colour carried by a tool of the category "Color" (0 when it carries none).
void CellForeColor(OrvexMainMDI& main, menubar::Tool* tool);
// Fills the font-name list with the platform's fonts and the size list with the fixed sizes.
void FontListFill(OrvexMainMDI& main);

// The two combo tools' events; lives beside the main window and fills the lists once in its life.
class FontCombos : public QObject {
    Q_OBJECT
public:
    explicit FontCombos(OrvexMainMDI* main);

    void OrvexMDI_ComboDrop(menubar::Tool* tool);
    void OrvexMDI_ComboSelChange(menubar::Tool* tool);
    bool fontListFilled() const { return fontListFilled_; }

private:
    OrvexMainMDI* main_;
    bool fontListFilled_ = false;
};

} // namespace shell
