// The command-state table by kind of active window.
#include "shell/CommandAvailability.h"

#include "platform/menubar/MenuBar.h"
#include "shell/OrvexMainMDI.h"

#include <initializer_list>

namespace shell {

namespace {

// Sets which menu and toolbar tools are enabled or visible for the kind of window being activated
// or deactivated. Each handler picks a Column, writeRows writes that column of the Rows table to
// the tools, and the handler then shows or hides the barFormat band. The worksheet handlers go on
// to set the sort marks and the format toolbar's check, then lay out and redraw the bar.
// EditToolsEnable works without the table. The enumerators serve as indexes into Row::values, so
// their order must match the columns there.
enum class Column { WorksheetOn, WorksheetOff, DesignOn, DesignOff, OutputOn };

// One row of the table: the tools of a band and the value each column writes (-1: untouched).
struct Row {
    const char* band;
    // An initializer_list does not own its elements. Their arrays live as long as Rows because
    // Rows is brace-initialised at namespace scope; a Row built inside a function and copied out
    // would be left with a dangling list.
    std::initializer_list<const char*> tools;
    enum { Enabled, Visible } state;
    int values[5];
};

// Values stand in Column order. For mnuDel, {1, 0, 0, -1, 0} means on for an active worksheet, off
// when it is left, off on a design sheet, untouched when that is left, and off for an output
// window. Writes go through a band, so a tool offered in two bands, such as mnuFind, needs a row
// for each.
const Row Rows[] = {
    {"mnuProperty", {"mnuGraphSave"}, Row::Visible, {0, 1, 1, 1, 1}},
    {"mnuMain", {"mnuGraph", "mnuAnalysis", "mnuTool"}, Row::Enabled, {1, 0, 0, 0, 0}},
    {"mnuEdit", {"mnuFind", "mnuFindNext", "mnuReplace", "mnuInsertRow", "mnuWorkSheetName"}, Row::Enabled,
     {1, 0, 0, 0, 0}},
    {"mnuEdit", {"mnuSheetHeaderName", "mnuDel", "mnuPaste", "mnuCut", "mnuSelectAll"}, Row::Enabled,
     {1, 0, 0, -1, 0}},
    {"mnuEdit", {"mnuDelRow", "mnuInsertCol", "mnuDelCol"}, Row::Enabled, {1, 0, 0, 0, 0}},
    {"barStandard", {"mnuFind", "mnuFindNext", "mnuReplace", "mnuInsertRow", "mnuDelRow", "mnuInsertCol", "mnuDelCol"},
     Row::Enabled, {1, 0, 0, 0, 0}},
    {"barStandard", {"mnuDotplot", "mnuHistogram", "mnuPareto", "mnuBoxPlot", "mnuPCR"}, Row::Enabled,
     {1, 0, 0, 0, 0}},
    {"barStandard", {"mnuPrint"}, Row::Enabled, {1, -1, -1, -1, -1}},
    {"mnuFile", {"mnuDataImport", "mnuDataExport"}, Row::Enabled, {1, 0, 0, 0, 0}},
    {"barFormat", {"mnuCellType"}, Row::Enabled, {1, 0, -1, -1, -1}},
    {"mnuWorkSheetMenu", {"mnuCellType"}, Row::Enabled, {1, 0, -1, -1, -1}},
    {"mnuFile", {"mnuDB"}, Row::Enabled, {1, 0, -1, -1, -1}},
    {"mnuFile", {"mnuPrint"}, Row::Enabled, {1, -1, -1, -1, -1}},
};

void writeRows(OrvexMainMDI& main, Column column)
{
    menubar::MenuBar* bar = main.OrvexMDI();
    const int c = static_cast<int>(column);
    for (const Row& row : Rows) {
        const int v = row.values[c];
        if (v < 0)
            continue;
        menubar::Band* band = bar->band(QString::fromLatin1(row.band));
        for (const char* name : row.tools) {
            // The result is used without a test, so each name in Rows must be a tool of its band.
            menubar::Tool* t = band->tool(QString::fromLatin1(name));
            if (row.state == Row::Enabled)
                t->setEnabled(v == 1);
            else
                t->setVisible(v == 1);
        }
    }
}

// The sort mark is shown in two bands, and both must change together.
void setSortMarks(OrvexMainMDI& main, bool on)
{
    menubar::MenuBar* bar = main.OrvexMDI();
    bar->band(QStringLiteral("barFormat"))->tool(QStringLiteral("mnuSort"))->setChecked(on);
    bar->band(QStringLiteral("mnuWorkSheetMenu"))->tool(QStringLiteral("mnuSort"))->setChecked(on);
}

void syncFormatCheck(OrvexMainMDI& main, bool enabled)
{
    menubar::MenuBar* bar = main.OrvexMDI();
    menubar::Tool* check = bar->tool(QStringLiteral("miVFormatToolbar"));
    // Copies the band's present visibility, so the band must be shown or hidden before this runs;
    // the worksheet handlers call formatBand first for that reason.
    check->setChecked(bar->band(QStringLiteral("barFormat"))->visible());
    check->setEnabled(enabled);
}

void formatBand(OrvexMainMDI& main, bool visible)
{
    main.OrvexMDI()->band(QStringLiteral("barFormat"))->setVisible(visible);
}

}  // namespace

void worksheetActivated(OrvexMainMDI& main, int userColAction)
{
    writeRows(main, Column::WorksheetOn);
    formatBand(main, true);
    // Any value other than 0 or 1 leaves both marks as they were.
    if (userColAction == 0)
        setSortMarks(main, false);
    else if (userColAction == 1)
        setSortMarks(main, true);
    syncFormatCheck(main, true);
    // Layout comes after the last change to bands and tools, so that it takes in the band just
    // shown.
    main.OrvexMDI()->recalcLayout();
    main.OrvexMDI()->refresh();
}

void worksheetDeactivated(OrvexMainMDI& main)
{
    writeRows(main, Column::WorksheetOff);
    setSortMarks(main, false);
    formatBand(main, false);
    syncFormatCheck(main, false);
    main.OrvexMDI()->recalcLayout();
    main.OrvexMDI()->refresh();
}

void designSheetActivated(OrvexMainMDI& main)
{
    writeRows(main, Column::DesignOn);
    formatBand(main, false);
}

void designSheetDeactivated(OrvexMainMDI& main)
{
    // DesignOff differs from DesignOn in one row only: mnuDel, mnuPaste, mnuCut and the others
    // listed with them keep their state.
    writeRows(main, Column::DesignOff);
    formatBand(main, false);
}

void outputWindowActivated(OrvexMainMDI& main)
{
    // OutputOn holds the same values as DesignOn in each row, though a change to one does not
    // carry over to the other.
    writeRows(main, Column::OutputOn);
    formatBand(main, false);
}

void EditToolsEnable(OrvexMainMDI& main)
{
    menubar::MenuBar* bar = main.OrvexMDI();
    menubar::Band* edit = bar->band(QStringLiteral("mnuEdit"));
    menubar::Band* standard = bar->band(QStringLiteral("barStandard"));
    // Only switches on, never off. mnuWorkSheetName is enabled in mnuEdit alone, as the table also
    // names it only there.
    for (const char* t : {"mnuInsertRow", "mnuInsertCol", "mnuDelRow", "mnuDelCol", "mnuWorkSheetName"})
        edit->tool(QString::fromLatin1(t))->setEnabled(true);
    for (const char* t : {"mnuInsertRow", "mnuInsertCol", "mnuDelRow", "mnuDelCol"})
        standard->tool(QString::fromLatin1(t))->setEnabled(true);
    for (const char* t : {"mnuFind", "mnuFindNext", "mnuReplace"}) {
        standard->tool(QString::fromLatin1(t))->setEnabled(true);
        edit->tool(QString::fromLatin1(t))->setEnabled(true);
    }
}

}  // namespace shell
