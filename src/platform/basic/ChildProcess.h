// Work on outside files through a library that is not safe against damaged input, done in a child
// process: a crash or a hang there costs that one reading, never the program and the user's windows.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>
#include <string>

namespace basic {

// Runs work in a forked child, which appends its result to out and says whether it succeeded; the
// parent gets out back. Nothing, with error, when the child failed, died (a signal) or took longer than
// timeoutMs (it is then killed). The child touches no window and writes nothing but its pipe.
std::optional<QByteArray> runInChild(const std::function<bool(std::string& out)>& work, int timeoutMs,
    QString* error = nullptr);

} // namespace basic
