// A chart's window paints its chart into a picture of the window's size, made when it paints and held to
// what this process can get then.
#include "platform/basic/MemoryBudget.h"
#include "platform/basic/MemoryReuse.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <sys/resource.h>

using namespace chart;

// Where this process cannot get the memory of the picture at the window's size (here a limit of its
// address space leaves it about 40 MB, and a chart of 4,000 by 3,000 pixels needs 45.8 MB), the chart is
// not drawn: its window says why in its place and goes on answering (the point under the mouse). Made
// small enough to be drawn, it is drawn again.
TEST(ChartPicture, AChartWhosePictureCannotBeHadSaysWhyAndStaysUsable)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#endif
    ::testing::FLAGS_gtest_death_test_style = "threadsafe";
    auto drawnUnderALimit = [] {
        // The chart's window is a part of a small one, as a chart is of the main window.
        QWidget window;
        window.resize(320, 240);
        auto* view = new ChartView(&window);
        view->resize(300, 200);
        ChartGroup& g = view->model().group(1);
        g.setNumSeries(1);
        for (int p = 1; p <= 60; ++p) {
            g.setX(1, p, p);
            g.setY(1, p, 74.0 + 0.01 * (p % 7));
        }
        window.show();
        QApplication::processEvents();
        const bool drawnFirst = view->pictureRefusal().isEmpty();

        basic::keepFreedMemoryForReuse();
        constexpr qint64 MB = qint64(1) << 20;
        basic::MemoryReadings r = basic::readMemory();
        r.addressSpaceLimit = r.addressSpaceInUse;
        while (basic::memoryBudget(r) < 40 * MB)
            r.addressSpaceLimit += MB;
        rlimit limit {};
        limit.rlim_cur = limit.rlim_max = rlim_t(r.addressSpaceLimit);
        ::setrlimit(RLIMIT_AS, &limit);

        view->resize(4000, 3000);
        QApplication::processEvents();
        const QString said = view->pictureRefusal();
        const bool toldWhy = said.startsWith(QStringLiteral(
            "Not enough memory to draw this chart at this size: its picture needs 45.8 MB, more than the "));
        const std::optional<QPointF> at = view->pixelOf(1, 1, 30);
        const bool answers = at && view->pointAt(at->toPoint()).point == 30;

        view->resize(300, 200);
        QApplication::processEvents();
        const bool drawnAgain = view->pictureRefusal().isEmpty();
        std::fprintf(stderr, "drawn first %d, told %d (%s), answers %d, drawn again %d\n", drawnFirst,
            toldWhy, qPrintable(said), answers, drawnAgain);
        std::_Exit(drawnFirst && toldWhy && answers && drawnAgain ? 0 : 1);
    };
    EXPECT_EXIT(drawnUnderALimit(), ::testing::ExitedWithCode(0), "");
}
