// Where the chart scene draws things: pixels of data points, bars, pie slices, radar spokes; hit tests.
#include "platform/chart/ChartScene.h"

#include "platform/chart/ChartDrawing.h"
#include "platform/chart/ChartDrawingPace.h"

#include <QtMath>
#include <cmath>

namespace chart {

namespace {

// Turns chart data into pixels, and a pointer's position back into the series and point it stands
// on or nearest to. pixelOf and hitTest check the model and the group number, then branch on the
// group's chart type; the helpers under them use the group number unchecked. Both directions share
// barRect, pieLayout and radarLayout, so a hit is measured against the same shapes that points are
// placed by. Pie and radar layouts come from the plot area's rectangle, the other types from the
// axes. Only the pie layout is cached, since it has to measure label texts.
int wholePixels(double d)
{
    return int(std::lround(d));
}

// A pointer stands on whole pixels; so does a point, for measuring, at its nearest whole pixel.
QPointF onWholePixel(const QPointF& p)
{
    return QPointF(p.toPoint());
}

// The mode picks which part of the offset counts. For an offset of (3, -4), XOnly gives 3, YOnly
// gives 4 and every other mode the straight distance 5.
double measured(const QPointF& delta, int mode)
{
    switch (mode) {
    case Lookup::XOnly:
        return std::abs(delta.x());
    case Lookup::YOnly:
        return std::abs(delta.y());
    default:
        return std::hypot(delta.x(), delta.y());
    }
}

// Counter-clockwise degrees from three o'clock, in [0, 360).
double screenAngle(const QPointF& from, const QPointF& to)
{
    // Screen y grows downwards, so it is negated to let angles grow counter-clockwise: a point
    // straight above gives 90. atan2 answers from -180 to 180, so negative angles get a full turn
    // added.
    double a = qRadiansToDegrees(std::atan2(-(to.y() - from.y()), to.x() - from.x()));
    return a < 0 ? a + 360 : a;
}

// Whether angle lies on a slice that starts at start and sweeps span (negative: clockwise).
bool withinSweep(double angle, double start, double span)
{
    // A clockwise slice is measured from its far end, so that the test can always run
    // counter-clockwise: start 90 with span -120 covers -30 to 90.
    const double from = span < 0 ? start + span : start;
    // fmod keeps the sign of its first argument. With the slice from -30 to 90, angle 350 gives
    // 380, then 20, which lies within 120; a negative remainder is first brought up by a full
    // turn.
    double rel = std::fmod(angle - from, 360.0);
    if (rel < 0)
        rel += 360;
    // Both edges count, so an angle exactly between two slices lies on both, and the caller's
    // order decides.
    return rel <= std::abs(span);
}

} // namespace

QRectF ChartScene::plotAreaRect() const
{
    return QRectF(m_plot->axisRect()->rect());
}

QRectF ChartScene::chartAreaRect() const
{
    return QRectF(m_areaGrid->outerRect());
}

QRectF ChartScene::headerRect() const
{
    return QRectF(m_header->outerRect());
}

QPointF ChartScene::toPixel(int group, double x, double y) const
{
    return QPointF(m_plot->xAxis->coordToPixel(x), valueAxis(group)->coordToPixel(y));
}

QPointF ChartScene::pixelOfValue(double x, double y, int axis) const
{
    // Any axis number other than 3 is taken as axis 2.
    return QPointF(m_plot->xAxis->coordToPixel(x), qcpAxis(axis == 3 ? 3 : 2)->coordToPixel(y));
}

// The width is in units of the x axis, not in pixels. With a slot of 1, a cluster width of 60
// percent and 3 series, each bar is 0.2 wide. A group without series counts as one, which avoids a
// division by zero.
double ChartScene::barWidth(int group) const
{
    const ChartGroup& grp = m_model->group(group);
    const double cluster
        = m_barSlots[size_t(group)] * std::clamp(m_model->chartArea().barClusterWidth, 1, 100) / 100.0;
    return cluster / std::max(1, grp.numSeries());
}

std::optional<QRectF> ChartScene::barRect(int group, int series, int point) const
{
    const ChartGroup& grp = m_model->group(group);
    const double x = grp.x(series, point);
    const double y = grp.y(series, point);
    if (isHole(x) || isHole(y))
        return std::nullopt;
    const double width = barWidth(group);
    const double cluster = width * std::max(1, grp.numSeries());
    // Series count from 1, so half a bar is taken off to reach the middle of each. At x = 2 with
    // three bars of 0.2, the cluster starts at 1.7 and the bars are centred on 1.8, 2.0 and 2.2.
    const double centre = x - cluster / 2 + (series - 0.5) * width;
    const QPointF a = toPixel(group, centre - width / 2, 0);
    const QPointF b = toPixel(group, centre + width / 2, y);
    // The corners are the base line and the value, and either can be the upper one. hitBars relies
    // on left not exceeding right and top not exceeding bottom.
    return QRectF(a, b).normalized();
}

// The reference points into the cache, so the next rebuild for this group overwrites what it
// shows.
const ChartScene::PieLayout& ChartScene::pieLayout(int group) const
{
    PieCache& cache = m_pies[size_t(group)];
    const QRectF plot = plotAreaRect();
    // Only the plot rectangle is compared. A change of data, styles or labels leads to a rebuild
    // only if the valid flag is cleared for it.
    if (!cache.valid || cache.plot != plot) {
        cache.layout = makePieLayout(group);
        cache.plot = plot;
        // A layout cut short by the drawing's pace is still handed out, but stays invalid, so the
        // next call computes it anew.
        cache.valid = cache.layout.complete;
    }
    return cache.layout;
}

// Sums the quantities, picks a radius that leaves room for labels, lays the slices round the turn,
// then lets fitPieLabels correct radius and centre.
ChartScene::PieLayout ChartScene::makePieLayout(int group) const
{
    const ChartGroup& grp = m_model->group(group);
    const QRectF plot = plotAreaRect();
    PieLayout pie;
    pie.centre = plot.center();
    double total = 0;
    double maxOffset = 0;
    for (int s = 1; s <= grp.numSeries(); ++s) {
        // A pie uses point 1 of each series. Holes and negative values get no slice, and the loop
        // that builds the slices must skip the same ones, or the shares would not add up to a full
        // turn.
        const double v = grp.y(s, 1);
        if (isHole(v) || v < 0)
            continue;
        total += v;
        maxOffset = std::max(maxOffset, grp.style(s).sliceOffset);
    }
    // In a plot of 400 by 300 without slice offsets this gives 150 * 0.72 = 108, and the smallest
    // radius labels may force is then 43.2. The floor of 4 keeps a tiny plot from giving a radius
    // of zero or less.
    pie.radius = std::max(4.0, std::min(plot.width(), plot.height()) / 2 * 0.72 - maxOffset);
    const double smallest = std::max(4.0, pie.radius * 0.4);
    // Slice labels stand outside the rim: a smaller pie keeps the widest of them inside the plot area. Each
    // measured counts on the drawing's pace: a pie of many slices measures as many labels.
    double labelRoom = 0;
    const TextLabels& labels = m_model->labels();
    for (size_t k = 0; k < labels.size(); ++k) {
        if (labels.group(k) != group || !labels.mayShow(k))
            continue;
        // Stopping here returns a layout without slices; marking it incomplete keeps pieLayout
        // from storing it as valid.
        if (!drawingGoesOn(TextMeasuringUnits)) {
            pie.complete = false;
            return pie;
        }
        const LabelLook& look = labels.look(k);
        const QSizeF size = m_textSizes.turned(labels.text(k).toString(), labelFont(look.font), 0);
        labelRoom = std::max(labelRoom, size.width() + look.offset + 8);
    }
    if (labelRoom > 0) {
        // Continuing the example, a label 60 wide with offset 10 needs 78 pixels, so the radius
        // falls from 108 to 150 - 78 = 72.
        const double fit = std::min(plot.width(), plot.height()) / 2 - maxOffset - labelRoom;
        pie.radius = std::max(std::min(pie.radius, fit), smallest);
    }
    // A quantity of 0 is a slice without width at its place in the turn: nothing is filled, but its
    // label still shows the zero share.
    double angle = 90;
    // Slices start at twelve o'clock and run clockwise, hence the negative spans: quantities 1 and
    // 3 give spans of -90 and -270. A total of 0 yields no slices and is never divided by.
    for (int s = 1; s <= grp.numSeries() && total > 0; ++s) {
        const double v = grp.y(s, 1);
        if (isHole(v) || v < 0)
            continue;
        PieSlice slice;
        slice.series = s;
        slice.startDeg = angle;
        slice.spanDeg = -v / total * 360;
        const double mid = qDegreesToRadians(angle + slice.spanDeg / 2);
        // The slice is pushed out along its middle direction, with y negated for the screen; a
        // negative offset counts as none.
        slice.shift = QPointF(std::cos(mid), -std::sin(mid)) * std::max(0.0, grp.style(s).sliceOffset);
        angle += slice.spanDeg;
        pie.slices.push_back(slice);
    }
    // Indexed by series number, so entry 0 is unused; -1 marks a series that got no slice.
    pie.sliceOfSeries.assign(size_t(grp.numSeries()) + 1, -1);
    for (size_t i = 0; i < pie.slices.size(); ++i)
        pie.sliceOfSeries[size_t(pie.slices[i].series)] = int(i);
    fitPieLabels(pie, group, plot, smallest);
    return pie;
}

// Measures the group's labels once, then tries radii on those sizes. The pie is left alone if
// everything already fits, otherwise shrunk by bisection if moving alone is not enough, and moved
// last.
void ChartScene::fitPieLabels(PieLayout& pie, int group, const QRectF& plot, double smallest) const
{
    // Labels stepped far out from a run of small slices can rise past the plot area, over the header and
    // off the window: the pie then moves, and shrinks no further than `smallest`, until they stand inside.
    struct Placed {
        const PieSlice* slice;
        double offset;
        QSizeF box;
    };
    // These entries point into pie.slices, which must not grow or be reordered while they are in
    // use.
    std::vector<Placed> placed;
    const TextLabels& labels = m_model->labels();
    for (size_t k = 0; k < labels.size(); ++k) {
        if (labels.group(k) != group || !labels.mayShow(k))
            continue;
        if (!drawingGoesOn(TextMeasuringUnits)) {
            pie.complete = false;
            return;
        }
        const ChartLabel label = labels[k];
        if (const PieSlice* slice = pie.slice(label.series))
            placed.push_back({ slice, label.offset, labelBox(label) });
    }
    if (placed.empty())
        return;
    // Everything drawn, for a pie of the given radius centred on (0, 0): a point a label.
    auto reach = [&](double radius) {
        // When the pace runs out the extent is still computed, but the incomplete mark ends the
        // search below and keeps the result from being cached as valid.
        if (!drawingGoesOn(PointDrawingUnits * qint64(placed.size())))
            pie.complete = false;
        PieLayout probe;
        probe.radius = radius;
        QRectF all(-radius, -radius, 2 * radius, 2 * radius);
        for (const Placed& p : placed)
            all |= pieLabelRect(probe, *p.slice, p.offset, p.box)
                | QRectF(p.slice->shift.x() - radius, p.slice->shift.y() - radius, 2 * radius, 2 * radius);
        return all;
    };
    // reach must run before the flag is read, since it may clear it.
    if (plot.contains(reach(pie.radius).translated(pie.centre)) || !pie.complete)
        return;
    auto fits = [&plot](const QRectF& r) { return r.width() <= plot.width() && r.height() <= plot.height(); };
    // Labels too many to fit even around the smallest pie keep the pie as it was, whole at the centre.
    if (!fits(reach(std::min(smallest, pie.radius))))
        return;
    double lo = std::min(smallest, pie.radius);
    double hi = pie.radius;
    // If the extent at the present radius is small enough for the plot, moving the pie suffices
    // and the search is skipped.
    if (fits(reach(hi)))
        lo = hi;
    // lo is a radius that fits and hi one that does not, so ending on lo is right whenever the
    // loop stops. From 43.2 and 108, nine halvings bring the gap under a quarter pixel.
    for (int i = 0; i < 24 && hi - lo > 0.25 && pie.complete; ++i) {
        const double mid = (lo + hi) / 2;
        (fits(reach(mid)) ? lo : hi) = mid;
    }
    pie.radius = lo;
    // As little a move as brings them all inside.
    const QRectF all = reach(lo).translated(pie.centre);
    // The extent is no larger than the plot, so on each axis at most one side sticks out and only
    // one of the two corrections is not zero. An extent 12 pixels past the left edge moves the pie
    // 12 to the right.
    pie.centre += QPointF(std::max(0.0, plot.left() - all.left()) - std::max(0.0, all.right() - plot.right()),
        std::max(0.0, plot.top() - all.top()) - std::max(0.0, all.bottom() - plot.bottom()));
}

// Pushes the box out by half its own size along the slice's middle, so it clears the rim on every
// side. At angle 0 with radius 100, offset 0 and a box 40 wide, the near edge is at 104 and the
// far one at 144 from the centre.
QRectF ChartScene::pieLabelRect(const PieLayout& pie, const PieSlice& slice, double offset, const QSizeF& box)
{
    const double mid = qDegreesToRadians(slice.startDeg + slice.spanDeg / 2);
    const QPointF dir(std::cos(mid), -std::sin(mid));
    const QPointF rim = pie.centre + slice.shift + dir * (pie.radius + offset + 4);
    const QPointF centre = rim + QPointF(dir.x() * box.width() / 2, dir.y() * box.height() / 2);
    return QRectF(centre.x() - box.width() / 2, centre.y() - box.height() / 2, box.width(), box.height());
}

QPainterPath ChartScene::slicePath(const PieLayout& pie, const PieSlice& slice) const
{
    QPainterPath path;
    // An empty path contains no point, so a slice without width cannot be hit.
    if (slice.spanDeg == 0)
        return path;
    const QPointF c = pie.centre + slice.shift;
    path.moveTo(c);
    // arcTo counts degrees counter-clockwise from three o'clock, as the layout does, so the angles
    // pass unchanged; it also draws the line from the centre to the rim.
    path.arcTo(QRectF(c.x() - pie.radius, c.y() - pie.radius, 2 * pie.radius, 2 * pie.radius), slice.startDeg,
        slice.spanDeg);
    path.closeSubpath();
    return path;
}

ChartScene::RadarLayout ChartScene::radarLayout(int group) const
{
    const QRectF plot = plotAreaRect();
    const int axis = group == 2 ? 3 : 2;
    RadarLayout radar;
    radar.centre = plot.center();
    radar.radius = std::max(4.0, std::min(plot.width(), plot.height()) / 2 * 0.75);
    // The longest series sets the number of spokes, so each point of the group has one.
    radar.spokes = m_model->group(group).maxPoints();
    radar.lo = m_model->bound(axis, ChartModel::Bound::Min);
    if (m_model->isDefault(axis, ChartModel::Bound::Min)) {
        // The centre is a round value at or below the data, 0 for data that are not negative: the
        // smallest value at the centre would make the shortest spoke vanish.
        if (radar.lo >= 0) {
            radar.lo = 0;
        } else {
            // For a minimum of -37 the unit is 10 and the centre becomes -40. A minimum that is
            // already round, such as -40, stays.
            const double unit = std::pow(10.0, std::floor(std::log10(-radar.lo)));
            radar.lo = std::floor(radar.lo / unit) * unit;
        }
    }
    radar.hi = m_model->bound(axis, ChartModel::Bound::Max);
    // Written as a negation so that a maximum that is NaN is replaced too. radarVertex divides by
    // this range, which must not be zero.
    if (!(radar.hi > radar.lo))
        radar.hi = radar.lo + 1;
    return radar;
}

QPointF ChartScene::radarDirection(const RadarLayout& radar, int spoke)
{
    // Directions already worked out in the layout save the trigonometry; otherwise the angle is
    // computed.
    if (spoke >= 1 && size_t(spoke) <= radar.directions.size())
        return radar.directions[size_t(spoke - 1)];
    // Spoke 1 points to twelve o'clock and the rest follow clockwise: with 4 spokes, spoke 2 is at
    // 0 degrees, to the right. y points up here, and radarVertex flips it.
    const double angle = qDegreesToRadians(90.0 - (spoke - 1) * 360.0 / std::max(1, radar.spokes));
    return QPointF(std::cos(angle), std::sin(angle));
}

QPointF ChartScene::radarVertex(const RadarLayout& radar, int spoke, double value) const
{
    const QPointF d = radarDirection(radar, spoke);
    // With a range of 0 to 50 and a radius of 100, the value 20 lies 40 pixels out. Values below
    // the range collapse to the centre, while those above it go past the radius.
    const double r = std::max(0.0, (value - radar.lo) / (radar.hi - radar.lo)) * radar.radius;
    return radar.centre + QPointF(d.x() * r, -d.y() * r);
}

std::optional<QPointF> ChartScene::pixelOf(int group, int series, int point) const
{
    if (!m_model || group < 1 || group > ChartModel::GroupCount)
        return std::nullopt;
    const ChartGroup& grp = m_model->group(group);
    switch (grp.chartType()) {
    case ChartType::Pie: {
        const PieLayout& pie = pieLayout(group);
        if (const PieSlice* s = pie.slice(series)) {
            // The answer for a pie is the middle of the slice's rim, whatever point was asked for.
            const double mid = qDegreesToRadians(s->startDeg + s->spanDeg / 2);
            return pie.centre + s->shift + QPointF(std::cos(mid), -std::sin(mid)) * pie.radius;
        }
        return std::nullopt;
    }
    case ChartType::Radar: {
        const RadarLayout radar = radarLayout(group);
        const double v = grp.y(series, point);
        if (isHole(v) || point > radar.spokes)
            return std::nullopt;
        return radarVertex(radar, point, v);
    }
    case ChartType::Bar: {
        const std::optional<QRectF> r = barRect(group, series, point);
        if (!r)
            return std::nullopt;
        // The value's own pixel is used rather than the rectangle's top, because a negative bar
        // ends at its bottom.
        return QPointF(r->center().x(), valueAxis(group)->coordToPixel(grp.y(series, point)));
    }
    default: {
        const double x = grp.x(series, point);
        const double y = grp.y(series, point);
        if (isHole(x) || isHole(y))
            return std::nullopt;
        return toPixel(group, x, y);
    }
    }
}

HitResult ChartScene::hitTest(const QPointF& pos, int group, int mode) const
{
    HitResult none;
    if (!m_model || group < 1 || group > ChartModel::GroupCount)
        return none;
    // Header, footer and legend are asked before the chart area, so they win where they overlap
    // it.
    if (m_header->outerRect().contains(pos.toPoint()) && m_header->outerRect().height() > 0) {
        none.region = Region::Header;
        return none;
    }
    if (m_footer->outerRect().contains(pos.toPoint()) && m_footer->outerRect().height() > 0) {
        none.region = Region::Footer;
        return none;
    }
    if (m_legend->boxRect().contains(pos.toPoint())) {
        none.region = Region::Legend;
        return none;
    }
    if (!chartAreaRect().contains(pos))
        return none;

    HitResult hit;
    switch (m_model->group(group).chartType()) {
    case ChartType::Pie:
        hit = hitPie(pos, group);
        break;
    case ChartType::Radar:
        hit = hitRadar(pos, group, mode);
        break;
    case ChartType::Bar:
        hit = hitBars(pos, group, mode);
        break;
    default:
        hit = hitPoints(pos, group, mode);
        break;
    }
    // The region is set even when no point was found, so a caller must look at the series as well.
    hit.region = Region::ChartArea;
    return hit;
}

HitResult ChartScene::hitPoints(const QPointF& pos, int group, int mode) const
{
    const ChartGroup& grp = m_model->group(group);
    HitResult best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int s = 1; s <= grp.numSeries(); ++s) {
        for (int p = 1; p <= grp.numPoints(s); ++p) {
            const double x = grp.x(s, p);
            const double y = grp.y(s, p);
            if (isHole(x) || isHole(y))
                continue;
            const double d = measured(onWholePixel(toPixel(group, x, y)) - pos, mode);
            // Only a strictly smaller distance replaces the best, so of equally near points the
            // one in the lowest series, then with the lowest number, wins.
            if (d < bestDistance) {
                bestDistance = d;
                best.series = s;
                best.point = p;
            }
        }
    }
    // Without a found point the distance is still infinity, which cannot be rounded to an int.
    if (best.series > 0)
        best.distance = wholePixels(bestDistance);
    return best;
}

HitResult ChartScene::hitBars(const QPointF& pos, int group, int mode) const
{
    const ChartGroup& grp = m_model->group(group);
    HitResult best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int s = 1; s <= grp.numSeries(); ++s) {
        for (int p = 1; p <= grp.numPoints(s); ++p) {
            const std::optional<QRectF> r = barRect(group, s, p);
            if (!r)
                continue;
            // Zero while the pointer is within the bar's extent, otherwise the gap to the nearer
            // edge: for a bar from 100 to 120, a pointer at 130 is 10 away.
            const double dx = std::max({ r->left() - pos.x(), 0.0, pos.x() - r->right() });
            const double dy = std::max({ r->top() - pos.y(), 0.0, pos.y() - r->bottom() });
            const double d = measured(QPointF(dx, dy), mode);
            if (d < bestDistance) {
                bestDistance = d;
                best.series = s;
                best.point = p;
            }
        }
    }
    if (best.series > 0)
        best.distance = wholePixels(bestDistance);
    return best;
}

HitResult ChartScene::hitPie(const QPointF& pos, int group) const
{
    const PieLayout& pie = pieLayout(group);
    HitResult best;
    for (const PieSlice& s : pie.slices) {
        if (slicePath(pie, s).contains(pos)) {
            best.series = s.series;
            best.point = 1;
            best.distance = 0;
            return best;
        }
    }
    // Outside every slice: the slice in the pointer's direction, measured from its rim.
    const double angle = screenAngle(pie.centre, pos);
    for (const PieSlice& s : pie.slices) {
        // A slice without width must be skipped, since withinSweep accepts an angle exactly on its
        // edge.
        if (s.spanDeg == 0 || !withinSweep(angle, s.startDeg, s.spanDeg))
            continue;
        const QPointF c = pie.centre + s.shift;
        best.series = s.series;
        best.point = 1;
        // At least 1, so that 0 is kept for a pointer on a slice. For a slice that is shifted out,
        // the pointer can be nearer to its tip than the radius, which would give a negative
        // number.
        best.distance = std::max(1, wholePixels(std::hypot(pos.x() - c.x(), pos.y() - c.y()) - pie.radius));
        return best;
    }
    return best;
}

HitResult ChartScene::hitRadar(const QPointF& pos, int group, int mode) const
{
    const ChartGroup& grp = m_model->group(group);
    const RadarLayout radar = radarLayout(group);
    HitResult best;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (int s = 1; s <= grp.numSeries(); ++s) {
        for (int p = 1; p <= std::min(grp.numPoints(s), radar.spokes); ++p) {
            const double v = grp.y(s, p);
            if (isHole(v))
                continue;
            const double d = measured(onWholePixel(radarVertex(radar, p, v)) - pos, mode);
            if (d < bestDistance) {
                bestDistance = d;
                best.series = s;
                best.point = p;
            }
        }
    }
    if (best.series > 0)
        best.distance = wholePixels(bestDistance);
    return best;
}

} // namespace chart
