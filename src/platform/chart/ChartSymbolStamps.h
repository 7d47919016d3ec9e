// Scatter symbols stamped from small pictures drawn once per style, blended straight into a plain picture.
#pragma once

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
#include <qcustomplot.h>
#include <utility>
#include <vector>

namespace chart {

// Scatter symbols stamped from small pictures drawn once per style, instead of one path per point (a
// path costs microseconds; 100,000 symbols took a quarter of a control chart's whole path). Points are
// placed to a quarter pixel, each quarter position with its own picture, so edges move by at most an
// eighth of a pixel. Only raster output at whole-pixel offsets is stamped; vector output (print, PDF)
// and scaled or turned painters draw the paths.
// On a plain picture (32-bit pixels, drawn over at full opacity, clipped to at most one rectangle) the
// stamps are blended into its pixels directly, with QPainter's own arithmetic, in strips of rows over
// the cores: QPainter's set-up for each small picture cost far more than blending its few pixels.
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
    // How many stamps this process has drawn, each a symbol drawn into its look's picture.
    static std::uint64_t picturesDrawn();
    // What the looks' pictures take now, as the cache counts them: at most SymbolStampsBudget, and the one
    // picture of a look too large for it besides.
    static qint64 picturesHeld();
    // Gives back the pictures of every look no drawing holds now (as a chart window closes).
    static void giveBackPictures();

private:
    static constexpr int Steps = 4; // positions per pixel along each direction
    // A stamp: a cell of its look's picture, side x side pixels.
    struct Stamp {
        QRect cell; // in the look's picture; empty until its symbol is drawn there
        // Per row of the cell, the first pixel and the one past the last that are not all zero.
        std::vector<std::pair<int, int>> spans;
        QRect ink; // the pixels that are not all zero lie within, in the cell
        // Per column of the cell, the first row and the one past the last that are not all zero, and the
        // longest run of rows it covers whole (opaque).
        std::vector<std::pair<int, int>> inkRows;
        std::vector<std::pair<int, int>> opaqueRows;
    };
    // The stamps of one look, shared by every series drawn in it: a chart of thousands of series in a
    // few looks makes each look's picture once, its stamps drawn in it by one painter (a painter's set-up
    // costs more than a small symbol). The looks are kept in one cache of all windows, which holds them to
    // SymbolStampsBudget (ChartDrawnWeight.h), the looks drawn longest ago given up first; a series holds
    // its look only while it draws.
    struct StampSet {
        QImage picture; // Steps x Steps cells, made with the look's first stamp
        Stamp stamps[Steps * Steps];
    };
    // The pixels of row y of a stamp's cell.
    const quint32* stampRow(const Stamp& s, int y) const
    {
        return reinterpret_cast<const quint32*>(m_images->picture.constScanLine(s.cell.top() + y))
            + s.cell.left();
    }
    // Ready for this painter and style, its look's pictures held; t is the painter's device transform (a
    // translation). False where the painter takes no stamps, and where the look's pictures would take more
    // than the cache lets one look take, or a stamp would be larger than the area the painter draws in (a
    // symbol larger than the plot), or the cache has no room for them.
    bool prepare(QCPPainter* painter, const QCPScatterStyle& style, const QPen& defaultPen, QTransform& t);
    // Makes the stamps of the quarter-pixel phases whose bits are set (bit fy * Steps + fx) that are not
    // made yet; false when they cannot be made (memory running out), and nothing may then be stamped.
    bool makeStamps(std::uint32_t phases);
    // The bits of every phase the stamps are placed at: one alone at whole pixels.
    std::uint32_t allPhases() const { return m_steps == 1 ? 1u : (1u << (Steps * Steps)) - 1; }
    // The drawing's pace of one stamp blended (ChartDrawingPace.h).
    qint64 stampUnits() const { return 1 + qint64(2 * m_half + 2) * (2 * m_half + 2) / 256; }
    // The painter's transform already reset.
    bool blendDirectly(QPainter* painter, std::size_t count, const PointAt& pointAt, double dx, double dy);
    // For stamps that together cover the clip many times over: for each point, the columns of its stamp
    // (first, last) that are not hidden under the opaque pixels of the stamps after it, found from the last
    // to the first; an empty range for a stamp hidden whole. Blending only those gives the same pixels.
    std::vector<std::pair<qint16, qint16>> shownColumns(
        std::size_t count, const PointAt& pointAt, double dx, double dy, const QRect& clip) const;
    // The picture a painter (its transform reset) lets stamps be blended into straight, in that
    // composition, and its clip in pixels; null when it does not.
    static QImage* directPicture(QPainter* painter, QPainter::CompositionMode mode, QRect& clip);

    QCPScatterStyle m_style;
    QPen m_defaultPen;
    bool m_antialiased = true;
    int m_half = 0;
    int m_steps = Steps; // 1: one picture at whole pixels, made for the drawing alone
    std::shared_ptr<StampSet> m_images; // held while a call draws
    std::size_t m_behindShown = 0;
    std::size_t m_behindLeftOut = 0;
};

} // namespace chart
