// The pace probe's measuring: the main thread's CPU between Open's questions, the windows' painting told
// apart, and the process's peaks, printed as one line of figures.
#pragma once

#include "platform/chart/ChartView.h"
#include "shell/DocumentWindow.h"
#include "shell/OrvexMainMDI.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>

namespace pace {

inline qint64 cpuNs(clockid_t clock)
{
    timespec t {};
    clock_gettime(clock, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// A line of /proc/self/status in MB ("VmHWM", "VmPeak").
inline double statusMb(const char* key)
{
    FILE* f = std::fopen("/proc/self/status", "r");
    char line[256];
    double kb = 0;
    const size_t n = std::strlen(key);
    while (f && std::fgets(line, sizeof line, f))
        if (std::strncmp(line, key, n) == 0 && line[n] == ':')
            kb = std::atof(line + n + 1);
    if (f)
        std::fclose(f);
    return kb / 1024;
}

// Open's questions as the main thread's CPU sees them: each stretch between two, the first counted from
// the start of Open, the last up to the moment the new windows are built (File > Open takes its progress,
// and Cancel, down there: what follows, the open windows closed and the new ones shown, is told apart).
struct Pace {
    clockid_t clock {};
    qint64 start = 0;
    std::atomic<qint64> last { 0 };
    std::atomic<qint64> longest { 0 };
    std::atomic<qint64> longestAt { 0 }; // where the longest stretch began, from the start
    std::atomic<qint64> first { -1 };
    std::atomic<qint64> asked { 0 };
    std::atomic<qint64> askedElsewhere { 0 }; // by another thread than the main one
    qint64 readEnd = -1; // the main thread's CPU when the file was read and checked
    std::atomic<qint64> builtAt { -1 }; // when the new windows were built, before the open ones closed
    qint64 shownAt = -1; // the main thread's CPU when the new windows stood shown, before any painting
    qint64 screenAt = -1; // the main thread's CPU when the screen had painted what shows of them
    qint64 paintProcessNs = -1; // the CPU of every thread of the process while the windows painted
    qint64 longestPaintNs = 0; // the main thread's CPU of the one window that took longest to paint
    QString painted; // the size each chart was painted at
    std::chrono::steady_clock::time_point wallStart;
    std::chrono::steady_clock::time_point nextEvents; // when a question lets the events through again
    pthread_t mainThread {};

    void begin()
    {
        mainThread = pthread_self();
        pthread_getcpuclockid(mainThread, &clock);
        wallStart = std::chrono::steady_clock::now();
        nextEvents = wallStart + std::chrono::milliseconds(50);
        start = cpuNs(clock);
        last = start;
    }
    void stretchTo(qint64 now)
    {
        const qint64 s = now - last.load();
        if (s > longest.load()) {
            longest = s;
            longestAt = last.load() - start;
        }
        last = now;
    }
    // Every question answered yes. On the main thread the events are let through at most every 50 ms of
    // wall time, as Open's progress lets them through (no dialog shown): what they do counts in the next
    // stretch, and what waits for them (posted events piling up) is not left to pile up as File > Open
    // never lets it.
    std::function<bool()> keepGoing()
    {
        return [this] {
            const bool onMain = pthread_equal(pthread_self(), mainThread);
            if (!onMain)
                ++askedElsewhere;
            const qint64 now = cpuNs(clock);
            if (first.load() < 0)
                first = now - start;
            stretchTo(now);
            ++asked;
            if (onMain && std::chrono::steady_clock::now() >= nextEvents) {
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                nextEvents = std::chrono::steady_clock::now() + std::chrono::milliseconds(50);
            }
            return true;
        };
    }
    void built() { builtAt = cpuNs(clock); }
    // One line: outcome, then cpu_s (the main thread's, from Open's start to its end, painting included),
    // longest_s (the longest stretch without a question) and longest_at_s (where it began), first_s (before
    // the first question), questions, read_cpu_s (the file read and checked, before any window is built),
    // swap_cpu_s (from the windows built to the new ones shown: the open ones closed), screen_cpu_s (the
    // main thread's, from Open's start until the screen has painted what shows of the windows, as a user
    // sees it: the top window whole, of the others what stands out), paint_cpu_s (the main thread's, from
    // the windows shown to every window painted whole), paint_all_cpu_s (every thread's
    // while they painted), paint_window_s (the window that took longest), wall_s, rss_peak_mb and
    // vm_peak_mb (the process's peaks, main window included), and the message.
    void print(const char* outcome, const QString& message)
    {
        const qint64 end = cpuNs(clock);
        const qint64 silentNow = (builtAt.load() < 0 ? end : builtAt.load()) - last.load();
        const qint64 longestNs = std::max(longest.load(), silentNow);
        const qint64 longestFrom = silentNow > longest.load() ? last.load() - start : longestAt.load();
        const double wall
            = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        const qint64 firstNs = first.load() < 0 ? end - start : first.load();
        const qint64 shown = shownAt < 0 ? end : shownAt;
        std::printf(
            "outcome=%s cpu_s=%.3f longest_s=%.3f longest_at_s=%.3f first_s=%.3f questions=%lld "
            "read_cpu_s=%.3f swap_cpu_s=%.3f screen_cpu_s=%.3f paint_cpu_s=%.3f paint_all_cpu_s=%.3f paint_window_s=%.3f "
            "wall_s=%.2f rss_peak_mb=%.0f vm_peak_mb=%.0f elsewhere=%lld painted=%s message=\"%s\"\n",
            outcome, double(end - start) / 1e9, double(longestNs) / 1e9, double(longestFrom) / 1e9,
            double(firstNs) / 1e9, static_cast<long long>(asked.load()),
            readEnd < 0 ? -1.0 : double(readEnd - start) / 1e9,
            builtAt.load() < 0 ? 0.0 : double(shown - builtAt.load()) / 1e9,
            screenAt < 0 ? -1.0 : double(screenAt - start) / 1e9, double(end - shown) / 1e9,
            paintProcessNs < 0 ? 0.0 : double(paintProcessNs) / 1e9, double(longestPaintNs) / 1e9, wall,
            statusMb("VmHWM"), statusMb("VmPeak"), static_cast<long long>(askedElsewhere.load()),
            painted.isEmpty() ? "-" : qPrintable(painted),
            qPrintable(message.left(200).replace(u'\n', u' ')));
        std::fflush(stdout);
    }
};

// The size every window is painted at when ORVEX_PACE_WINDOW names one ("1920x1080"), as a user sizes a
// window on a large screen; invalid (the sizes the main window gives them) when it names none.
inline QSize paintedWindowSize()
{
    const QStringList parts = QString::fromLocal8Bit(qgetenv("ORVEX_PACE_WINDOW")).split(QLatin1Char('x'));
    return parts.size() == 2 ? QSize(parts[0].toInt(), parts[1].toInt()) : QSize();
}

// The shown windows painted at the sizes the main window gives them (or at paintedWindowSize), one after
// another so that each one's share is seen: the layouts settled first, then each window brought to the top
// and painted whole through the screen's own path, as the screen shows it uncovered (the windows stand over
// one another: a window's repaint paints only what shows of it), then whatever the events still ask (a chart
// already painted at its size has nothing more to draw). A grab would lay out the whole main window again
// for each window, which costs the probe itself time quadratic in the windows.
inline void paintWindows(shell::OrvexMainMDI& main, Pace& pace)
{
    pace.shownAt = cpuNs(pace.clock);
    const qint64 processStart = cpuNs(CLOCK_PROCESS_CPUTIME_ID);
    // First what the screen itself paints of the shown windows: the events Open left.
    QApplication::processEvents();
    pace.screenAt = cpuNs(pace.clock);
    const QSize size = paintedWindowSize();
    for (shell::DocumentWindow* w : main.documentWindows())
        if (w->isVisible() && size.isValid() && !size.isEmpty())
            w->resize(size);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList sizes;
    for (shell::DocumentWindow* w : main.documentWindows()) {
        if (!w->isVisible())
            continue;
        const qint64 before = cpuNs(pace.clock);
        w->raise();
        w->repaint();
        // A chart too long to draw inside the painting is drawn from the event loop: its share is the
        // window's too.
        const QList<chart::ChartView*> views = w->findChildren<chart::ChartView*>();
        while (std::any_of(
            views.begin(), views.end(), [](const chart::ChartView* v) { return v->drawingWaits(); }))
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        pace.longestPaintNs = std::max(pace.longestPaintNs, cpuNs(pace.clock) - before);
        for (chart::ChartView* view : w->findChildren<chart::ChartView*>())
            if (view->isVisible())
                sizes << QStringLiteral("%1x%2").arg(view->width()).arg(view->height());
    }
    QApplication::processEvents();
    pace.paintProcessNs = cpuNs(CLOCK_PROCESS_CPUTIME_ID) - processStart;
    pace.painted = sizes.join(QLatin1Char(','));
}

} // namespace pace
