// The windows of a project read from its file: built beside the open ones, then put in their place.
#pragma once

#include "project/ProjectFile.h"

#include <QString>

#include <functional>
#include <vector>

namespace shell {
class OrvexMainMDI;
} // namespace shell

namespace project {

// A project read and checked whole: its windows and the models their parts were loaded into.
struct ReadProject {
    std::vector<SavedWindow> windows;
    std::vector<LoadedParts> parts;
};

// What became of the open project's windows.
enum class WindowsReplaced {
    Replaced, // the project's windows stand in their place
    Kept, // an open window would not close (its question answered Cancel): the new ones were given up
    Cancelled, // keepGoing said no while the new windows were built: they were given up
};

// Builds the project's windows hidden, beside the open ones, and only then closes the open ones and shows
// the new ones in their place, with the project's path as the main caption and the menus in their
// document state. Whatever fails while the new windows are built (memory running out) gives them up and
// is thrown on: the open windows, their data, the window variables and the caption stay as they were.
// The project's models are taken over by the windows. keepGoing, when set, is asked as the windows and
// their charts are built, before any open window is closed: once it says no, the new windows are given up
// as after a failure, and nothing else changes. Once the new windows are built, before the open ones
// close, the last question is asked: lastQuestion when set (a progress offering Cancel leaves the screen
// with its answer, as nothing would hear its Cancel from there), else keepGoing; its no gives the new
// windows up as well.
WindowsReplaced replaceProjectWindows(shell::OrvexMainMDI& main, const QString& path, ReadProject& project,
    const std::function<bool()>& keepGoing = {}, const std::function<bool()>& lastQuestion = {});

} // namespace project
