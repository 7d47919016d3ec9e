// Text labels that cannot show (without a text, hidden, of no group), by the million beside a few that show:
// the chart's picture is that of the few alone, and drawing it takes no room for each label passed over.
#include "HeapPeak.h"

#include "platform/chart/ChartModel.h"
#include "platform/chart/ChartTypes.h"
#include "platform/chart/ChartView.h"

#include <QImage>

#include <gtest/gtest.h>

#include <functional>

namespace {

// A line of ten points, a label of its own at points 2, 5 and 8 (one on a background), and what more
// fills it with.
void tenPointsAndThreeLabels(chart::ChartModel& m, const std::function<void(chart::ChartModel&)>& more)
{
    chart::ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    for (int p = 1; p <= 10; ++p)
        g.setY(1, p, 10 + (p * 7) % 5);
    if (more)
        more(m);
    for (int p : { 2, 5, 8 }) {
        chart::ChartLabel l;
        l.text = QStringLiteral("Lot %1").arg(p);
        l.point = p;
        l.hasBackground = p == 5;
        l.backgroundColor = chart::rgb(255, 235, 205);
        m.addLabel(l);
    }
}

} // namespace

// A million labels that cannot show, laid in before the three that do: the picture is the three's, and
// drawing it takes no more beside the picture than the chart of the three alone (a place and a mark kept for
// each label, 41 bytes, took 41 MB).
TEST(TextLabelsPaint, LabelsThatCannotShowAreNotEachLaidOut)
{
    if (heappeak::inUse() == 0)
        GTEST_SKIP() << "the heap is not counted here";
    constexpr int N = 1000000;
    const auto unseen = [](chart::ChartModel& m) {
        for (int i = 0; i < N; ++i) {
            chart::ChartLabel l;
            l.point = i % 10 + 1;
            if (i % 3 == 1) {
                l.text = QStringLiteral("hidden");
                l.isShowing = false;
            } else if (i % 3 == 2) {
                l.text = QStringLiteral("of no group");
                l.group = 3;
            }
            m.addLabel(l);
        }
    };
    // The picture of each chart, and what drawing it took at its peak beyond the picture.
    const auto drawn = [](const std::function<void(chart::ChartModel&)>& more, qint64& took) {
        chart::ChartView view;
        view.resize(640, 480);
        tenPointsAndThreeLabels(view.model(), more);
        view.refresh();
        QImage picture;
        took = heappeak::peakWhile([&] { picture = view.toImage(QSize(640, 480)); });
        took -= qint64(picture.sizeInBytes());
        return picture;
    };
    qint64 three = 0, all = 0;
    const QImage alone = drawn({}, three);
    const QImage crowded = drawn(unseen, all);
    ASSERT_FALSE(alone.isNull());
    EXPECT_EQ(crowded, alone);
    EXPECT_LE(all, three + (qint64(1) << 20)) << three << " bytes beside the picture of the three alone";
}
