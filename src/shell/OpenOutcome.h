// What became of opening a project file, as its caller tells the user: a failure with its reason, and
// nothing after the user's own Cancel.
#pragma once

#include <QString>

#include <utility>

namespace shell {

struct OpenOutcome {
    enum class Kind {
        Opened,
        Cancelled, // the user said no (Cancel in the progress, or in a window's question): nothing changed
        Failed, // nothing changed; reason says why
    };
    Kind kind = Kind::Failed;
    QString reason;

    static OpenOutcome opened() { return { Kind::Opened, {} }; }
    static OpenOutcome cancelled() { return { Kind::Cancelled, {} }; }
    static OpenOutcome failed(QString why) { return { Kind::Failed, std::move(why) }; }
};

} // namespace shell
