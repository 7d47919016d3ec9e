// The command table. Rows appear here as their targets are built; a name without a row does nothing.
#include "shell/CommandDispatcher.h"

#include "platform/menubar/MenuBar.h"
#include "platform/ui/DialogRunner.h"
#include "shell/InformationDialog.h"
#include "shell/OrvexMainMDI.h"

namespace shell {

CommandDispatcher::CommandDispatcher(OrvexMainMDI* main) : main_(main)
{
    build();
}

void CommandDispatcher::build()
{
    OrvexMainMDI* m = main_;
    rows_ = {
        {QStringLiteral("mnuNew"), [m] { m->FileNew(); }},
        {QStringLiteral("mnuExit"), [m] { m->FileExit(); }},
        {QStringLiteral("mnuStandardToolbar"), [m] { m->StandardToolbarToggle(); }},
        {QStringLiteral("mnuFormatToolbar"), [m] { m->FormatToolbarToggle(); }},
        {QStringLiteral("mnuStatusBar"), [m] { m->StatusBarToggle(); }},
        {QStringLiteral("mnuTileH"), [m] { m->WindowTileHorizontal(); }},
        {QStringLiteral("mnuTileV"), [m] { m->WindowTileVertical(); }},
        {QStringLiteral("mnuCascade"), [m] { m->WindowCascade(); }},
        {QStringLiteral("mnuArrangeIcons"), [m] { m->WindowArrangeIcons(); }},
        {QStringLiteral("mnuSession"), [m] { m->SessionToggle(); }},
        {QStringLiteral("mnuInformation"),
         [m] {
             auto* dlg = new Information(m);
             ui::showModal(dlg);
         }},
    };
}

void CommandDispatcher::dispatch(menubar::Tool* tool)
{
    if (!tool)
        return;
    if (tool->category() == QLatin1String("Color"))
        return;  // the cell colour command arrives with the formatting commands
    dispatchName(tool->name());
}

bool CommandDispatcher::dispatchName(const QString& name)
{
    for (const Row& row : rows_) {
        if (row.name == name) {
            row.action();
            return true;
        }
    }
    return false;
}

bool CommandDispatcher::hasRow(const QString& name) const
{
    for (const Row& row : rows_) {
        if (row.name == name)
            return true;
    }
    return false;
}

}  // namespace shell
