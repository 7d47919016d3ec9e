// Lays a chart model out on a QCustomPlot: layout, axes and plottables (own drawing: ChartSceneDrawing.cpp).
#include "platform/chart/ChartScene.h"

#include "platform/basic/TouchedMemory.h"
#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartDrawingPace.h"
#include "platform/chart/ChartDrawnWeight.h"
#include "platform/chart/ChartLabelTickers.h"
#include "platform/chart/ChartNumberTicks.h"
#include "platform/chart/ChartPlottables.h"
#include "platform/chart/ChartRange.h"
#include "platform/chart/PixelReduction.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace chart {

namespace {

const QString ChartAreaLayer = QStringLiteral("chartarea");
const QString LabelsLayer = QStringLiteral("labels");

// Pixels between an axis line and the end of a high-low bar at that axis' bound.
constexpr int HiLoEndRoom = 4;

bool isHiLoType(int type)
{
    return type == ChartType::HiLo || type == ChartType::HiLoOpenClose || type == ChartType::Candle;
}

// Room for n points of the plot's own copy of a series, its pages made present at once: the copy of a long
// series takes fresh memory, and the first write to each fresh page costs more than the copying.
template <class Point> void reservePresent(QVector<Point>& points, qsizetype n)
{
    points.reserve(n);
    const size_t bytes = size_t(points.capacity() - points.size()) * sizeof(Point);
    if (bytes >= (size_t(1) << 20))
        basic::makePagesPresent(points.data() + points.size(), bytes);
}

// lo..hi as an axis is drawn over them, a pair of equal bounds widened by a half either way; none when the
// plot cannot draw them.
std::optional<std::pair<double, double>> sceneAxisRange(double lo, double hi)
{
    if (lo == hi) {
        lo -= 0.5;
        hi += 0.5;
    }
    if (lo > hi)
        std::swap(lo, hi);
    if (!isDrawableRange(lo, hi))
        return std::nullopt;
    return std::pair { lo, hi };
}

// Whether y and y2 are drawn as one scale: y2 follows y (no range and no data of its own), or both hold
// the same bounds (a control chart's limits on y2 over its points on y).
bool valueAxesShareScale(const ChartModel& m)
{
    using B = ChartModel::Bound;
    if (m.isDefault(3, B::Min) && m.isDefault(3, B::Max))
        return !m.hasData(3);
    return !m.isDefault(2, B::Min) && !m.isDefault(2, B::Max) && m.bound(2, B::Min) == m.bound(3, B::Min)
        && m.bound(2, B::Max) == m.bound(3, B::Max);
}

// The range an axis the plot cannot draw would have to span, limits included: its data from lo to hi, the
// values it labels, and the data and labels of the other value axis where the two are one scale (a
// control chart's limit steps and labels on y2 over its points on y).
std::pair<double, double> neededRange(const ChartModel& m, int axis, double lo, double hi)
{
    const auto take = [&](double v) {
        if (std::isfinite(v)) {
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
    };
    std::vector<int> axes { axis };
    if (axis != 1 && valueAxesShareScale(m))
        axes.push_back(5 - axis);
    for (const int a : axes) {
        if (a != axis && m.hasData(a))
            for (const ChartModel::Bound b : { ChartModel::Bound::Min, ChartModel::Bound::Max,
                     ChartModel::Bound::DataMin, ChartModel::Bound::DataMax })
                take(m.automaticBound(a, b));
        const Axis& labelled = m.axis(a);
        if (labelled.annotationMethod == Annotation::ValueLabels)
            for (std::size_t i = 0; i < labelled.valueLabels.size(); ++i)
                take(labelled.valueLabels.value(i));
    }
    return { lo, hi };
}

// How many of count point labels (label i at valueAt(i)) an axis whose range ends at upper can show: past
// every stored x (from label `stored` on) a label stands at its own number i + 1, rising, and of those
// beyond the end only the first counts, as the tick an axis takes beyond its end. All of them when a label
// with a stored x stands as far as those left out (one of theirs could share its value). Nothing once a
// question is answered no.
template <class ValueAt>
std::optional<size_t> pointLabelsShown(
    size_t count, size_t stored, double upper, const ValueAt& valueAt, BatchQuestions& questions)
{
    if (!(upper < double(count)))
        return count;
    const size_t last = upper >= 0 ? std::max(stored, size_t(std::floor(upper))) : stored;
    if (last + 1 >= count)
        return count;
    const double leftOut = double(last) + 2; // the value of the first label left out
    for (size_t i = 0; i < std::min(stored, count); ++i) {
        if (!(valueAt(i) < leftOut))
            return count;
        if (!questions.done())
            return std::nullopt;
    }
    return last + 1;
}

} // namespace

ChartScene::ChartScene(QCustomPlot* plot)
    : m_plot(plot)
{
    m_plot->setInteractions(QCP::Interactions());
    // The chart draws a legend of its own. The plot library's would re-lay out every entry left each time
    // a plottable is removed: a chart of thousands of series took minutes to close.
    m_plot->setAutoAddPlottableToLegend(false);
    QCPAxisRect* rect = m_plot->axisRect();
    QCPLayoutGrid* root = m_plot->plotLayout();
    root->take(rect);
    root->simplify();
    root->setRowSpacing(0);
    root->setMinimumMargins(QMargins(6, 4, 6, 4));

    m_header = new TextElement(m_plot, false);
    m_footer = new TextElement(m_plot, false);
    auto* body = new QCPLayoutGrid;
    m_body = body;
    root->addElement(0, 0, m_header);
    root->addElement(1, 0, body);
    root->addElement(2, 0, m_footer);

    m_areaGrid = new QCPLayoutGrid;
    m_legend = new LegendElement(m_plot);
    body->addElement(0, 0, m_areaGrid);
    body->addElement(0, 1, m_legend);

    m_yTitle = new TextElement(m_plot, true);
    m_y2Title = new TextElement(m_plot, true);
    m_xTitle = new TextElement(m_plot, false);
    m_xTitle->centreAcross(rect);
    m_areaGrid->setColumnSpacing(0);
    m_areaGrid->setRowSpacing(0);
    m_areaGrid->addElement(0, 0, m_yTitle);
    m_areaGrid->addElement(0, 1, rect);
    m_areaGrid->addElement(0, 2, m_y2Title);
    m_areaGrid->addElement(1, 1, m_xTitle);

    m_plot->addLayer(ChartAreaLayer, m_plot->layer(QStringLiteral("background")), QCustomPlot::limBelow);
    m_plot->addLayer(LabelsLayer, m_plot->layer(QStringLiteral("axes")), QCustomPlot::limAbove);
    for (QCPLayoutElement* e : std::initializer_list<QCPLayoutElement*> {
             m_header, m_footer, m_xTitle, m_yTitle, m_y2Title, m_legend })
        e->setLayer(QStringLiteral("legend"));
    m_plot->xAxis2->setVisible(false);
}

QCPAxis* ChartScene::qcpAxis(int axis) const
{
    switch (axis) {
    case 1:
        return m_plot->xAxis;
    case 3:
        return m_plot->yAxis2;
    default:
        return m_plot->yAxis;
    }
}

QCPAxis* ChartScene::valueAxis(int group) const
{
    return group == 2 ? m_plot->yAxis2 : m_plot->yAxis;
}

bool ChartScene::isPolar() const
{
    const int type = m_model->group(1).chartType();
    return type == ChartType::Pie || type == ChartType::Radar;
}

std::vector<int> ChartScene::groupsInDrawingOrder() const
{
    std::vector<int> order;
    for (int g = 1; g <= ChartModel::GroupCount; ++g)
        order.push_back(g);
    std::stable_sort(order.begin(), order.end(),
        [this](int a, int b) { return m_model->group(a).drawingOrder() < m_model->group(b).drawingOrder(); });
    return order;
}

bool ChartScene::build(const ChartModel& model, const std::function<bool()>& keepGoing)
{
    m_model = &model;
    for (PieCache& pie : m_pies)
        pie.valid = false;
    m_crowds.clear();
    clearPlot(m_plot);
    // The work counts on the drawing pace in force as well (ChartDrawingPace.h): a view that builds its
    // changed chart for the picture it paints counts the build with the drawing, and the drawing's pace
    // stops it where it stops the drawing. keepGoing is asked as before.
    const StepDone stepDone
        = [&keepGoing](qint64 units) { return drawingGoesOn(units) && (!keepGoing || keepGoing()); };
    const auto go = [&stepDone] { return stepDone(0); };
    const KeepGoing batchDone = [&stepDone] { return stepDone(BuildBatchDrawingUnits); };
    // Each axis's data extents take a pass over every point, and a bar group's spacing a sort of its x
    // (the model keeps both once taken): asked before each and as they are taken.
    BatchQuestions questions(batchDone);
    for (int n = 1; n <= ChartModel::AxisCount; ++n) {
        if (!go() || !model.takeExtents(n, questions))
            return false;
    }
    for (int g = 1; g <= ChartModel::GroupCount; ++g) {
        if (!go())
            return false;
        m_barSlots[size_t(g)] = 1.0;
        if (model.group(g).chartType() == ChartType::Bar) {
            const std::optional<double> slot = model.barSlot(g, questions);
            if (!slot)
                return false;
            m_barSlots[size_t(g)] = *slot;
        }
    }
    m_plot->setBackground(QBrush(toQColor(model.frame().background)));
    m_plot->axisRect()->setBackground(QBrush(toQColor(model.chartArea().plotBackground)));

    const TextBlock& h = model.header();
    const TextBlock& f = model.footer();
    m_header->setContent(h.text, toQFont(h.font), 0, h.isShowing);
    m_footer->setContent(f.text, toQFont(f.font), 0, f.isShowing);
    m_legend->setContent(model.legend(), legendEntries());
    placeLegend(model.legend().anchor);
    m_symbolRoom = m_neededSymbolRoom = symbolRoom();
    if (!configureAxes(batchDone))
        return false;
    // The axes stand off the plot area by the symbol room, so points at an axis end keep clear of the
    // axis lines; no axis runs along the top, where the area keeps the same room from the header.
    m_symbolRoom = -1;
    fitSymbolRoom(m_plot->viewport().size());

    auto* area = new PaintItem(
        m_plot, [this](QCPPainter* p) { paintChartArea(p); }, false);
    area->setLayer(ChartAreaLayer);
    auto* grid = new PaintItem(
        m_plot, [this](QCPPainter* p) { paintGrid(p); }, true);
    grid->setLayer(QStringLiteral("grid"));
    for (int g : groupsInDrawingOrder())
        if (!addGroup(g, stepDone))
            return false;
    auto* overlay = new PaintItem(
        m_plot, [this](QCPPainter* p) { paintOverlay(p); }, false);
    overlay->setLayer(LabelsLayer);
    auto* border = new PaintItem(
        m_plot,
        [this](QCPPainter* p) {
            drawBorder(
                p, QRectF(m_plot->viewport()), m_model->frame().borderType, m_model->frame().borderWidth);
        },
        false);
    border->setLayer(QStringLiteral("overlay"));
    return go();
}

qint64 ChartScene::scratchBytes(qint64 pixels) const
{
    if (!m_model || !pixelReduction())
        return 0;
    // The crowd's plottables draw as far beyond the plot area as their symbols need.
    const int across = plotAreaRect().toAlignedRect().width() + 2 * m_neededSymbolRoom;
    bool layer = std::any_of(
        m_crowds.begin(), m_crowds.end(), [&](const CrowdItem* c) { return c->crowdAt(across); });
    bool marks = m_model->labelCount() > 1;
    for (int g = 1; g <= ChartModel::GroupCount; ++g) {
        const int type = m_model->group(g).chartType();
        if (type == ChartType::Radar)
            layer = layer || radarCrowd(g, radarLayout(g));
        else if (isHiLoType(type))
            marks = marks || hiLoCrowd(g);
    }
    return (layer ? BehindLayer::bytesFor(pixels) : 0) + (marks ? pixels / 8 + 64 : 0);
}

void ChartScene::placeLegend(int anchor)
{
    // East (the default) right of the chart area, West left of it, North above, South below.
    const bool west = anchor & Anchor::West;
    const bool north = !west && !(anchor & Anchor::East) && (anchor & Anchor::North);
    const bool south = !west && !(anchor & Anchor::East) && !north && (anchor & Anchor::South);
    m_body->take(m_areaGrid);
    m_body->take(m_legend);
    m_body->simplify();
    int areaRow = 0, areaCol = 0, legendRow = 0, legendCol = 1;
    if (west) {
        areaCol = 1;
        legendCol = 0;
    } else if (north || south) {
        legendCol = 0;
        areaRow = north ? 1 : 0;
        legendRow = north ? 0 : 1;
    }
    m_legend->setAboveOrBelow(north || south);
    m_body->addElement(areaRow, areaCol, m_areaGrid);
    m_body->addElement(legendRow, legendCol, m_legend);
    m_body->setRowStretchFactors(QList<double>(m_body->rowCount(), 1.0));
    if (north || south)
        m_body->setRowStretchFactor(legendRow, 0.001);
}

int ChartScene::symbolRoom() const
{
    if (isPolar())
        return 0;
    int widest = 0;
    bool barEnds = false;
    for (int g = 1; g <= ChartModel::GroupCount; ++g) {
        const ChartGroup& grp = m_model->group(g);
        const int type = grp.chartType();
        if (type == ChartType::Bar || type == ChartType::Pie || type == ChartType::Radar)
            continue;
        for (int s = 1; s <= grp.numSeries(); ++s) {
            const SeriesStyle st = grp.style(s);
            if (grp.numPoints(s) > 0 && isHiLoType(type))
                barEnds = true;
            else if (grp.numPoints(s) > 0 && st.symbol.shape != Shape::None)
                widest = std::max(widest, st.symbol.size);
        }
    }
    const int room = widest > 0 ? (widest + 1) / 2 + 2 : 0;
    // The end of a high-low bar (a box-plot's whisker and its cap) at an axis bound would lie under the
    // axis line: it keeps clear of it as a point does.
    return barEnds ? std::max(room, HiLoEndRoom) : room;
}

void ChartScene::fitSymbolRoom(const QSize& size)
{
    const int room = std::min(m_neededSymbolRoom, std::max(0, std::min(size.width(), size.height()) / 4));
    if (room == m_symbolRoom)
        return;
    m_symbolRoom = room;
    for (int n = 1; n <= ChartModel::AxisCount; ++n)
        qcpAxis(n)->setOffset(m_symbolRoom);
    m_plot->axisRect()->setMinimumMargins(QMargins(0, m_symbolRoom, 0, 0));
}

void ChartScene::setPlotInset(const QMargins& inset)
{
    m_inset = inset;
    m_plot->plotLayout()->setMinimumMargins(QMargins(6 + inset.left(), 4, 6 + inset.right(), 4));
}

bool ChartScene::configureAxes(const KeepGoing& batchDone)
{
    m_turnedXLabels = false;
    m_undrawnAxis.reset();
    BatchQuestions questions(batchDone);
    for (int n = 1; n <= ChartModel::AxisCount; ++n)
        if (!configureAxis(n, questions))
            return false;
    return true;
}

bool ChartScene::configureAxis(int n, BatchQuestions& questions)
{
    const Axis& a = m_model->axis(n);
    QCPAxis* qa = qcpAxis(n);
    const bool labelled = a.annotationMethod == Annotation::ValueLabels && !a.valueLabels.empty();
    const bool automatic
        = m_model->isDefault(n, ChartModel::Bound::Min) && m_model->isDefault(n, ChartModel::Bound::Max);
    // A value axis with nothing drawn against it, no labels and no range of its own would be an empty
    // scale: it is not shown.
    const bool carries = n == 1 || m_model->hasData(n) || labelled || !automatic;
    const bool show = a.isShowing && !isPolar() && carries;
    qa->setVisible(show);
    qa->grid()->setVisible(false);
    qa->grid()->setSubGridVisible(false);

    qa->setBasePen(linePen(a.line));
    const QPen tickPen(toQColor(a.line.color), 1);
    qa->setTickPen(tickPen);
    qa->setSubTickPen(tickPen);
    qa->setTickLength(0, 5);
    qa->setSubTickLength(0, 3);
    qa->setTickLabelFont(toQFont(a.font));
    qa->setTickLabelColor(Qt::black);

    // y2 with nothing drawn on it and no range of its own follows y, so its labels stand where y has them.
    const int rangeAxis = (n == 3 && automatic && !m_model->hasData(3)) ? 2 : n;
    // Bounds the plot cannot draw (the property dialog refuses them, a file may still hold them) are drawn as
    // automatic ones: the plot would otherwise keep whatever range the axis had before.
    std::optional<std::pair<double, double>> range = sceneAxisRange(
        m_model->bound(rangeAxis, ChartModel::Bound::Min), m_model->bound(rangeAxis, ChartModel::Bound::Max));
    if (!range) {
        double lo = m_model->automaticBound(rangeAxis, ChartModel::Bound::Min);
        double hi = m_model->automaticBound(rangeAxis, ChartModel::Bound::Max);
        range = sceneAxisRange(lo, hi);
        // Data beyond what the plot can scale (values near 1E+300): drawn on any other range, the chart would
        // show an empty scale and its limit labels where they do not belong.
        if (!range && !m_undrawnAxis && !isPolar() && (show || m_model->hasData(rangeAxis))) {
            if (!std::isfinite(lo) || !std::isfinite(hi)) {
                lo = m_model->automaticBound(rangeAxis, ChartModel::Bound::DataMin);
                hi = m_model->automaticBound(rangeAxis, ChartModel::Bound::DataMax);
            }
            const auto [needLo, needHi] = neededRange(*m_model, rangeAxis, lo, hi);
            m_undrawnAxis = UndrawnAxis { n, needLo, needHi };
        }
    }
    if (!range)
        range = { 0.0, 1.0 };
    qa->setRange(range->first, range->second);

    // Labels along the x axis are thinned where they would overlap; along a y axis, where they do not fit.
    const auto textTicker = [&] {
        return n == 1
            ? QSharedPointer<LabelTicker>(new ThinnedTextTicker(qa, toQFont(a.font), a.annotationRotation))
            : QSharedPointer<LabelTicker>(new FittingTextTicker(qa, toQFont(a.font)));
    };
    if (a.annotationMethod == Annotation::ValueLabels) {
        auto ticker = textTicker();
        if (!ticker->setLabels(a.valueLabels, questions))
            return false;
        ticker->setSubTickCount(0);
        qa->setTicker(ticker);
    } else if (a.annotationMethod == Annotation::PointLabels) {
        // Point label k stands at the x of point k of group 1 (at k where that point has no x).
        const ChartGroup& g = m_model->group(1);
        const ChartGroup::SeriesReader r = g.reader(1);
        const auto valueAt = [&r](size_t i) {
            const double x = r.x(i);
            return isHole(x) ? double(i + 1) : x;
        };
        auto ticker = textTicker();
        const QStringList& labels = g.pointLabels();
        const std::optional<size_t> shown = pointLabelsShown(
            size_t(labels.size()), std::max(r.ownXCount, r.firstXCount), range->second, valueAt, questions);
        if (!shown
            || !ticker->setLabels(
                *shown, valueAt, [&](size_t i) -> const QString& { return labels[qsizetype(i)]; }, questions))
            return false;
        if (*shown < size_t(labels.size()))
            ticker->measureAlso(labels, *shown);
        ticker->setSubTickCount(0);
        qa->setTicker(ticker);
    } else {
        auto ticker = QSharedPointer<NumberTicker>::create();
        if (!a.numSpacing.isDefault && a.numSpacing.value > 0)
            ticker->setFixedStep(a.numSpacing.value);
        if (!a.tickSpacing.isDefault)
            ticker->setTickSpacing(a.tickSpacing.value);
        qa->setTicker(ticker);
    }

    const double q = clockwiseDegrees(a.annotationRotation);
    if (std::abs(q) <= 90) {
        qa->setTickLabelRotation(q);
    } else if (n == 1) {
        // QCustomPlot turns labels by at most 90 degrees. It keeps the room of the level-reading
        // twin angle (the same box) with invisible labels, and paintTurnedTickLabels writes them.
        qa->setTickLabelRotation(q > 0 ? q - 180 : q + 180);
        qa->setTickLabelColor(Qt::transparent);
        m_turnedXLabels = show;
        m_xLabelDegrees = a.annotationRotation;
    } else {
        qa->setTickLabelRotation(q > 0 ? q - 180 : q + 180);
    }
    // The text labels of a y axis stand at their lines (control limits), and lines close together would
    // pile them on one another: paintSpreadTickLabels draws them moved apart, in the room the plot keeps
    // for its own labels, which it draws invisible.
    m_spreadLabels[size_t(n)] = n != 1 && show && q == 0
        && (a.annotationMethod == Annotation::ValueLabels || a.annotationMethod == Annotation::PointLabels);
    if (m_spreadLabels[size_t(n)])
        qa->setTickLabelColor(Qt::transparent);

    const QFont titleFont = toQFont(a.titleFont);
    if (n == 1) {
        // A turned x title stands under the axis as a y title stands beside its own; a level one is the
        // axis' own label.
        const double degrees = rotationDegrees(a.titleRotation);
        qa->setLabel(show && degrees == 0 ? drawnText(a.title) : QString());
        qa->setLabelFont(titleFont);
        m_xTitle->setContent(a.title, titleFont, degrees, show && degrees != 0);
    } else {
        qa->setLabel(QString());
        TextElement* title = n == 2 ? m_yTitle : m_y2Title;
        title->setContent(a.title, titleFont, rotationDegrees(a.titleRotation), show);
    }
    return true;
}

std::vector<LegendEntry> ChartScene::legendEntries() const
{
    std::vector<LegendEntry> entries;
    for (int g = 1; g <= ChartModel::GroupCount; ++g) {
        const ChartGroup& grp = m_model->group(g);
        const bool swatch = grp.chartType() == ChartType::Bar || grp.chartType() == ChartType::Pie;
        const QStringList& labels = grp.seriesLabels();
        for (int i = 0; i < labels.size(); ++i)
            entries.push_back({ labels[i], swatch, grp.style(i + 1) });
    }
    return entries;
}

bool ChartScene::addGroup(int g, const StepDone& stepDone)
{
    const ChartGroup& grp = m_model->group(g);
    const int type = grp.chartType();
    if (type == ChartType::Pie) {
        new PaintItem(
            m_plot, [this, g](QCPPainter* p) { paintPie(p, g); }, false);
    } else if (type == ChartType::Radar) {
        new PaintItem(
            m_plot, [this, g](QCPPainter* p) { paintRadar(p, g); }, false);
    } else if (isHiLoType(type)) {
        new PaintItem(
            m_plot, [this, g](QCPPainter* p) { paintHiLo(p, g); }, true, m_neededSymbolRoom);
    } else if (type == ChartType::Bar) {
        // Before the group's plottables, so that it draws them when they crowd the plot.
        auto* crowd = new CrowdItem(m_plot);
        m_crowds.push_back(crowd);
        const KeepGoing batchDone = [&stepDone] { return stepDone(BuildBatchDrawingUnits); };
        BatchQuestions questions(batchDone);
        for (int s = 1; s <= grp.numSeries(); ++s) {
            if (!stepDone(SeriesBuildingUnits))
                return false;
            if (!addBarSeries(g, s, questions, crowd))
                return false;
        }
    } else { // plot, and types this layer does not draw otherwise
        auto* crowd = new CrowdItem(m_plot);
        m_crowds.push_back(crowd);
        for (int s = 1; s <= grp.numSeries(); ++s)
            if (!addPlotSeries(g, s, stepDone, crowd))
                return false;
    }
    return true;
}

bool ChartScene::addPlotSeries(int g, int s, const StepDone& stepDone, CrowdItem* crowd)
{
    // Its plottable's making counts on the drawing pace alone: the questions come with its pieces.
    if (!drawingGoesOn(SeriesBuildingUnits))
        return false;
    const ChartGroup& grp = m_model->group(g);
    const SeriesStyle style = grp.style(s);
    const ChartGroup::SeriesReader r = grp.reader(s);
    const size_t n = r.count;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Outside the stored window a series holds holes (or one value throughout).
    const bool holeRuns = r.holesOutsideWindow();
    const size_t first = holeRuns ? std::min(r.windowBegin, r.windowEnd) : 0;
    const size_t last = holeRuns ? r.windowEnd : n;
    // A long series goes into the plot a piece at a time (a few milliseconds of work each), and keepGoing
    // is asked between the pieces.
    const auto pieceDone = [&stepDone](size_t points) { return stepDone(buildStepsDrawingUnits(points)); };

    QCPScatterStyle scatter;
    if (drawsSymbols(style.symbol)) {
        const QColor c = toQColor(style.symbol.color);
        QPen pen(c, 1);
        pen.setCosmetic(true);
        scatter = QCPScatterStyle(symbolPath(style.symbol.shape), pen,
            symbolIsFilled(style.symbol.shape) ? QBrush(c) : QBrush(Qt::NoBrush), style.symbol.size);
    }
    const QPen pen = linePen(style.line);

    // Drawn in x order as a graph where the drawn points' x never goes back, else as a curve: the points
    // are taken for a graph until one goes back. A hole breaks the line: it becomes a NaN value at the last
    // key, so keys stay in order. Holes before the first drawn point add none.
    bool ordered = true;
    QVector<QCPGraphData> points;
    if (last > first) {
        reservePresent(points, qsizetype(n - first));
        double lastKey = nan;
        for (size_t i = first; i < n && ordered;) {
            const size_t pieceFirst = i;
            for (const size_t end = std::min(n, i + PlotPiecePoints); i < end; ++i) {
                // After the window, holes throughout.
                const double x = i < last ? r.x(i) : HoleValue;
                const double y = i < last ? r.y(i) : HoleValue;
                if (isHole(x) || isHole(y)) {
                    if (!std::isnan(lastKey))
                        points.append(QCPGraphData(lastKey, nan));
                    continue;
                }
                if (x < lastKey) {
                    ordered = false;
                    break;
                }
                lastKey = x;
                points.append(QCPGraphData(x, y));
            }
            if (!pieceDone(i - pieceFirst))
                return false;
        }
    }
    if (ordered) {
        auto* graph = new RoomyGraph(m_plot->xAxis, valueAxis(g), m_neededSymbolRoom);
        graph->data()->set(points, true);
        graph->setLineStyle(style.line.pattern == LinePattern::None ? QCPGraph::lsNone : QCPGraph::lsLine);
        graph->setPen(pen);
        graph->setScatterStyle(scatter);
        graph->setAdaptiveSampling(true);
        crowd->add(graph, graph);
        return true;
    }
    points = QVector<QCPGraphData>();
    if (style.line.pattern == LinePattern::None) {
        // x runs back and forth and only symbols are drawn: straight from the model, in point order.
        auto* symbols = new ModelSymbols(m_plot->xAxis, valueAxis(g), m_neededSymbolRoom, m_model, g, s);
        symbols->setPen(pen);
        symbols->setScatterStyle(scatter);
        crowd->add(symbols, symbols);
        return true;
    }
    // x runs back and forth: drawn in point order.
    QVector<QCPCurveData> curvePoints;
    reservePresent(curvePoints, qsizetype(n));
    for (size_t i = 0; i < n;) {
        const size_t pieceFirst = i;
        for (const size_t end = std::min(n, i + PlotPiecePoints); i < end; ++i) {
            const double x = r.x(i);
            const double y = r.y(i);
            const bool hole = isHole(x) || isHole(y);
            curvePoints.append(QCPCurveData(double(i + 1), hole ? nan : x, hole ? nan : y));
        }
        if (!pieceDone(i - pieceFirst))
            return false;
    }
    auto* curve = new RoomyCurve(m_plot->xAxis, valueAxis(g), m_neededSymbolRoom);
    curve->data()->set(curvePoints, true);
    curve->setLineStyle(QCPCurve::lsLine);
    curve->setPen(pen);
    curve->setScatterStyle(scatter);
    crowd->add(curve, curve);
    return true;
}

bool ChartScene::addBarSeries(int g, int s, BatchQuestions& questions, CrowdItem* crowd)
{
    const ChartGroup& grp = m_model->group(g);
    const SeriesStyle style = grp.style(s);
    // The same placing as barRect, in data units.
    const double width = barWidth(g);
    const double cluster
        = m_barSlots[size_t(g)] * std::clamp(m_model->chartArea().barClusterWidth, 1, 100) / 100.0;
    const ChartGroup::SeriesReader r = grp.reader(s);
    // Room for every bar at once: grown as they came, the bars took several times what the plot keeps.
    QVector<QCPBarsData> bars;
    reservePresent(bars, qsizetype(r.count));
    for (size_t i = 0; i < r.count; ++i) {
        if (!questions.done())
            return false;
        const double x = r.x(i);
        const double y = r.y(i);
        if (isHole(x) || isHole(y))
            continue;
        bars.append(QCPBarsData(x - cluster / 2 + (s - 0.5) * width, y));
    }
    // The plot keeps its bars in the order of their keys and would sort them in one go.
    if (!sortAsking(
            bars, [](const QCPBarsData& a, const QCPBarsData& b) { return a.key < b.key; }, questions))
        return false;
    auto* plotted = new ColumnBars(m_plot->xAxis, valueAxis(g));
    plotted->setWidthType(QCPBars::wtPlotCoords);
    plotted->setWidth(width);
    plotted->setBaseValue(0);
    plotted->setPen(linePen(style.line));
    plotted->setBrush(fillBrush(style.fill));
    plotted->data()->set(bars, true);
    crowd->add(plotted, plotted);
    return true;
}

} // namespace chart
