// Start of the program: the application object, the main window and the command-line hand-over.
#pragma once

#include "platform/basic/MemoryBudget.h"

#include <QString>
#include <QtGlobal>

#include <optional>

namespace shell {

int runOrvex(int argc, char** argv);

// What the program maps beyond the application object to show its first windows, besides the threads of
// Qt's painting pool and the main window's picture at the screen's size (measured: 13.4 MB on an
// 800 x 600 screen, 1.8 MB of it that picture).
constexpr qint64 StartWindowsRoom = qint64(12) << 20;

// Why the program cannot start under this process's address-space limit, nothing where it can: Qt's
// raster painting hands a large fill to its pool's threads and waits for them, so that a painting where a
// thread cannot be started waits for ever. screenBytes is the main window's picture at the screen's size.
std::optional<QString> startRefusal(const basic::MemoryReadings& readings, qint64 screenBytes);

} // namespace shell
