// Start of the program: the application object, the main window and the command-line hand-over.
#include "shell/OrvexApplication.h"

#include "project/MemoryRefusal.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

#include <cstdio>

namespace shell {

std::optional<QString> startRefusal(const basic::MemoryReadings& r, qint64 screenBytes)
{
    if (r.addressSpaceLimit < 0)
        return std::nullopt;
    const qint64 threads = basic::addressSpaceThreadRoom(r, basic::ReadingThreads::None);
    const qint64 windows = StartWindowsRoom + std::max<qint64>(screenBytes, 0);
    if (r.addressSpaceInUse + threads + windows <= r.addressSpaceLimit)
        return std::nullopt;
    return QStringLiteral("Orvex 2.0 cannot start: %1, and its first windows need %2 more.")
        .arg(project::ownRoomText({ true, r.addressSpaceLimit, r.addressSpaceInUse, threads }),
            project::megabytesText(windows, true));
}

int runOrvex(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Orvex 2.0"));
    // Said on the terminal: a message box would paint, and its painting is what cannot be had.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const qreal ratio = screen ? screen->devicePixelRatio() : 1.0;
    const qint64 screenBytes
        = screen ? qint64(screen->size().width() * ratio) * qint64(screen->size().height() * ratio) * 4 : 0;
    if (const auto refusal = startRefusal(basic::readMemory(), screenBytes)) {
        std::fprintf(stderr, "%s\n", qPrintable(*refusal));
        return 1;
    }
    // Everything after the program name is the project path, blanks included.
    QStringList args = app.arguments();
    args.removeFirst();
    OrvexMainMDI main;
    main.startUp(args.join(u' '));
    return app.exec();
}

} // namespace shell
