// Symbol stamps blended straight into a picture's pixels against the same stamps drawn by
// QPainter::drawImage: the same bits for every quarter-pixel phase, at and across the picture's and the
// clip's edges, on one core and on many; painters the direct blend cannot serve still draw as before.
#include "platform/basic/ParallelParts.h"
#include "platform/chart/ChartSymbolStamps.h"
#include "platform/chart/ChartView.h"

#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>
#include <qcustomplot.h>

#include <functional>
#include <random>
#include <string>

using namespace chart;

namespace {

// A picture whose every pixel differs: random premultiplied colours (some clear, some opaque) or
// random opaque ones.
QImage stampBackground(QImage::Format format, int width, int height, unsigned seed)
{
    // Format must be one of 32 bits a pixel, since the rows below are written as quint32. The same
    // seed is used for one background that every drawing of a case then starts from.
    QImage image(width, height, format);
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            int a = format == QImage::Format_RGB32 ? 255 : byte(gen);
            // Every seventeenth diagonal is forced to an extreme alpha by the column's parity:
            // pixel 17,0 becomes opaque and pixel 16,1 fully clear, so both ends of the range
            // occur whatever the generator gives.
            if (format != QImage::Format_RGB32 && (x + y) % 17 == 0)
                a = (x % 2) * 255;
            // Premultiplied colours may not exceed their alpha, so each channel is drawn from 0 to
            // a. With a at 0 the pixel is all zero.
            std::uniform_int_distribution<int> channel(0, a);
            row[x] = quint32(a) << 24 | quint32(channel(gen)) << 16 | quint32(channel(gen)) << 8
                | quint32(channel(gen));
        }
    }
    return image;
}

// Points at every quarter-pixel phase along and across the picture's edges and the edges of the clip
// rectangles the cases use, and random points over and beyond the picture.
QVector<QPointF> stampPoints(int width, int height, unsigned seed)
{
    QVector<QPointF> points;
    // The values sit one pixel to either side of the edges in play: 12 and 49 are the clip's left
    // and right (12 + 37), 61 the picture's width. Below, 10 and 41 (10 + 31), 42 (9.25 + 32.75),
    // 17 and 53 do the same for rows. Changing a clip or the picture's size means changing these
    // lists too.
    const double xs[] = { -9, -4, -1, 0, 3, 11, 12, 13, 20, 37, 48, 49, 50, 60, 61, 62 };
    const double ys[] = { -8, -3, 0, 2, 9, 10, 11, 17, 30, 40, 41, 42, 43, 47, 52, 53 };
    for (int fy = 0; fy < 4; ++fy)
        for (int fx = 0; fx < 4; ++fx)
            for (size_t i = 0; i < std::size(xs); ++i) {
                // Seven has no common factor with the sixteen entries, so each x of a phase meets
                // a different y: at phase 0,0 the second x, -4, takes ys[7], which is 17, and the
                // third takes ys[14], which is 52. Adding fx + fy shifts the pairing from phase to
                // phase.
                const double y = ys[(i * 7 + size_t(fx + fy)) % std::size(ys)];
                // The second point pairs the lists the other way round and lies a tenth of a pixel
                // off the quarter grid, so rounding to a phase is tried as well as exact phases.
                points << QPointF(xs[i] + fx * 0.25, y + fy * 0.25)
                       << QPointF(xs[(i * 5 + 3) % std::size(xs)] + fx * 0.25 + 0.1, ys[i] + fy * 0.25 - 0.1);
            }
    std::mt19937 gen(seed);
    std::uniform_real_distribution<double> ux(-12, width + 12), uy(-12, height + 12);
    // These join the 512 points of the loops above (16 phases, 16 places, two points each).
    for (int i = 0; i < 600; ++i)
        points << QPointF(ux(gen), uy(gen));
    return points;
}

// The two kinds named BeforeShift use the same rectangles as Rect and FractionalRect but are set
// while the painter is still unshifted. Without antialiasing each gives the same clip as its
// counterpart.
enum class StampClip {
    None,
    Rect,
    RectBeforeShift,
    FractionalRect,
    FractionalBeforeShift,
    OutsidePicture,
    Empty
};

struct StampCase {
    QImage::Format format;
    bool antialiased; // the chart painter shifts by half a pixel while antialiasing
    StampClip clip;
    // Must be 0, 1 or 2; stampedPicture indexes the list without a check.
    int style; // index into stampStyles
};

std::vector<QCPScatterStyle> stampStyles()
{
    return {
        // A semi-transparent fill inside an opaque outline.
        QCPScatterStyle(
            QCPScatterStyle::ssCircle, QPen(QColor(20, 30, 40), 1), QBrush(QColor(0, 0, 255, 128)), 7),
        // A semi-transparent outline only.
        QCPScatterStyle(QCPScatterStyle::ssSquare, QPen(QColor(200, 0, 0, 100), 1.5), Qt::NoBrush, 9),
        // Thin strokes: mostly partly covered pixels.
        QCPScatterStyle(QCPScatterStyle::ssCross, QPen(QColor(0, 128, 0), 1), Qt::NoBrush, 5),
    };
}

// Draws the points' stamps onto a copy of the background with the painter set up as the case says.
QImage stampedPicture(const QImage& background, const StampCase& c, const QVector<QPointF>& points,
    const std::function<void(QCPPainter&)>& extra = {})
{
    // A deep copy, so the caller's background stays as it was for the next drawing and for the
    // comparison with it.
    QImage image = background.copy();
    {
        // The inner block ends the painter before the image is returned, so all drawing is
        // finished by then.
        QCPPainter painter(&image);
        const auto setClip = [&] {
            switch (c.clip) {
            case StampClip::None:
                break;
            case StampClip::Rect:
            case StampClip::RectBeforeShift:
                // Whole pixels, columns 12 to 48 and rows 10 to 40. Set after the antialiasing
                // shift, the same rectangle lands half a pixel further right and down.
                painter.setClipRect(QRect(12, 10, 37, 31));
                break;
            case StampClip::FractionalRect:
            case StampClip::FractionalBeforeShift:
                painter.setClipRect(QRectF(11.5, 9.25, 37.5, 32.75));
                break;
            case StampClip::OutsidePicture:
                // Reaches past the picture's left, right and bottom, so of its four edges the top
                // one at row 17 is the one that cuts the drawing.
                painter.setClipRect(QRect(-20, 17, 140, 200));
                break;
            case StampClip::Empty:
                painter.setClipRect(QRect(200, 200, 10, 10));
                break;
            }
        };
        const bool beforeShift
            = c.clip == StampClip::RectBeforeShift || c.clip == StampClip::FractionalBeforeShift;
        if (beforeShift)
            setClip();
        // Turning antialiasing on moves the painter's origin by half a pixel, and a clip is taken
        // in the coordinates in force when it is set. That is why the clip goes before or after
        // this call, never both.
        painter.setAntialiasing(c.antialiased);
        if (!beforeShift)
            setClip();
        // Runs last before drawing, so what it sets, a clip included, is what the stamps meet.
        if (extra)
            extra(painter);
        SymbolStamps stamps;
        // A false result is recorded as a failure, but the picture is still returned and compared.
        EXPECT_TRUE(stamps.draw(&painter, points, stampStyles()[size_t(c.style)], QPen(Qt::black)));
    }
    return image;
}

// Returns an empty string for equal pictures, else the first differing pixel and how many follow:
// three differences read as the first "and 2 more".
std::string stampDifference(const QImage& a, const QImage& b)
{
    // Both pictures are walked by the size of a, so a smaller b would be read past its end without
    // this check.
    if (a.size() != b.size() || a.format() != b.format())
        return "size or format differs";
    int count = 0;
    std::string first;
    for (int y = 0; y < a.height(); ++y) {
        const auto* ra = reinterpret_cast<const quint32*>(a.constScanLine(y));
        const auto* rb = reinterpret_cast<const quint32*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            if (ra[x] != rb[x] && count++ == 0)
                first = "pixel " + std::to_string(x) + "," + std::to_string(y) + ": " + std::to_string(ra[x])
                    + " vs " + std::to_string(rb[x]);
    }
    return count == 0 ? std::string() : first + " and " + std::to_string(count - 1) + " more";
}

// Restores the defaults whatever a test does.
struct StampSettings {
    // Both settings are static and outlive a test, so they are put back in a destructor, which
    // also runs when a test returns early.
    ~StampSettings()
    {
        SymbolStamps::setDirectBlending(true);
        basic::setWorkerLimit(0);
    }
};

// The case drawn through QPainter::drawImage.
QImage plainStamped(const QImage& background, const StampCase& c, const QVector<QPointF>& points,
    const std::function<void(QCPPainter&)>& extra = {})
{
    // Leaves direct blending on afterwards, whatever it was before; the tests rely on that for the
    // drawing they compare with.
    SymbolStamps::setDirectBlending(false);
    QImage image = stampedPicture(background, c, points, extra);
    SymbolStamps::setDirectBlending(true);
    return image;
}

} // namespace

TEST(SymbolStampBlend, BlendedPixelsAreThePaintersOnOneCoreAndOnMany)
{
    StampSettings restore;
    const int width = 61, height = 53;
    const QVector<QPointF> points = stampPoints(width, height, 11);
    const StampClip clips[]
        = { StampClip::None, StampClip::Rect, StampClip::RectBeforeShift, StampClip::FractionalRect,
              StampClip::FractionalBeforeShift, StampClip::OutsidePicture, StampClip::Empty };
    unsigned seed = 1;
    for (QImage::Format format : { QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32 })
        for (bool antialiased : { true, false })
            for (StampClip clip : clips)
                for (int style = 0; style < 3; ++style) {
                    const StampCase c { format, antialiased, clip, style };
                    // A fresh seed for each of the 84 cases, so no two start from the same random
                    // sequence.
                    const QImage background = stampBackground(format, width, height, ++seed);
                    const QImage plain = plainStamped(background, c, points);
                    const std::string what = "format " + std::to_string(int(format)) + " antialiased "
                        + std::to_string(antialiased) + " clip " + std::to_string(int(clip)) + " style "
                        + std::to_string(style);
                    // Without this, two untouched backgrounds would compare equal and the case
                    // would pass having tested nothing. The empty clip is left out because there
                    // an untouched picture is the right result.
                    if (clip != StampClip::Empty) {
                        EXPECT_NE(stampDifference(plain, background), "") << what << ": nothing drawn";
                    }
                    for (unsigned cores : { 1u, 8u }) {
                        basic::setWorkerLimit(cores);
                        EXPECT_EQ(stampDifference(stampedPicture(background, c, points), plain), "")
                            << what << " cores " << cores;
                    }
                    // Back to the default limit before the next case draws its reference picture.
                    basic::setWorkerLimit(0);
                }
}

TEST(SymbolStampBlend, ManyPointsSplitIntoStripsOfRowsBlendAsOnOneCore)
{
    // Enough points for the rows to be split into strips over the cores and for the points to be placed
    // in more than one chunk; points crowd every strip's edges, so stamps straddle them.
    StampSettings restore;
    const int width = 157, height = 203;
    std::mt19937 gen(23);
    std::uniform_real_distribution<double> ux(-12, width + 12), uy(-12, height + 12);
    QVector<QPointF> points;
    // About 3.6 points for each pixel of the 181 by 227 area they fall in, so stamps overlap
    // heavily and the order of blending matters.
    for (int i = 0; i < 150000; ++i)
        points << QPointF(ux(gen), uy(gen));
    for (QImage::Format format : { QImage::Format_ARGB32_Premultiplied, QImage::Format_RGB32 })
        for (bool antialiased : { true, false })
            for (StampClip clip : { StampClip::None, StampClip::RectBeforeShift }) {
                // Style 0 goes with antialiasing and style 1 without, which covers both looks
                // without doubling the cases.
                const StampCase c { format, antialiased, clip, antialiased ? 0 : 1 };
                const QImage background = stampBackground(format, width, height, 9);
                const QImage plain = plainStamped(background, c, points);
                // 203 rows divide evenly by neither 3 nor 8, so the rows cannot be shared out
                // equally.
                for (unsigned cores : { 1u, 3u, 8u }) {
                    basic::setWorkerLimit(cores);
                    EXPECT_EQ(stampDifference(stampedPicture(background, c, points), plain), "")
                        << "format " << int(format) << " antialiased " << antialiased << " clip " << int(clip)
                        << " cores " << cores;
                }
                basic::setWorkerLimit(0);
            }
}

TEST(SymbolStampBlend, PaintersTheBlendCannotServeDrawAsBefore)
{
    StampSettings restore;
    const int width = 61, height = 53;
    const QVector<QPointF> points = stampPoints(width, height, 5);
    struct Fallback {
        const char* what;
        std::function<void(QCPPainter&)> setUp;
    };
    const Fallback cases[] = {
        { "clip of two rectangles",
            [](QCPPainter& p) {
                // The rectangles do not touch, so a blend using just their bounding box would
                // paint in the gap between them and differ.
                p.setClipRegion(QRegion(QRect(0, 0, 20, 20)) + QRegion(QRect(30, 25, 20, 20)));
            } },
        { "round clip",
            [](QCPPainter& p) {
                QPainterPath path;
                path.addEllipse(QRectF(5, 5, 45, 40));
                p.setClipPath(path);
            } },
        { "half opacity", [](QCPPainter& p) { p.setOpacity(0.5); } },
        { "multiply", [](QCPPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Multiply); } },
        { "source", [](QCPPainter& p) { p.setCompositionMode(QPainter::CompositionMode_Source); } },
    };
    for (const Fallback& f : cases)
        for (bool antialiased : { true, false }) {
            // No clip from the case itself, so the set-up function alone decides what the painter
            // has.
            const StampCase c { QImage::Format_ARGB32_Premultiplied, antialiased, StampClip::None, 0 };
            const QImage background = stampBackground(c.format, width, height, 3);
            const QImage plain = plainStamped(background, c, points, f.setUp);
            EXPECT_NE(stampDifference(plain, background), "") << f.what << ": nothing drawn";
            EXPECT_EQ(stampDifference(stampedPicture(background, c, points, f.setUp), plain), "")
                << f.what << " antialiased " << antialiased;
        }
    // Another picture format goes through the painter too.
    const StampCase c { QImage::Format_ARGB32, true, StampClip::Rect, 0 };
    // Made premultiplied and then converted, so the colours are spread over the full range that
    // unpremultiplied pixels can hold.
    const QImage background = stampBackground(QImage::Format_ARGB32_Premultiplied, width, height, 4)
                                  .convertToFormat(QImage::Format_ARGB32);
    // The two arguments may be evaluated in either order; it makes no difference, as plainStamped
    // switches direct blending back on before it returns.
    EXPECT_EQ(
        stampDifference(stampedPicture(background, c, points), plainStamped(background, c, points)), "");
}

TEST(SymbolStampBlend, ChartWindowShowsWhatThePainterDraws)
{
    // A chart of many symbols over a coloured plot area, some at and beyond the axis ends, drawn into the
    // window's paint buffer.
    StampSettings restore;
    ChartView view;
    view.resize(431, 307);
    view.show();
    ChartModel& m = view.model();
    ChartGroup& g = m.group(1);
    g.setNumSeries(2);
    std::mt19937 gen(17);
    std::normal_distribution<double> spread(74.0, 0.01);
    for (int p = 1; p <= 3000; ++p) {
        g.setX(1, p, spread(gen));
        g.setY(1, p, spread(gen));
        // Both columns lie outside both pairs of bounds set below, 0.01 or more beyond the
        // nearest.
        g.setX(2, p, p % 2 ? 73.97 : 74.03);
        // Thirteen heights from 73.97 to 74.03 in steps of 0.005: p = 13 gives the lowest, p = 12
        // the highest. With the two columns that makes 26 places for 3000 points, so over a
        // hundred symbols pile up on each.
        g.setY(2, p, 73.97 + 0.06 * (p % 13) / 12.0);
    }
    g.style(1).symbol = { Shape::FilledCircle, 5, rgb(0, 0, 255) };
    g.style(2).symbol = { Shape::Box, 7, rgb(200, 0, 0) };
    m.chartArea().plotBackground = rgb(255, 255, 225);
    // The bounds cut the spread unevenly, 1.5 deviations below the mean and 2 above it here, and
    // the reverse for the second pair, so many points fall outside.
    m.setBound(1, ChartModel::Bound::Min, 73.985);
    m.setBound(1, ChartModel::Bound::Max, 74.02);
    m.setBound(2, ChartModel::Bound::Min, 73.98);
    m.setBound(2, ChartModel::Bound::Max, 74.015);
    const auto shot = [&](bool direct) {
        SymbolStamps::setDirectBlending(direct);
        // The setting changes nothing already drawn, so the chart is redrawn after it, and pending
        // events are handled before the window is grabbed.
        view.refresh();
        QApplication::processEvents();
        // A fixed 32-bit format, because stampDifference reads pixels as quint32 and treats
        // differing formats as a difference.
        return view.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    };
    const QImage plain = shot(false);
    for (unsigned cores : { 1u, 8u }) {
        basic::setWorkerLimit(cores);
        EXPECT_EQ(stampDifference(shot(true), plain), "") << "cores " << cores;
    }
}
