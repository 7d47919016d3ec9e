// The command table: every tool click, by the tool's name, in a fixed order.
#pragma once

#include "shell/CommandTable.h"

#include <QString>

#include <functional>

namespace menubar {
class Tool;
}

namespace shell {

class OrvexMainMDI;

// Runs one command or procedure. One that runs out of memory does not end the program: the windows it
// had made go again, the user is told, and false is returned.
bool runCommand(OrvexMainMDI& main, const std::function<void()>& command);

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
