// Scatter symbols stamped from small pictures drawn once per style, blended straight into a plain picture.
#pragma once

#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartDrawnWeight.h"
#include "platform/chart/ChartPixelCover.h"

#include <QImage>
#include <QPen>
#include <QPointF>
#include <QRect>
#include <QTransform>
#include <QVector>
#include <QtGlobal>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <qcustomplot.h>
#include <utility>
#include <vector>

namespace chart {

// Scatter symbols stamped from small pictures drawn once per style, instead of one path per point (a
// path costs microseconds; 100,000 symbols took a quarter of a control chart's whole path). Points are
// placed to a quarter pixel, each quarter position with its own picture, so edges move by at most an
// eighth of a pixel. Only raster output at whole-pixel offsets is stamped, at the painter's scale where it
// scales both ways alike (a screen of another pixel ratio); vector output (print, PDF) and turned or
// unevenly scaled painters draw the paths.
// On a plain picture (32-bit pixels, drawn over at full opacity, clipped to at most one rectangle) the
// stamps are blended into its pixels directly, with QPainter's own arithmetic, in strips of rows over
// the cores, over the runs of their ink alone: QPainter's set-up for each small picture cost far more
// than blending its few pixels, and a large hollow symbol's inside took all the time its outline did not.
class SymbolStamps {
public:
    // False when the painter cannot take stamps, or the look's pictures cannot be had (see below); the
    // caller then draws the paths itself. The painter's pen and brush are left as the style set them.
    bool draw(QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style,
        const QPen& defaultPen);
    // The pixel of point i (0 <= i < count) in the painter's coordinates, false for a point not drawn.
    // Called from several threads at once.
    using PointAt = std::function<bool(std::size_t i, QPointF& pixel)>;
    // Blends the stamps of count points straight into the painter's picture, in point order; false
    // (nothing drawn) when the painter does not allow it: the caller then draws the points by draw().
    bool blend(QCPPainter* painter, std::size_t count, const PointAt& pointAt, const QCPScatterStyle& style,
        const QPen& defaultPen);

    // As blend, but behind the pixels of `behind`, a picture drawn from the top down (ChartCrowd.h) that
    // lies where the painter's does: a stamp whose pixels are all covered is left out, and the pixels each
    // stamp makes opaque are noted in cover. False (nothing drawn) when the painter does not allow it.
    bool blendBehind(QCPPainter* painter, std::size_t count, const PointAt& pointAt,
        const QCPScatterStyle& style, const QPen& defaultPen, QImage& behind, PixelCover& cover);
    // How many stamps the last blendBehind blended, and how many it left out as covered.
    std::size_t behindShown() const { return m_behindShown; }
    std::size_t behindLeftOut() const { return m_behindLeftOut; }

    // Whether stamps may be blended into a picture's pixels directly (the default); off, every stamp
    // goes through QPainter::drawImage. For tests that compare the two.
    static void setDirectBlending(bool on);
    // For tests: at most this many stretches of a pile's stamps noted as they are looked at from the last to
    // the first, past which the strips still looked at are blended in order; 0, as the picture allows.
    static void setPileStretchesMost(std::size_t most);
    // How many stamps this process has drawn, each a symbol drawn into its look's picture.
    static std::uint64_t picturesDrawn();
    // What the looks' pictures take now, as the cache counts them: at most SymbolStampsBudget, and the one
    // picture of a look too large for it besides.
    static qint64 picturesHeld();
    // Gives back the pictures of every look no drawing holds now (as a chart window closes).
    static void giveBackPictures();

private:
    static constexpr int Steps = 4; // positions per pixel along each direction
    // A run of a row of a stamp's cell: its pixels from `from` to the one before `to`.
    struct Run {
        qint16 from, to;
    };
    // A stamp: a cell of its look's picture, side x side pixels.
    struct Stamp {
        QRect cell; // in the look's picture
        QRect ink; // the pixels that are not all zero lie within, in the cell
        // Row y of the cell, and column y (the cell is square): the row's runs of pixels not all zero (a
        // hollow symbol's row is its two edges), then its runs of opaque pixels, in runs from `first`; the
        // first row of the stretch of rows alike that it ends (the same runs of the same pixels: a hollow
        // symbol's sides are alike down its height); the column's first row and the one past its last that
        // are not all zero.
        struct Line {
            int first;
            qint16 ink, opaque;
            qint16 kind;
            qint16 firstInkRow, endInkRow;
        };
        std::vector<Line> lines;
        std::vector<Run> runs;
        const Run* inkBegin(int y) const { return runs.data() + lines[size_t(y)].first; }
        const Run* inkEnd(int y) const { return inkBegin(y) + lines[size_t(y)].ink; }
        const Run* opaqueEnd(int y) const { return inkEnd(y) + lines[size_t(y)].opaque; }
    };
    // The stamps of one look, shared by every series drawn in it: a chart of thousands of series in a
    // few looks makes each look's picture once, its stamps drawn in it by one painter (a painter's set-up
    // costs more than a small symbol). The looks are kept in one cache of all windows, which holds them to
    // SymbolStampsBudget (ChartDrawnWeight.h), the looks drawn longest ago given up first; a series holds
    // its look only while it draws. A look is made whole by the first drawing that needs it, under its own
    // lock, and never written again: drawings on other threads may read it meanwhile.
    struct StampSet {
        std::mutex making;
        bool made = false; // under making; once set, the set is only read
        QImage picture; // Steps x Steps cells (one at whole pixels)
        Stamp stamps[Steps * Steps];
        qint64 inkPixels = 0, opaquePixels = 0; // of every stamp together
        // Of a look stamped from one picture alone (a large symbol), for each row y of its stamp: the first
        // column and the one past the last that are not all zero in that row and the rows after it,
        // StampStripRows in all (ChartStampPixels.h), empty where none is; none for the looks of the cache.
        std::vector<Run> strips;
    };
    // The pixels of row y of a stamp's cell.
    const quint32* stampRow(const Stamp& s, int y) const
    {
        return reinterpret_cast<const quint32*>(m_images->picture.constScanLine(s.cell.top() + y))
            + s.cell.left();
    }
    // Ready for this painter and style, its look's pictures held; t is the painter's device transform (a
    // scale alike both ways and a translation). False where the painter takes no stamps, and where the look's pictures would take more
    // than the cache lets one look take, or a stamp would be larger than the area the painter draws in (a
    // symbol larger than the plot), or the cache has no room for them.
    bool prepare(QCPPainter* painter, const QCPScatterStyle& style, const QPen& defaultPen, QTransform& t);
    // Makes the look's stamps of every phase, unless made; false when they cannot be made (memory running
    // out), and nothing may then be stamped.
    bool makeStamps();
    // The drawing's pace of one stamp blended (ChartDrawingPace.h).
    qint64 stampUnits() const { return stampDrawingUnits(2 * m_half + 2); }
    // The painter drawing in its device's pixels already (dx, dy: where its own origin lies there).
    bool blendDirectly(QPainter* painter, std::size_t count, const PointAt& pointAt, double dx, double dy);

    // The picture a painter (drawing in its device's pixels) lets stamps be blended into straight, in that
    // composition, and its clip in pixels; null when it does not.
    static QImage* directPicture(QPainter* painter, QPainter::CompositionMode mode, QRect& clip);

    QCPScatterStyle m_style;
    QPen m_defaultPen;
    bool m_antialiased = true;
    int m_half = 0;
    int m_steps = Steps; // 1: one picture at whole pixels, made for the drawing alone
    double m_scale = 1; // device pixels to each of the painter's own
    std::shared_ptr<StampSet> m_images; // held while a call draws
    std::size_t m_behindShown = 0;
    std::size_t m_behindLeftOut = 0;
};

} // namespace chart
