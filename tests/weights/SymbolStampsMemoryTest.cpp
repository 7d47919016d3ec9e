// Symbol pictures within memory's bounds, through File > Open with every allocation counted: the pictures
// of every window's symbol looks together stay within their budget however many windows and looks there
// are, and a look whose picture the allocator refuses is drawn as its paths, as its pictures draw it.
#include "HeapPeak.h"
#include "WeightCases.h"
#include "WeightProbes.h"
#include "project/ProjectSafetyFixture.h"

#include "platform/chart/ChartDrawnWeight.h"
#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartSymbolStamps.h"
#include "platform/chart/ChartTypes.h"
#include "platform/chart/ChartView.h"

#include <QColor>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QPixmap>

#include <cstdlib>
#include <deque>
#include <vector>

namespace {

// The pixels of a picture in exactly that colour.
int pixelsOf(const QImage& picture, QColor colour)
{
    const QImage p = picture.convertToFormat(QImage::Format_RGB32);
    const QRgb want = colour.rgb();
    int n = 0;
    for (int y = 0; y < p.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        for (int x = 0; x < p.width(); ++x)
            n += row[x] == want;
    }
    return n;
}

// The pixels of two pictures of one size whose colours differ by more than `by` in a channel.
int pixelsApart(const QImage& a, const QImage& b, int by)
{
    const QImage p = a.convertToFormat(QImage::Format_RGB32), q = b.convertToFormat(QImage::Format_RGB32);
    if (p.size() != q.size())
        return p.width() * p.height();
    int n = 0;
    for (int y = 0; y < p.height(); ++y) {
        const auto* rp = reinterpret_cast<const QRgb*>(p.constScanLine(y));
        const auto* rq = reinterpret_cast<const QRgb*>(q.constScanLine(y));
        for (int x = 0; x < p.width(); ++x)
            n += std::abs(qRed(rp[x]) - qRed(rq[x])) > by || std::abs(qGreen(rp[x]) - qGreen(rq[x])) > by
                || std::abs(qBlue(rp[x]) - qBlue(rq[x])) > by;
    }
    return n;
}

// The colour of series s of chart window w, each of its own.
quint32 seriesColour(int w, int s)
{
    return (quint32(w) * 1000u + quint32(s)) * 40503u & 0xffffffu;
}

} // namespace

class SymbolStampsMemory : public ProjectSafetyFixture {
protected:
    // A project of `windows` chart windows of `series` series of ten points, series s along y = s, whose
    // symbols are `size` pixels across in the shape given, each series of each window in a colour of its
    // own (or all in one, oneColour); written at p, its charts in the packed form (or the XML form).
    void writeCharts(const QString& p, int windows, int series, int size, int shape, bool oneColour = false,
        bool xml = false)
    {
        std::deque<chart::ChartModel> charts;
        std::vector<project::SavedWindow> out;
        for (int w = 0; w < windows; ++w) {
            charts.emplace_back();
            chart::ChartGroup& g = charts.back().group(1);
            g.setNumSeries(series);
            for (int s = 1; s <= series; ++s) {
                std::vector<double> y(10);
                for (size_t i = 0; i < y.size(); ++i)
                    y[i] = s + 0.25 * double(i % 2);
                g.assignY(s, std::move(y));
                g.style(s).symbol = { shape, size, oneColour ? seriesColour(0, 1) : seriesColour(w, s) };
            }
            project::SavedWindow window { "1", QStringLiteral("Chart %1").arg(w), {}, {}, {}, nullptr };
            if (xml)
                window.chartOne = charts.back().save();
            else
                window.chartOneModel = &charts.back();
            out.push_back(window);
        }
        QString error;
        QFile::remove(p);
        ASSERT_TRUE(weights::writeProjectFile(p, out, &error)) << error.toStdString();
    }
    std::vector<chart::ChartView*> chartViews() const
    {
        std::vector<chart::ChartView*> views;
        for (shell::DocumentWindow* w : main->documentWindows())
            for (chart::ChartView* v : w->findChildren<chart::ChartView*>())
                views.push_back(v);
        return views;
    }
};

// Twenty chart windows of a hundred series, each series in a colour of its own: two thousand looks, whose
// pictures would take several times the budget. Opened and painted, they take no more than the same
// windows whose series all share one look, and the budget of the symbols' pictures; the looks' pictures are
// kept within the budget, and every window shows its top series' symbols. Holding every look's pictures,
// as each series did, took 250 MB, and under an address-space limit a picture not made was read.
TEST_F(SymbolStampsMemory, ThePicturesOfEveryWindowStayWithinTheirBudget)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    constexpr int Windows = 20, Series = 100, Size = 20;
    ASSERT_GT(Windows * Series * chart::chartSymbolLookBytes(Size), 4 * chart::SymbolStampsBudget);
    // What opening and painting the windows takes beyond what the heap held before.
    const auto painted = [&](bool oneColour) {
        const QString p = path(oneColour ? "one.orx" : "looks.orx");
        writeCharts(p, Windows, Series, Size, chart::Shape::FilledCircle, oneColour);
        const QString small = path("small.orx");
        writeCharts(small, 1, 1, 5, chart::Shape::FilledCircle);
        if (!reopen(small) || !reopen(p) || chartViews().size() != size_t(Windows)) {
            ADD_FAILURE() << messages();
            return qint64(-1);
        }
        QPixmap canvas(main->size());
        return heappeak::peakWhile([&] {
            for (shell::DocumentWindow* w : main->documentWindows())
                w->render(&canvas);
        });
    };
    const qint64 oneLook = painted(true);
    const qint64 looks = painted(false);
    ASSERT_GT(oneLook, 0);
    EXPECT_LE(looks, oneLook + chart::SymbolStampsBudget) << oneLook << " bytes in one look";
    EXPECT_LE(chart::SymbolStamps::picturesHeld(), chart::SymbolStampsBudget + chart::SymbolStampMost);
    int checked = 0;
    for (shell::DocumentWindow* window : main->documentWindows()) {
        SCOPED_TRACE(window->caption().toStdString());
        chart::ChartView* view = window->findChild<chart::ChartView*>();
        ASSERT_NE(view, nullptr);
        // "Chart <w>" shows its last series' ten symbols.
        bool numbered = false;
        const int w = window->caption().section(u' ', 1).toInt(&numbered);
        ASSERT_TRUE(numbered);
        const QImage shown = view->grab().toImage();
        const quint32 top = seriesColour(w, Series);
        const QColor colour(chart::redOf(top), chart::greenOf(top), chart::blueOf(top));
        EXPECT_GT(pixelsOf(shown, colour), 10 * Size * Size / 4);
        ++checked;
    }
    EXPECT_EQ(checked, Windows);
}

// Forty chart windows of six series, each series in a look of its own (50 pixels across, a colour each):
// the windows draw through the one cache of pictures, so however many there are their looks take no more
// than it. Where one project may take twice what opening them takes, File > Open takes the project in, its
// charts in either form, and File > Save writes it again. Charged the pictures of its six looks a window, as
// if each had a cache of its own, the project came to more than that and was refused.
TEST_F(SymbolStampsMemory, ManyWindowsOfSymbolsAreChargedTheirOneCacheOnce)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    constexpr int Windows = 40, Series = 6, Size = 50;
    const QString small = path("small.orx");
    writeCharts(small, 1, 1, 5, chart::Shape::FilledCircle);
    for (const bool xml : { false, true }) {
        SCOPED_TRACE(xml ? "XML" : "packed");
        const QString p = path("many windows.orx");
        writeCharts(p, Windows, Series, Size, chart::Shape::FilledCircle, false, xml);
        // What opening and painting the windows takes, in a process that holds no pictures before.
        ASSERT_TRUE(reopen(small));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
        QPixmap canvas(main->size());
        const qint64 peak = heappeak::peakWhile([&] {
            if (!reopen(p))
                return;
            for (shell::DocumentWindow* w : main->documentWindows())
                w->render(&canvas);
        });
        ASSERT_EQ(chartViews().size(), size_t(Windows)) << messages();
        // Twice what opening them takes, the pictures the charts are drawn into apart (each chart charges
        // its own as it paints); the six looks of every window, each window's alone, come to more.
        const qint64 pictures = weights::picturesDrawn(*main);
        const qint64 room = 2 * (peak - pictures);
        ASSERT_GT(Windows * Series * chart::chartSymbolLookBytes(Size), room)
            << peak << " bytes at the peak, " << pictures << " of pictures";

        const project::ScopedProjectLimits limits(weights::within(room));
        ASSERT_TRUE(reopen(small));
        ASSERT_TRUE(reopen(p));
        expectOnlyTheClosingQuestion();
        EXPECT_EQ(chartViews().size(), size_t(Windows));
        const QString saved = path("saved again.orx");
        QFile::remove(saved);
        saveKnown(saved);
        EXPECT_TRUE(ordered.calls.empty()) << messages();
        EXPECT_TRUE(QFileInfo::exists(saved));
    }
}

// A chart whose symbols' picture the allocator refuses, as memory running out refuses it, is drawn all the
// same: its symbols as their paths, within a pixel's smoothing of the picture its stamps draw once the
// memory is there. Reading the rows of a picture not made took the program down.
TEST_F(SymbolStampsMemory, ASymbolPictureTheAllocatorRefusesIsDrawnAsItsPaths)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    constexpr int Size = 50;
    const QString p = path("refused.orx");
    writeCharts(p, 1, 3, Size, chart::Shape::FilledDiamond);
    // The picture of a look holds its sixteen stamps, four by four, each of the symbol's reach both ways.
    const int side = chart::symbolStampSide(chart::SymbolPathReach * Size / 6 + 1);
    const std::size_t pictureBytes = std::size_t(4 * side) * std::size_t(4 * side) * 4;
    heappeak::refuseBlocksOf(pictureBytes);
    const bool opened = reopen(p);
    QImage refused;
    if (opened && chartViews().size() == 1)
        refused = chartViews()[0]->grab().toImage();
    const qint64 refusals = heappeak::refused();
    heappeak::refuseBlocksOf(0);
    ASSERT_TRUE(opened);
    ASSERT_EQ(chartViews().size(), 1u) << messages();
    EXPECT_GT(refusals, 0);
    EXPECT_TRUE(chartViews()[0]->pictureRefusal().isEmpty());

    chart::ChartView* view = chartViews()[0];
    view->refresh();
    const QImage stamped = view->grab().toImage();
    for (int s = 1; s <= 3; ++s) {
        const quint32 c = seriesColour(0, s);
        const QColor colour(chart::redOf(c), chart::greenOf(c), chart::blueOf(c));
        EXPECT_GT(pixelsOf(refused, colour), Size * Size / 4) << "series " << s;
    }
    EXPECT_LE(pixelsApart(refused, stamped, 64), 3 * 10 * Size / 2);
}
