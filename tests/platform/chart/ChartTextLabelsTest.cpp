// Text labels left out where later labels hide them: only where their pixels are really covered. A label
// without a background covers next to nothing of its box, however many of them pile up; a background
// covers its whole pixels only; a label is the same drawing as a later one only at the same box, turned the
// same way. The picture is the one every label drawn in order gives, though a label left out is not written
// (the same label twice at one place is written once).
#include "ReducedPictures.h"
#include "TextsWritten.h"

#include "platform/chart/ChartLabelCover.h"
#include "platform/chart/ChartView.h"

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QString>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

using namespace chart;

namespace textlabels {

using testing_support::chartPicture;
using testing_support::pictureDifference;

using Fill = std::function<void(ChartModel&)>;

// A line of ten points rising from (1, 11) to (10, 20), without symbols: point 5 in the middle.
void tenPoints(ChartModel& m)
{
    ChartGroup& g = m.group(1);
    g.setNumSeries(1);
    for (int p = 1; p <= 10; ++p) {
        g.setX(1, p, p);
        g.setY(1, p, 10 + p);
    }
    g.style(1).symbol.shape = Shape::None;
}

// A label of the text at the point, in a font of that many points, moved off it so, then changed as given.
void labelAt(ChartModel& m, int point, const QString& text, double points = 9, double offset = 0,
    const std::function<void(ChartLabel&)>& change = {})
{
    ChartLabel l;
    l.text = text;
    l.point = point;
    l.font.size = points;
    l.offset = offset;
    if (change)
        change(l);
    m.addLabel(l);
}

// The chart, a small label high over point 5 (in the middle of the boxes below), then `over` drawn after it.
Fill underneath(const QString& text, const Fill& over)
{
    return [text, over](ChartModel& m) {
        tenPoints(m);
        labelAt(m, 5, text, 9, 20);
        over(m);
    };
}

// count labels of the text in a large font over point 5, each moved a twentieth of a pixel from the one
// before (so that none is the same drawing as another), their boxes all round the small label's.
Fill pile(const QString& text, int count, bool background = false)
{
    return [text, count, background](ChartModel& m) {
        for (int k = 0; k < count; ++k)
            labelAt(m, 5, text, 36, k * 0.05, [background](ChartLabel& l) { l.hasBackground = background; });
    };
}

// Pixels where the picture with the fill differs from that of the same chart without `text`'s label.
int shownOf(const Fill& fill, const QString& text)
{
    const Fill without = [fill, text](ChartModel& m) {
        fill(m);
        for (int k = 1; k <= m.labelCount(); ++k)
            if (m.label(k).text == text) {
                ChartLabel l = m.label(k);
                l.isShowing = false;
                m.setLabel(k, l);
            }
    };
    return pictureDifference(chartPicture(fill, true), chartPicture(without, true), 0).pixels;
}

int written(const Fill& fill)
{
    return testing_support::textsWritten(fill);
}

} // namespace textlabels

using namespace textlabels;

TEST(ChartTextLabels, ALabelWithoutBackgroundHidesNothingUnderIt)
{
    const QString dashes = QStringLiteral("- - - - - - - - - - - -");
    const QString dots = QStringLiteral(". . . . . . . . . . . . . .");
    const struct Case {
        const char* what;
        QString text;
        Fill over;
    } cases[] = {
        { "ABC under 64 labels of dashes", QStringLiteral("ABC"), pile(dashes, 64) },
        { "WWWW under 64 labels of dots", QStringLiteral("WWWW"), pile(dots, 64) },
        { "ABC under 200 labels of dots", QStringLiteral("ABC"), pile(dots, 200) },
        { "ABC under one label of dots", QStringLiteral("ABC"), pile(dots, 1) },
    };
    int shot = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Fill fill = underneath(c.text, c.over);
        // As every label drawn in order, and the small label's text shows.
        const QImage drawn = chartPicture(fill, true);
        EXPECT_EQ(pictureDifference(drawn, chartPicture(fill, false), 0).pixels, 0);
        EXPECT_GT(shownOf(fill, c.text), 30);
        const QString dir = qEnvironmentVariable("ORVEX_SHOTS");
        if (!dir.isEmpty())
            drawn.save(dir + QStringLiteral("/label_under_pile_%1.png").arg(++shot));
    }
}

TEST(ChartTextLabels, ALabelUnderABackgroundIsLeftOutAndThePictureStaysTheSame)
{
    const Fill fill = underneath(QStringLiteral("ABC"), pile(QStringLiteral("Lot 12"), 1, true));
    EXPECT_EQ(pictureDifference(chartPicture(fill, true), chartPicture(fill, false), 0).pixels, 0);
    // The label underneath is not written at all; without the background it is.
    EXPECT_EQ(written(fill) - written(tenPoints), 1);
    EXPECT_EQ(written(underneath(QStringLiteral("ABC"), pile(QStringLiteral("Lot 12"), 1, false)))
            - written(tenPoints),
        2);
}

// A background is drawn over its box, smoothed at its edges: only the pixels it covers whole are opaque.
TEST(ChartTextLabels, ABackgroundCoversTheWholePixelsOfItsBoxOnly)
{
    const struct {
        QRectF box;
        QRect opaque;
    } cases[] = {
        { QRectF(10, 20, 5, 3), QRect(10, 20, 5, 3) },
        { QRectF(10.3, 20.5, 5, 3), QRect(11, 21, 4, 2) },
        { QRectF(10.5, 20.25, 6, 2.5), QRect(11, 21, 5, 1) },
        { QRectF(-3.5, -2.5, 4, 4), QRect(-3, -2, 3, 3) },
        { QRectF(10.5, 0, 0.9, 10), QRect() }, // no column whole
        { QRectF(10, 0.2, 4, 1.5), QRect() }, // no row whole
        { QRectF(10, 20, 0, 3), QRect() },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("%1 %2 %3 %4")
                         .arg(c.box.x())
                         .arg(c.box.y())
                         .arg(c.box.width())
                         .arg(c.box.height())
                         .toStdString());
        const QRect opaque = opaquePixels(c.box);
        EXPECT_EQ(opaque.isEmpty(), c.opaque.isEmpty());
        if (!c.opaque.isEmpty()) {
            EXPECT_EQ(opaque, c.opaque);
        }
    }

    // A label with a background of its own under a later background that is moved up a quarter pixel at a
    // time past it: at each step the picture is that of both drawn in order, and the lower one is left out
    // where the upper covers it, not where it does not.
    int leftOut = 0, drawn = 0;
    for (int quarter = 0; quarter <= 48; ++quarter) {
        const Fill fill = [quarter](ChartModel& m) {
            tenPoints(m);
            labelAt(m, 5, QStringLiteral("E"), 9, 12, [](ChartLabel& lower) {
                lower.hasBackground = true;
                lower.backgroundColor = rgb(255, 0, 0);
            });
            labelAt(m, 5, QStringLiteral("Lot 12"), 20, quarter / 4.0, [](ChartLabel& upper) {
                upper.hasBackground = true;
                upper.backgroundColor = rgb(255, 255, 150);
            });
        };
        SCOPED_TRACE(quarter);
        EXPECT_EQ(pictureDifference(chartPicture(fill, true), chartPicture(fill, false), 0).pixels, 0);
        (written(fill) - written(tenPoints) == 1 ? leftOut : drawn) += 1;
    }
    EXPECT_GT(leftOut, 0);
    EXPECT_GT(drawn, 0);
}

TEST(ChartTextLabels, OnlyTheSameTextAtTheSameBoxTurnedTheSameWayIsTheSameDrawing)
{
    using Change = std::function<void(ChartLabel&)>;
    const Change asItIs = [](ChartLabel&) {};
    const Change up = [](ChartLabel& l) { l.rotation = TextRotation::Rotate90; };
    const Change down = [](ChartLabel& l) { l.rotation = TextRotation::Rotate270; };
    const struct Case {
        const char* what;
        Change first, later; // "Lot 12" at point 5, and then changed so
        int written;
    } cases[] = {
        { "the same", asItIs, asItIs, 1 },
        { "both turned up", up, up, 1 },
        // Turned up and turned down the two stand in the same box.
        { "turned up, then down", up, down, 2 },
        { "turned down, then level", down, asItIs, 2 },
        { "half a pixel further off its point", asItIs, [](ChartLabel& l) { l.offset = 0.5; }, 2 },
        // One of the two starts on the same pixel as the first.
        { "a hundredth of a pixel further off", asItIs, [](ChartLabel& l) { l.offset = 0.01; }, 2 },
        { "a hundredth of a pixel nearer", asItIs, [](ChartLabel& l) { l.offset = -0.01; }, 2 },
        { "at another point", asItIs, [](ChartLabel& l) { l.point = 6; }, 2 },
        { "in another size", asItIs, [](ChartLabel& l) { l.font.size = 10; }, 2 },
        { "on a background", asItIs, [](ChartLabel& l) { l.hasBackground = true; }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Fill fill = [&c](ChartModel& m) {
            tenPoints(m);
            labelAt(m, 5, QStringLiteral("Lot 12"), 9, 0, c.first);
            labelAt(m, 5, QStringLiteral("Lot 12"), 9, 0, c.later);
        };
        EXPECT_EQ(written(fill) - written(tenPoints), c.written);
        if (c.written == 2) { // both drawn, as in order
            EXPECT_EQ(pictureDifference(chartPicture(fill, true), chartPicture(fill, false), 0).pixels, 0);
        }
    }
}
