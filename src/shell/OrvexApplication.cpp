// Start of the program: the application object, the main window and the command-line hand-over.
#include "shell/OrvexApplication.h"

#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QScreen>
#include <QStringList>

#include <cmath>
#include <cstdio>

#include <sys/resource.h>

namespace shell {

namespace {

// Whole megabytes, what is needed rounded up and what may be had rounded down.
QString megabytes(qint64 bytes, bool roundUp)
{
    const double mb = double(bytes) / double(qint64(1) << 20);
    return QStringLiteral("%1 MB").arg(qint64(roundUp ? std::ceil(mb) : std::floor(mb)));
}

} // namespace

std::optional<QString> startRefusal(const basic::MemoryReadings& r, qint64 screenBytes)
{
    if (r.addressSpaceLimit < 0)
        return std::nullopt;
    const qint64 threads = basic::addressSpaceThreadRoom(r, basic::ReadingThreads::None);
    const qint64 windows = StartWindowsRoom + std::max<qint64>(screenBytes, 0);
    if (r.addressSpaceInUse + threads + windows <= r.addressSpaceLimit)
        return std::nullopt;
    return QStringLiteral("Orvex 2.0 cannot start: it maps %1 and keeps %2 for its threads, of the %3 it may "
                          "map, and its first windows need %4 more.")
        .arg(megabytes(r.addressSpaceInUse, true), megabytes(threads, true),
            megabytes(r.addressSpaceLimit, false), megabytes(windows, true));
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
    // The process's readings (the control groups' files among them) only where a limit makes them count.
    rlimit space {};
    if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
        if (const auto refusal = startRefusal(basic::readMemory(), screenBytes)) {
            std::fprintf(stderr, "%s\n", qPrintable(*refusal));
            return 1;
        }
    }
    // Everything after the program name is the project path, blanks included.
    QStringList args = app.arguments();
    args.removeFirst();
    OrvexMainMDI main;
    main.startUp(args.join(u' '));
    return app.exec();
}

} // namespace shell
