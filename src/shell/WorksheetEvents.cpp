// Worksheet grid notifications: tool states, format marks, font boxes, Delete and the developer key.
#include "shell/WorksheetEvents.h"

#include <QKeySequence>

#include "platform/basic/NumberRules.h"
#include "platform/grid/SheetModel.h"
#include "platform/grid/SheetView.h"
#include "platform/menubar/MenuBar.h"
#include "shell/CommandAvailability.h"
#include "shell/CommandDispatcher.h"
#include "shell/DateDialogs.h"
#include "shell/EditCommands.h"
#include "shell/OrvexDoc.h"
#include "shell/OrvexMainMDI.h"

namespace shell {

// Turns the grid view's notifications into menu-bar states and commands. connectWorksheetEvents
// ties the view's signals to the handlers, which keep no state of their own: they read the cell
// from the sheet model and write to tools looked up by band and name. A block selection switches
// tools off, and the next cell click switches edit tools on again through EditToolsEnable. The
// format marks follow the cell being entered, while the font boxes follow the active cell after a
// click. Keys are first turned into a command name, which the dispatcher then runs.
void OrvexSheet_BlockSelected(OrvexMainMDI& main)
{
    menubar::MenuBar* bar = main.OrvexMDI();
    menubar::Band* edit = bar->band(QStringLiteral("mnuEdit"));
    menubar::Band* standard = bar->band(QStringLiteral("barStandard"));
    for (const char* t : { "mnuInsertRow", "mnuInsertCol", "mnuDelRow", "mnuDelCol" })
        edit->tool(QString::fromLatin1(t))->setEnabled(false);
    // The find tools sit on both the Edit menu and the standard toolbar, so each is switched off
    // twice. The looked-up tool is used at once, so every name here must exist on both bands.
    for (const char* t : { "mnuFind", "mnuFindNext", "mnuReplace" }) {
        standard->tool(QString::fromLatin1(t))->setEnabled(false);
        edit->tool(QString::fromLatin1(t))->setEnabled(false);
    }
    for (const char* t : { "mnuInsertRow", "mnuInsertCol", "mnuDelRow", "mnuDelCol" })
        standard->tool(QString::fromLatin1(t))->setEnabled(false);
}

void syncFontBoxes(OrvexMainMDI& main, const grid::SheetModel& sheet)
{
    menubar::Band* format = main.OrvexMDI()->band(QStringLiteral("barFormat"));
    const int col = sheet.activeCol();
    const int row = sheet.activeRow();

    menubar::Tool* name = format->tool(QStringLiteral("mnuFontName"));
    const QString cellFont = sheet.fontName(col, row);
    // The text is written only when it differs, so a click within cells of one font leaves the box
    // untouched.
    if (name->text() != cellFont)
        name->setText(cellFont);

    // Compared in single precision, as the box's text is; a box holding no number takes the cell's size.
    menubar::Tool* size = format->tool(QStringLiteral("mnuFontSize"));
    const double cellSize = sheet.fontSize(col, row);
    double boxSize = 0;
    const bool boxNumeric = basic::tryNumericValue(size->text(), boxSize);
    if (!boxNumeric || static_cast<float>(boxSize) != static_cast<float>(cellSize))
        size->setText(basic::numberText(cellSize));
}

void OrvexSheet_Click(OrvexMainMDI& main, const grid::SheetModel& sheet)
{
    EditToolsEnable(main);
    syncFontBoxes(main, sheet);
}

void OrvexSheet_LeaveCell(OrvexMainMDI& main, const grid::SheetModel& sheet, int newCol, int newRow)
{
    menubar::Band* format = main.OrvexMDI()->band(QStringLiteral("barFormat"));
    format->tool(QStringLiteral("mnuBold"))->setChecked(sheet.fontBold(newCol, newRow));
    format->tool(QStringLiteral("mnuUnderline"))->setChecked(sheet.fontUnderline(newCol, newRow));
    format->tool(QStringLiteral("mnuItalic"))->setChecked(sheet.fontItalic(newCol, newRow));
    // Right is the catch-all: an alignment that is neither Left nor Center checks it, so exactly
    // one of the three marks is on.
    const grid::HAlign align = sheet.typeHAlign(newCol, newRow);
    format->tool(QStringLiteral("mnuLeft"))->setChecked(align == grid::HAlign::Left);
    format->tool(QStringLiteral("mnuCenter"))->setChecked(align == grid::HAlign::Center);
    format->tool(QStringLiteral("mnuRight"))
        ->setChecked(align != grid::HAlign::Left && align != grid::HAlign::Center);
}

bool isDeveloperInfoKey(int key, Qt::KeyboardModifiers modifiers)
{
    // Other modifier bits, such as the keypad flag, are masked out before the exact comparison.
    // With Alt also held, three bits remain and the key is refused.
    const Qt::KeyboardModifiers held
        = modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    return key == Qt::Key_K && held == (Qt::ShiftModifier | Qt::ControlModifier);
}

QString standardEditCommand(int key, Qt::KeyboardModifiers modifiers)
{
    // Delete with any modifier is the clearing command, before the platform's Shift+Delete cut.
    if (key == Qt::Key_Delete)
        return QStringLiteral("mnuDel");
    // The keypad flag is dropped because the platform's bindings do not carry it; otherwise a
    // shortcut pressed on the keypad would not match.
    const QKeySequence pressed(QKeyCombination(modifiers & ~Qt::KeypadModifier, Qt::Key(key)));
    const std::pair<QKeySequence::StandardKey, const char*> commands[] = {
        { QKeySequence::Copy, "mnuCopy" },
        { QKeySequence::Cut, "mnuCut" },
        { QKeySequence::Paste, "mnuPaste" },
        { QKeySequence::SelectAll, "mnuSelectAll" },
    };
    for (const auto& [standard, command] : commands) {
        // One standard key may have several bindings, for example Ctrl+C and Ctrl+Insert for copy,
        // so the whole list is searched.
        if (QKeySequence::keyBindings(standard).contains(pressed))
            return QString::fromLatin1(command);
    }
    return QString();
}

void OrvexSheet_KeyDown(OrvexMainMDI& main, int key, Qt::KeyboardModifiers modifiers)
{
    if (isDeveloperInfoKey(key, modifiers)) {
        DeveloperInfoShow(main);
        return;
    }
    const QString command = standardEditCommand(key, modifiers);
    if (!command.isEmpty())
        main.dispatcher().dispatchName(command);
}

void OrvexSheet_MouseDown(OrvexMainMDI& main, Qt::MouseButton button)
{
    if (button == Qt::RightButton)
        main.OrvexMDI()->band(QStringLiteral("mnuWorkSheetMenu"))->popupMenu();
}

// The document is the context object, so the connections end with it. The lambdas hold plain
// pointers to the main window and the sheet, which must live as long as the connections. Call this
// once per document: a second call would connect again and run each handler twice.
void connectWorksheetEvents(OrvexDoc& doc)
{
    OrvexMainMDI* main = doc.mainWindow();
    grid::SheetView* view = doc.sheetView();
    grid::SheetModel* sheet = doc.OrvexSheet();
    QObject::connect(
        view, &grid::SheetView::blockSelected, &doc, [main] { OrvexSheet_BlockSelected(*main); });
    QObject::connect(
        view, &grid::SheetView::cellClicked, &doc, [main, sheet] { OrvexSheet_Click(*main, *sheet); });
    // The first two numbers, the cell being left, are ignored.
    QObject::connect(
        view, &grid::SheetView::leaveCell, &doc, [main, sheet](int, int, int newCol, int newRow) {
            OrvexSheet_LeaveCell(*main, *sheet, newCol, newRow);
        });
    QObject::connect(view, &grid::SheetView::keyDown, &doc,
        [main](int key, Qt::KeyboardModifiers modifiers) { OrvexSheet_KeyDown(*main, key, modifiers); });
    QObject::connect(view, &grid::SheetView::mouseDown, &doc,
        [main](Qt::MouseButton button, Qt::KeyboardModifiers, const QPoint&) {
            OrvexSheet_MouseDown(*main, button);
        });
}

} // namespace shell
