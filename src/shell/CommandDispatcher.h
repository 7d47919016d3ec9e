// The command table: every tool click, by the tool's name, in a fixed order.
#pragma once

#include "shell/CommandTable.h"

#include <QString>

namespace menubar {
class Tool;
}

namespace shell {

class OrvexMainMDI;

class CommandDispatcher {
public:
    explicit CommandDispatcher(OrvexMainMDI* main);

    // Colour tools first, then the first row whose name equals the tool's name; no row, no action.
    void dispatch(menubar::Tool* tool);
    // Runs the row of that name as a click would (tests and popup menus).
    bool dispatchName(const QString& name);
    bool hasRow(const QString& name) const;
    const CommandTable& table() const { return table_; }

private:
    void addShellRows();

    OrvexMainMDI* main_;
    CommandTable table_;
};

}  // namespace shell
