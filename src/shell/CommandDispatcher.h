// The command table: every tool click, by the tool's name, in a fixed order.
#pragma once

#include "shell/CommandTable.h"

#include <QString>

#include <memory>
#include <type_traits>

namespace menubar {
class Tool;
}

namespace shell {

class OrvexMainMDI;

namespace detail {
bool runCommandThrough(OrvexMainMDI& main, void (*run)(void* command), void* command);
}  // namespace detail

// Runs one command or procedure. One that runs out of memory, or fails otherwise, lets no exception out
// and does not end the program: the windows it had made go again, the user is told, and false is
// returned. Its long work shows the command's progress with Cancel (CommandWork); a Cancel gives up the
// windows it had made too, and ends its run in the log, with nothing to tell. The command is called
// where it is, never copied: running it asks for no memory of its own.
template <typename Command>
bool runCommand(OrvexMainMDI& main, Command&& command)
{
    using Callable = std::remove_reference_t<Command>;
    return detail::runCommandThrough(
        main, [](void* c) { (*static_cast<Callable*>(c))(); },
        const_cast<void*>(static_cast<const void*>(std::addressof(command))));
}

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
