// A close of the main window the window system asks while a working dialog blocks the window, kept.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QtGlobal>

#include <functional>

class QWidget;

namespace shell {

// Qt drops a window system's close of a window that a modal dialog blocks, and before the dialog shows
// it holds the close back with the user's input while a command's work lets the other events through, to
// drop it once the dialog shows. On X11 this filter sees the close message as it comes and hands it to
// heard, when the window is blocked by a working progress (a dialog of the command's own is a question to
// answer first, as in any program). Elsewhere it does nothing.
class SystemCloseRequests : public QAbstractNativeEventFilter {
public:
    SystemCloseRequests(QWidget& window, std::function<void()> heard);
    ~SystemCloseRequests() override;
    SystemCloseRequests(const SystemCloseRequests&) = delete;
    SystemCloseRequests& operator=(const SystemCloseRequests&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    QWidget& window_;
    std::function<void()> heard_;
    quint32 protocols_ = 0; // the atoms of the close message, 0 where there is no X11 connection
    quint32 deleteWindow_ = 0;
};

} // namespace shell
