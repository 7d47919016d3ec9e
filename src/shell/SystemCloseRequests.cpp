// A close of the main window the window system asks while a working dialog blocks it; see
// SystemCloseRequests.h.
#include "shell/SystemCloseRequests.h"

#include <QApplication>
#include <QGuiApplication>
#include <QProgressDialog>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <utility>

namespace shell {

namespace {

// The argument 1 asks for an existing atom only, so a name the X server does not know gives 0, as
// a failed request does. The call waits for the server's answer.
quint32 internAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 1, quint16(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return 0;
    const quint32 atom = reply->atom;
    // The caller owns an xcb reply and releases it with free.
    std::free(reply);
    return atom;
}

} // namespace

// Keeps a reference to the window, which must outlive this filter. The filter is installed only
// when both atoms are known.
SystemCloseRequests::SystemCloseRequests(QWidget& window, std::function<void()> heard)
    : window_(window)
    , heard_(std::move(heard))
{
    const auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection)
        return;
    protocols_ = internAtom(connection, "WM_PROTOCOLS");
    deleteWindow_ = internAtom(connection, "WM_DELETE_WINDOW");
    if (protocols_ != 0 && deleteWindow_ != 0)
        QCoreApplication::instance()->installNativeEventFilter(this);
}

SystemCloseRequests::~SystemCloseRequests()
{
    // The application object may be gone already; removing a filter that was not installed does
    // nothing.
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeNativeEventFilter(this);
}

bool SystemCloseRequests::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*)
{
    if (eventType != "xcb_generic_event_t" || !message)
        return false;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // The top bit marks events sent by another client, as a window manager's close message is, so
    // it is masked off before comparing.
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE)
        return false;
    const auto* client = static_cast<const xcb_client_message_event_t*>(message);
    // The created test must come before winId(), which would otherwise create the native window as
    // a side effect.
    if (client->format != 32 || client->type != protocols_ || client->data.data32[0] != deleteWindow_
        || !window_.testAttribute(Qt::WA_WState_Created) || client->window != window_.winId())
        return false;
    // Qt goes on to handle it: a window that nothing blocks gets its close event as usual.
    if (qobject_cast<QProgressDialog*>(QApplication::activeModalWidget()))
        heard_();
    // False lets the event travel on in every case; the filter only listens.
    return false;
}

} // namespace shell
