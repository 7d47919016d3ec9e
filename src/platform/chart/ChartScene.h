// Lays a chart model out on a QCustomPlot and answers where things are drawn (pixels, hit tests).
#pragma once

#include "platform/chart/ChartCrowd.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartElements.h"
#include "platform/chart/ChartModel.h"

#include <QFont>
#include <QMargins>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <array>
#include <cstddef>
#include <functional>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

class QCustomPlot;
class QCPAxis;
class QCPLayoutGrid;
class QCPPainter;
class QPainter;

namespace chart {

// How the distance to a data point is measured by a hit test.
namespace Lookup {
enum : int { XOnly = 1, YOnly = 2, XY = 3 };
}

// Where a pixel lies. ChartArea is the area of the plot, its axes and their titles.
namespace Region {
enum : int { Outside = 0, ChartArea = -100, Legend = -101, Header = -102, Footer = -103 };
}

// The data point nearest to a pixel. series and point are 0 when the pixel is not in the chart area or
// the group has nothing drawn; distance is in whole pixels, measured from the point's nearest whole
// pixel (pixelOf(...).toPoint()), 0 inside a bar or a pie slice.
struct HitResult {
    int region = Region::Outside;
    int series = 0;
    int point = 0;
    int distance = std::numeric_limits<int>::max();
};

class ChartScene {
public:
    explicit ChartScene(QCustomPlot* plot);

    // Rebuilds the whole plot from the model. Drawing reads the model later, so it must stay alive
    // until the next build. keepGoing, when set, is asked between pieces of the work (a long series
    // goes into the plot a piece at a time); once it says no, the build stops and false is returned:
    // the plot is left part built, to be built again before it is drawn. The work counts on the drawing
    // pace in force (ChartDrawingPace.h) too, and stops as well where that pace stops.
    bool build(const ChartModel& model, const std::function<bool()>& keepGoing = {});
    // The points of a long series put into the plot between two questions to keepGoing.
    static constexpr size_t PlotPiecePoints = BuildBatch;

    // What drawing the chart takes in memory beyond its picture, when it is drawn in a picture of that
    // many pixels (laid out): a crowd's layer (ChartCrowd.h), the marks of its pixels drawn.
    qint64 scratchBytes(qint64 pixels) const;

    // Extra room left and right of everything, to line plot areas up (see ChartView::setPlotInset).
    void setPlotInset(const QMargins& inset);
    // The room the axes keep clear around the plot area for the symbols, held to a quarter of the smaller
    // side of a drawing of that size: symbols larger than the chart leave its plot an area of its own
    // (where they need more, they still reach as far over the axes as they need, under them).
    void fitSymbolRoom(const QSize& size);
    QMargins plotInset() const { return m_inset; }

    // The first axis (1 x, 2 y, 3 y2) that something is drawn against or that shows, for which the plot can
    // draw no range, from its bounds or from its data: from lo to hi, the range it would have to span, limits
    // included (its automatic bounds, or its data's extremes where those are no numbers, with the values it
    // labels, and those of the other value axis where y and y2 are one scale). The chart is not drawn then;
    // its view says why. Nothing while every axis can be drawn. Valid after a build.
    struct UndrawnAxis {
        int axis = 0;
        double lo = 0;
        double hi = 0;
    };
    const std::optional<UndrawnAxis>& undrawnAxis() const { return m_undrawnAxis; }

    // Valid once the plot has been laid out (after a replot).
    HitResult hitTest(const QPointF& pixel, int group, int mode) const;
    std::optional<QPointF> pixelOf(int group, int series, int point) const;
    QPointF pixelOfValue(double x, double y, int valueAxis) const;
    QRectF plotAreaRect() const;
    QRectF chartAreaRect() const;
    // Where a chart label is drawn; nothing for a label that is not shown or has no point to stand by.
    std::optional<QRectF> labelRect(const ChartLabel& label) const;
    // The header's box.
    QRectF headerRect() const;

private:
    struct PieSlice {
        int series = 0;
        double startDeg = 0; // counter-clockwise from three o'clock
        double spanDeg = 0; // negative: slices run clockwise
        QPointF shift; // the slice's own offset from the centre
    };
    struct PieLayout {
        QPointF centre;
        double radius = 0;
        std::vector<PieSlice> slices;
        std::vector<int> sliceOfSeries; // index into slices by series number, -1 for none
        // False where the drawing's pace stopped its making (its labels measured at the drawing's pace):
        // not kept, and the drawing stops.
        bool complete = true;
        const PieSlice* slice(int series) const
        {
            if (series < 0 || size_t(series) >= sliceOfSeries.size() || sliceOfSeries[size_t(series)] < 0)
                return nullptr;
            return &slices[size_t(sliceOfSeries[size_t(series)])];
        }
    };
    // A pie's layout, kept for the plot area it was made for until the next build: labels, markers and
    // hit tests each ask for it, and it measures every slice label.
    struct PieCache {
        bool valid = false;
        QRectF plot;
        PieLayout layout;
    };
    struct RadarLayout {
        QPointF centre;
        double radius = 0;
        int spokes = 0;
        double lo = 0;
        double hi = 1;
        // Each spoke's direction (cosine, and sine upwards) by spoke number from 1, where they were worked
        // out ahead (taken once for every series of a painting).
        std::vector<QPointF> directions;
    };
    // The radar's rim in the device's pixels, and the bins of crowded spokes (PixelReduction.h).
    struct RadarRim {
        int spokes = 0;
        double pixels = 0;
        bool reduced = false; // more spokes than pixels, and reduction on
        long long bin(int spoke) const;
    };

    QCPAxis* valueAxis(int group) const;
    QCPAxis* qcpAxis(int axis) const;
    bool isPolar() const;
    std::vector<int> groupsInDrawingOrder() const;

    void placeLegend(int anchor);
    int symbolRoom() const; // pixels a symbol needs beyond its point, 0 without symbols
    using KeepGoing = std::function<bool()>;
    // A step of the build done, of that many units of drawing (ChartDrawingPace.h): false once it is to stop.
    using StepDone = std::function<bool(qint64 units)>;
    bool configureAxes(const KeepGoing& batchDone);
    bool configureAxis(int n, BatchQuestions& questions);
    bool addGroup(int g, const StepDone& stepDone);
    bool addPlotSeries(int g, int series, const StepDone& stepDone, CrowdItem* crowd);
    bool addBarSeries(int g, int series, BatchQuestions& questions, CrowdItem* crowd);
    std::vector<LegendEntry> legendEntries() const;

    // Geometry shared by drawing and hit testing.
    QPointF toPixel(int group, double x, double y) const;
    double barWidth(int group) const;
    std::optional<QRectF> barRect(int group, int series, int point) const;
    const PieLayout& pieLayout(int group) const;
    PieLayout makePieLayout(int group) const;
    void fitPieLabels(PieLayout& pie, int group, const QRectF& plot, double smallest) const;
    static QRectF pieLabelRect(const PieLayout& pie, const PieSlice& slice, double offset, const QSizeF& box);
    QSizeF labelBox(const ChartLabel& label) const; // a label's text with its border and padding
    // labelRect, with the frame a label of a data point keeps within (the plot area and its symbol room).
    std::optional<QRectF> placeLabel(const ChartLabel& label, const QRectF& frame) const;
    QRectF labelFrame() const;
    QPainterPath slicePath(const PieLayout& pie, const PieSlice& slice) const;
    RadarLayout radarLayout(int group) const;
    QPointF radarVertex(const RadarLayout& radar, int spoke, double value) const;
    static QPointF radarDirection(const RadarLayout& radar, int spoke);

    // Own drawing.
    void paintChartArea(QCPPainter* p) const;
    void paintGrid(QCPPainter* p) const;
    void paintHiLo(QCPPainter* p, int group) const;
    void paintPie(QCPPainter* p, int group) const;
    void paintRadar(QCPPainter* p, int group) const;
    RadarRim radarRim(const QPainter* p, const RadarLayout& radar) const;
    void paintSpokeNames(QCPPainter* p, const ChartGroup& grp, const RadarLayout& radar, double away) const;
    // A series' line and symbols: not smoothed in a crowd; behind what a crowd's layer holds, when given.
    void paintRadarSeries(QCPPainter* p, const RadarLayout& radar, const RadarRim& rim, const ChartGroup& grp,
        int series, bool crowd, BehindLayer* behind) const;
    // Its symbols at vertices vertexAt(0..vertices-1), and at the first again where the line closes.
    void paintRadarSymbols(QCPPainter* p, const ChartGroup& grp, int series, size_t vertices,
        const std::function<QPointF(size_t)>& vertexAt, BehindLayer* behind) const;
    void paintOverlay(QCPPainter* p) const;
    void paintTurnedTickLabels(QCPPainter* p) const;
    void paintSpreadTickLabels(QCPPainter* p, int axis) const;
    // A label where labelRect places it.
    void paintLabel(QCPPainter* p, const ChartLabel& label, const std::optional<QRectF>& placed,
        const QRectF& visible) const;
    void paintMarker(QCPPainter* p, const Marker& marker) const;

    HitResult hitPoints(const QPointF& pos, int group, int mode) const;
    HitResult hitBars(const QPointF& pos, int group, int mode) const;
    HitResult hitPie(const QPointF& pos, int group) const;
    HitResult hitRadar(const QPointF& pos, int group, int mode) const;

    // A high-low group's and a radar group's points and series, whether they are a crowd at the plot's size.
    bool hiLoCrowd(int group) const;
    bool radarCrowd(int group, const RadarLayout& radar) const;

    QCustomPlot* m_plot;
    const ChartModel* m_model = nullptr;
    std::vector<CrowdItem*> m_crowds; // of this build, one a plot or bar group
    std::optional<UndrawnAxis> m_undrawnAxis;
    TextElement* m_header = nullptr;
    TextElement* m_footer = nullptr;
    TextElement* m_xTitle = nullptr; // a turned x title; a level one is the axis' own label
    TextElement* m_yTitle = nullptr;
    TextElement* m_y2Title = nullptr;
    LegendElement* m_legend = nullptr;
    QCPLayoutGrid* m_areaGrid = nullptr;
    QCPLayoutGrid* m_body = nullptr;
    int m_symbolRoom = 0; // the room kept, at the size the chart is laid out at
    int m_neededSymbolRoom = 0; // what the symbols need
    // By group: the x spacing of a bar group's bars (barSlotWidth), taken once a build: it sorts every x.
    std::array<double, ChartModel::GroupCount + 1> m_barSlots {};
    QMargins m_inset;
    bool m_turnedXLabels = false; // x annotation drawn by paintTurnedTickLabels
    std::array<bool, ChartModel::AxisCount + 1> m_spreadLabels {}; // by axis: drawn by paintSpreadTickLabels
    double m_xLabelDegrees = 0;
    mutable std::array<PieCache, ChartModel::GroupCount + 1> m_pies; // by group number
    mutable TextSizes m_textSizes;
    // The font of the label last measured or drawn: labels in their millions mostly share one.
    const QFont& labelFont(const FontSpec& spec) const;
    mutable std::optional<std::pair<FontSpec, QFont>> m_labelFont;
};

} // namespace chart
