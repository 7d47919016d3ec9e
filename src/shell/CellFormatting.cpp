// Cell formatting on the active worksheet's selected block or active cell.
#include "shell/CellFormatting.h"

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/menubar/MenuBar.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

#include <QFontDatabase>
#include <algorithm>

namespace shell {

namespace {

// Changes fonts, alignment and text colour on the active worksheet and keeps the marks of the
// barFormat band in step. A command picks a sheet setter; applyToSelection then finds the active
// child's sheet, gets the block from formattingBlock and calls the setter on it. The tool marks
// are working state, not just display: FontStyleToggle and CellAlign read them to decide what to
// do and write them after the sheet call. FontCombos brings the two combo tools' events to the
// same path.
menubar::Tool* formatTool(OrvexMainMDI& main, const char* name)
{
    return main.OrvexMDI()->band(QStringLiteral("barFormat"))->tool(QString::fromLatin1(name));
}

// Null when no child is active or the active one is not an OrvexDoc, as qobject_cast gives null
// for both.
grid::SheetModel* activeWorksheetGrid(OrvexMainMDI& main)
{
    auto* doc = qobject_cast<OrvexDoc*>(main.activeChild());
    return doc ? doc->OrvexSheet() : nullptr;
}

// Bold, italic, underline and alignment leave windows whose caption was renamed away from "WorkSheet".
bool captionAllowsStyles(OrvexMainMDI& main)
{
    // The comparison is case-sensitive over nine characters: "WorkSheet1" passes, "Worksheet1"
    // does not.
    DocumentWindow* child = main.activeChild();
    return child && child->caption().left(9) == QLatin1String("WorkSheet");
}

// The block is worked out at the moment of the call, and apply runs at most once, before this
// returns. Without a worksheet nothing happens and the caller is not told.
void applyToSelection(
    OrvexMainMDI& main, const std::function<void(grid::SheetModel&, const grid::Block&)>& apply)
{
    if (grid::SheetModel* sheet = activeWorksheetGrid(main))
        apply(*sheet, formattingBlock(*sheet));
}

void orderPair(int& a, int& b)
{
    // A -1 pair (whole rows or columns) stays as it is.
    if (a > b)
        std::swap(a, b);
}

} // namespace

grid::Block formattingBlock(const grid::SheetModel& sheet)
{
    if (!sheet.isBlockSelected())
        return grid::Block::cell(sheet.activeCol(), sheet.activeRow());
    grid::Block b { sheet.selBlockCol(), sheet.selBlockRow(), sheet.selBlockCol2(), sheet.selBlockRow2() };
    // Columns and rows are ordered separately, since a block can be reversed in one direction
    // only: column 5, row 2 to column 3, row 8 becomes columns 3 to 5, rows 2 to 8.
    orderPair(b.col, b.col2);
    orderPair(b.row, b.row2);
    return b;
}

void FontStyleToggle(OrvexMainMDI& main, int style)
{
    if (!captionAllowsStyles(main))
        return;
    using Setter = void (grid::SheetModel::*)(const grid::Block&, bool);
    const char* toolName = nullptr;
    Setter setter = nullptr;
    switch (style) {
    case 1:
        toolName = "mnuItalic";
        setter = &grid::SheetModel::setFontItalic;
        break;
    case 2:
        toolName = "mnuUnderline";
        setter = &grid::SheetModel::setFontUnderline;
        break;
    case 3:
        toolName = "mnuBold";
        setter = &grid::SheetModel::setFontBold;
        break;
    default:
        return;
    }
    menubar::Tool* mark = formatTool(main, toolName);
    // The mark shows the active cell's state; every cell of the block takes the opposite of it.
    const bool on = !mark->checked();
    applyToSelection(
        main, [setter, on](grid::SheetModel& sheet, const grid::Block& b) { (sheet.*setter)(b, on); });
    // Written last, because the new state was derived from the old mark; the next call reads this
    // value and reverses it.
    mark->setChecked(on);
}

void CellAlign(OrvexMainMDI& main, int alignment)
{
    if (!captionAllowsStyles(main))
        return;
    const char* toolName = nullptr;
    grid::HAlign align = grid::HAlign::Left;
    switch (alignment) {
    case 1:
        toolName = "mnuRight";
        align = grid::HAlign::Right;
        break;
    case 2:
        toolName = "mnuCenter";
        align = grid::HAlign::Center;
        break;
    case 3:
        toolName = "mnuLeft";
        align = grid::HAlign::Left;
        break;
    default:
        return;
    }
    // The three alignments are one choice, not toggles: picking the marked one again changes no
    // cell and leaves its mark set.
    if (formatTool(main, toolName)->checked())
        return;
    applyToSelection(
        main, [align](grid::SheetModel& sheet, const grid::Block& b) { sheet.setTypeHAlign(b, align); });
    formatTool(main, "mnuLeft")->setChecked(align == grid::HAlign::Left);
    formatTool(main, "mnuCenter")->setChecked(align == grid::HAlign::Center);
    formatTool(main, "mnuRight")->setChecked(align == grid::HAlign::Right);
}

void CellForeColor(OrvexMainMDI& main, menubar::Tool* tool)
{
    if (!tool)
        return;
    const QVariant tag = tool->tagVariant();
    // Just the low 24 bits of the tag are kept, so 0x01FF8040 becomes 0xFF8040 and -1 becomes
    // 0xFFFFFF.
    const quint32 colour = tag.isValid() ? static_cast<quint32>(tag.toLongLong()) & 0xFFFFFFu : 0u;
    applyToSelection(
        main, [colour](grid::SheetModel& sheet, const grid::Block& b) { sheet.setForeColor(b, colour); });
}

// Items are added without clearing the lists first, so a second call would add them again;
// FontCombos guards against that with fontListFilled_.
void FontListFill(OrvexMainMDI& main)
{
    menubar::Tool* names = formatTool(main, "mnuFontName");
    for (const QString& family : QFontDatabase::families())
        names->addItem(family);
    menubar::Tool* sizes = formatTool(main, "mnuFontSize");
    // One-digit sizes carry a leading blank, which makes each entry two characters wide.
    for (const char* size : { " 6", " 7", " 8", " 9", "10", "11", "12", "14", "16", "18", "20", "22", "24",
             "26", "28", "36", "48", "72" })
        sizes->addItem(QString::fromLatin1(size));
}

// The main window is the QObject parent and deletes this object, so main_ is a plain pointer that
// owns nothing.
FontCombos::FontCombos(OrvexMainMDI* main)
    : QObject(main)
    , main_(main)
{
    setObjectName(QStringLiteral("FontCombos"));
    menubar::MenuBar* bar = main->OrvexMDI();
    connect(bar, &menubar::MenuBar::comboDrop, this, &FontCombos::OrvexMDI_ComboDrop);
    connect(bar, &menubar::MenuBar::comboSelChange, this, &FontCombos::OrvexMDI_ComboSelChange);
}

void FontCombos::OrvexMDI_ComboDrop(menubar::Tool* tool)
{
    if (!tool || fontListFilled_)
        return;
    // Dropping either combo fills both lists, which is why a single flag is enough.
    if (tool->name() == QLatin1String("mnuFontSize") || tool->name() == QLatin1String("mnuFontName")) {
        FontListFill(*main_);
        fontListFilled_ = true;
    }
}

void FontCombos::OrvexMDI_ComboSelChange(menubar::Tool* tool)
{
    if (!tool)
        return;
    if (tool->name() == QLatin1String("mnuFontName")) {
        // The text is taken from the tool in barFormat, whichever tool object came with the event.
        const QString name = formatTool(*main_, "mnuFontName")->text();
        applyToSelection(
            *main_, [name](grid::SheetModel& sheet, const grid::Block& b) { sheet.setFontName(b, name); });
    } else if (tool->name() == QLatin1String("mnuFontSize")) {
        // A text that starts with no positive number names no size; the cells keep theirs.
        const double size = basic::leadingNumber(formatTool(*main_, "mnuFontSize")->text());
        if (size > 0)
            applyToSelection(*main_,
                [size](grid::SheetModel& sheet, const grid::Block& b) { sheet.setFontSize(b, size); });
    }
}

} // namespace shell
