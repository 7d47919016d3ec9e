// Crowds of series drawn as the pixels show them: from the last to the first, each behind the ones drawn,
// and only where a pixel is not yet opaque.
#pragma once

#include "platform/chart/ChartPixelCover.h"

#include <QImage>
#include <QPointer>
#include <QRect>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <qcustomplot.h>
#include <utility>
#include <vector>

namespace chart {

// Drawn one over another, thousands of series cost their points times the pixels each stroke crosses,
// though the picture shows only the topmost of them on each pixel. A crowd is drawn into a layer of its
// own from the top down: each series behind those drawn (as QPainter's destination-over puts it, which
// gives the picture drawing them in order gives, up to the rounding of smoothed edges), its strokes,
// symbols and bars left out where every pixel they may touch is opaque already (PixelCover); then the
// layer is laid over the picture. What shows is drawn once; what is hidden costs a look at a few bits.
//
// A group is a crowd when it is this many times the plot's width in points the axes show, taking at most
// four points a pixel column from each series (the most a long line is drawn through, PixelReduction.h);
// lighter drawings are drawn in order, and so is a long group shown zoomed in on a few of its points. The
// lines of a crowd are not smoothed, drawn in order or not: their smoothed edges are lost in the crowd, and
// a smoothed line leaves hardly a pixel opaque.
inline constexpr std::size_t CrowdPointsPerColumn = 16;
// A long series of a crowd is looked at in stretches of this many points: a stretch whose pixels are all
// covered is left out before anything of it is worked out.
inline constexpr std::size_t CrowdStretchPoints = 16;
bool isCrowd(const std::vector<std::size_t>& pointsOfSeries, int pixelsAcross);

// Drawing from the top down pays only where most of what comes is left out: a stroke that shows costs its
// drawing, a look at the cover and a move behind, several times what drawing it in order costs. Once the
// series drawn from the top hold this many points a pixel across, the crowd looks, every quarter of that
// again, at the share of their points the last ones left out; below CrowdLeftOutShare (dotted lines, whose
// gaps never fill; lines that leave most pixels open) the series still to come are drawn in order under
// the layer instead, which gives the same picture.
inline constexpr std::size_t CrowdTrialPointsPerColumn = 48;
inline constexpr double CrowdLeftOutShare = 0.6;

// The layer a crowd is drawn into, over an area of the picture a painter draws. Strokes are drawn as
// usual into a scratch picture of the layer's size, then moved behind the layer's pixels where they may
// lie (QPainter draws in order fast, and behind only slowly).
class BehindLayer {
public:
    // None when the painter does not draw a picture's pixels at whole-pixel offsets, scaled at most (a
    // printer, a turned painter), when pixel reduction is off, or when the layer's pictures cannot be had:
    // the crowd is then drawn in order. area is in the painter's coordinates: the layer is laid over the picture there.
    // Until layOver the picture painter is not to be used.
    static std::unique_ptr<BehindLayer> over(QCPPainter* picture, const QRect& area);
    ~BehindLayer();

    // Draws into the scratch picture, in the picture painter's coordinates, smoothing as it did.
    QCPPainter* painter() { return &m_painter; }
    // The layer's own pixels (the cover's), where the picture's and the scratch picture's lie.
    QImage& pixels() { return m_layer; }
    PixelCover& cover() { return m_cover; }
    // Moves what the scratch picture holds there behind the layer's pixels, leaving it clear, and notes
    // the pixels that became opaque. Pixels are the layer's, from row top to row bottom both included.
    void moveBehind(int column, int top, int bottom);
    // The same over a box, every pixel of it left clear.
    void moveBehind(const QRect& pixels);
    // The same over the pixels a segment drawn with a pen of that reach may touch (ChartPixelCover.h).
    void moveSegmentBehind(QPointF p, QPointF q, StrokeReach reach);
    // The same, and clears what the scratch picture holds there on pixels covered already.
    void moveSegmentBehindClearing(QPointF p, QPointF q, StrokeReach reach);
    // Clears the scratch picture there (the layer's pixels) of what was drawn and not moved behind.
    void clearScratch(const QRect& pixels);
    // Ends the drawing and lays the layer over the picture; below, when given, draws into the picture
    // first, with the picture painter as over() found it (what goes under the layer).
    void layOver(QCPPainter* picture, const std::function<void()>& below = {});

    // What the drawings behind showed and left out, counted in their points (segments, symbols, bars).
    void tally(std::size_t shown, std::size_t leftOut)
    {
        m_shown += shown;
        m_leftOut += leftOut;
    }
    std::size_t shown() const { return m_shown; }
    std::size_t leftOut() const { return m_leftOut; }

    // The bytes a layer over a picture of that many pixels takes (its pictures and its cover).
    static qint64 bytesFor(qint64 pixels) { return pixels * 8 + pixels / 8 + 64; }
    // How many layers this process has laid over pictures: the crowds it drew from the top down.
    static std::uint64_t layersLaid();

private:
    BehindLayer(
        const QSize& device, const QRect& area, QCPPainter::PainterModes modes, const QTransform& toDevice);
    QImage m_layer; // the picture's size, its pixels where the picture's are
    QImage m_scratch;
    QRect m_area; // where the layer is laid over the picture, in its pixels
    QCPPainter m_painter;
    PixelCover m_cover;
    std::size_t m_shown = 0;
    std::size_t m_leftOut = 0;
};

class CrowdItem;

// A plottable a crowd may draw (ChartPlottables.h).
class CrowdMember {
public:
    virtual ~CrowdMember() = default;
    // The points its drawing goes through at the axes' ranges now.
    virtual std::size_t drawnPoints() const = 0;
    // Where it is drawn, in the plot's coordinates: its clip, as the plot's layer sets it.
    virtual QRect drawnArea() const = 0;
    // Draws it as its own drawing does, behind what the layer holds, leaving out what is covered.
    virtual void drawBehind(BehindLayer& layer) = 0;
    // Draws it in order as its layer would, the painter clipped to drawnArea already.
    virtual void drawInOrder(QCPPainter* painter) = 0;
    void joinCrowd(const CrowdItem* crowd) { m_crowd = crowd; }

protected:
    // Whether its crowd drew it already in the picture this painter draws.
    bool drawnByCrowd(const QCPPainter* painter) const;
    // Whether it is drawn in a crowd in the picture being drawn.
    bool inCrowd() const;

private:
    const CrowdItem* m_crowd = nullptr;
};

// Stands before the plottables of a chart group on the plot's layer: draws them as a crowd when they are
// one (each then draws nothing of its own in that picture), else leaves them to draw themselves.
class CrowdItem : public QCPAbstractItem {
public:
    explicit CrowdItem(QCustomPlot* plot);
    double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }
    void add(QCPAbstractPlottable* plottable, CrowdMember* member);
    bool drew(const QCPPainter* painter) const { return painter && m_drewFor == painter; }
    // Whether the group is a crowd in the picture being drawn (found as the item is drawn, before them).
    bool crowded() const { return m_crowded; }
    // Whether a drawing over that many pixels across would draw the group as a crowd.
    bool crowdAt(int pixelsAcross) const;
    // The bytes its layer takes over an area of that many pixels when it draws a crowd, else 0.
    qint64 layerBytes(int pixelsAcross, qint64 pixels) const
    {
        return crowdAt(pixelsAcross) ? BehindLayer::bytesFor(pixels) : 0;
    }

protected:
    void draw(QCPPainter* painter) override;

private:
    // A plottable the plot removes (a caller may clear the plot's plottables) drops out.
    std::vector<std::pair<QPointer<QCPAbstractPlottable>, CrowdMember*>> m_members;
    const QCPPainter* m_drewFor = nullptr;
    bool m_crowded = false;
};

} // namespace chart
