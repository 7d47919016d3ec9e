// One chart group: series data, styles and labels.
#include "platform/chart/ChartGroup.h"

#include <QDebug>
#include <algorithm>
#include <cmath>
#include <limits>

namespace chart {

namespace {
// Keeps the series of a group compactly and answers for each point by number, counted from 1. A
// series stores y values only for a window starting at yFirst, and every other point up to count
// has the fill value; x values are stored from point 1 on, with NaN for a point that has none of
// its own. Neither store may reach past count. Writers grow the series through setNumPoints before
// they touch a slot, and changes count up m_revision.
constexpr double NoOwnX = std::numeric_limits<double>::quiet_NaN();
}

void ChartGroup::setChartType(int type)
{
    m_chartType = type;
    ++m_revision;
}

void ChartGroup::setDrawingOrder(int order)
{
    m_drawingOrder = order;
    ++m_revision;
}

void ChartGroup::setNumSeries(int count)
{
    count = std::clamp(count, 0, MaxSeries);
    m_series.resize(size_t(count));
    // Styles are only added, so a series that is removed and added again finds its old style,
    // though not its points.
    if (m_styles.size() < m_series.size()) {
        for (int s = int(m_styles.size()) + 1; s <= count; ++s)
            m_styles.push_back(SeriesStyle::defaultFor(s + m_styleStart));
    }
    ++m_revision;
}

int ChartGroup::numPoints(int series) const
{
    return validSeries(series) ? int(m_series[size_t(series - 1)].count) : 0;
}

// Must run before count is raised, because it writes out exactly the old points. With 5 points of
// fill 7 and point 3 set to 1, y becomes 7, 7, 1, 7, 7, and points added later read as holes.
void ChartGroup::materialise(SeriesData& d)
{
    // A series of one value that grows: its new points are holes, so the value is written out.
    if (d.fill == HoleValue)
        return;
    std::vector<double> full(d.count, d.fill);
    std::copy(d.y.begin(), d.y.end(), full.begin() + std::ptrdiff_t(d.yFirst));
    d.y = std::move(full);
    d.yFirst = 0;
    d.fill = HoleValue;
}

// The index must be below count. The window is stretched to cover it, with the fill value in any
// gap, and the returned reference holds only until the vector next changes size.
double& ChartGroup::ySlot(SeriesData& d, size_t index)
{
    if (d.y.empty()) {
        // Room for the rest of the series: point writes run forwards, and untouched room costs nothing.
        d.yFirst = index;
        d.y.reserve(d.count - index);
        d.y.push_back(d.fill);
        return d.y.front();
    }
    if (index < d.yFirst) {
        // Down to point 1 at once: a series written backwards moves its values only once.
        d.y.insert(d.y.begin(), d.yFirst, d.fill);
        d.yFirst = 0;
    } else if (index >= d.yFirst + d.y.size()) {
        // A window over indexes 10 to 14 that is asked for 17 needs 8 values, so 3 are added.
        const size_t needed = index - d.yFirst + 1;
        // A series that grows a point at a time (its count with it) takes room in steps that double:
        // room for exactly the points so far would copy the series at every point.
        if (needed > d.y.capacity())
            d.y.reserve(std::max(
                { needed, d.count - d.yFirst, std::min(2 * d.y.capacity(), size_t(MaxPoints) - d.yFirst) }));
        if (needed == d.y.size() + 1) // the next point: the common case of writes in order
            d.y.push_back(d.fill);
        else
            d.y.insert(d.y.end(), needed - d.y.size(), d.fill);
    }
    return d.y[index - d.yFirst];
}

// Unlike y there is no window: x starts at point 1, and a gap is filled with NaN, so the skipped
// points still have no x of their own.
double& ChartGroup::xSlot(SeriesData& d, size_t index)
{
    if (index >= d.x.size()) {
        if (index + 1 > d.x.capacity())
            d.x.reserve(std::max({ index + 1, d.count, std::min(2 * d.x.capacity(), size_t(MaxPoints)) }));
        if (index == d.x.size())
            d.x.push_back(NoOwnX);
        else
            d.x.insert(d.x.end(), index + 1 - d.x.size(), NoOwnX);
    }
    return d.x[index];
}

void ChartGroup::setNumPoints(int series, int count)
{
    if (!validSeries(series)) {
        qWarning() << "chart: point count of missing series" << series << "ignored";
        return;
    }
    SeriesData& d = m_series[size_t(series - 1)];
    const size_t n = size_t(std::clamp(count, 0, MaxPoints));
    // The fill would otherwise spread to the new points.
    if (n > d.count)
        materialise(d);
    if (n < d.count) {
        // Values past the new end are dropped, or they would show again if the series grew later.
        // With a window from index 10 to 14, a count of 12 keeps two values and a count of 8
        // empties it.
        if (d.yFirst + d.y.size() > n) {
            if (n <= d.yFirst) {
                d.y.clear();
                d.yFirst = 0;
            } else {
                d.y.resize(n - d.yFirst);
            }
        }
        if (d.x.size() > n)
            d.x.resize(n);
    }
    d.count = n;
    ++m_revision;
}

// Replaces all y values and the count. NaN becomes a hole while infinities are kept, and x values
// survive for the points that remain.
void ChartGroup::assignY(int series, std::vector<double> values)
{
    if (!validSeries(series)) {
        qWarning() << "chart: points of missing series" << series << "ignored";
        return;
    }
    SeriesData& d = m_series[size_t(series - 1)];
    if (values.size() > size_t(MaxPoints))
        values.resize(size_t(MaxPoints));
    for (double& v : values) {
        if (std::isnan(v))
            v = HoleValue;
    }
    d.y = std::move(values);
    d.yFirst = 0;
    d.fill = HoleValue;
    d.count = d.y.size();
    if (d.x.size() > d.count)
        d.x.resize(d.count);
    ++m_revision;
}

void ChartGroup::fillY(int series, int count, double value)
{
    if (!validSeries(series)) {
        qWarning() << "chart: points of missing series" << series << "ignored";
        return;
    }
    SeriesData& d = m_series[size_t(series - 1)];
    // Swapping with an empty vector gives the memory back, which clear would not do. The series
    // then holds just its count and one fill value.
    std::vector<double>().swap(d.y);
    d.yFirst = 0;
    d.fill = std::isnan(value) ? HoleValue : value;
    d.count = size_t(std::clamp(count, 0, MaxPoints));
    if (d.x.size() > d.count)
        d.x.resize(d.count);
    ++m_revision;
}

void ChartGroup::assignX(int series, std::vector<double> values)
{
    if (!validSeries(series)) {
        qWarning() << "chart: x values of missing series" << series << "ignored";
        return;
    }
    SeriesData& d = m_series[size_t(series - 1)];
    if (values.size() > size_t(MaxPoints))
        values.resize(size_t(MaxPoints));
    // More x values than points lengthen the series with holes in y. Fewer leave the count alone,
    // and the later points have no x of their own.
    if (d.count < values.size()) {
        materialise(d);
        d.count = values.size();
    }
    d.x = std::move(values);
    ++m_revision;
}

int ChartGroup::maxPoints() const
{
    size_t n = 0;
    for (const SeriesData& d : m_series)
        n = std::max(n, d.count);
    return int(n);
}

// Hands out bare pointers into the vectors for fast reading, so a reader must not be used after
// the group's data change. A missing series gets a default reader.
ChartGroup::SeriesReader ChartGroup::reader(int series) const
{
    SeriesReader r;
    if (!validSeries(series))
        return r;
    const SeriesData& d = m_series[size_t(series - 1)];
    r.yWindow = d.y.data();
    r.windowBegin = d.yFirst;
    r.windowEnd = d.yFirst + d.y.size();
    r.fill = d.fill;
    r.count = d.count;
    r.ownX = d.x.data();
    r.ownXCount = d.x.size();
    // Series 1 supplies x for points of other series without their own; for itself there is
    // nothing to fall back on.
    if (series != 1) {
        r.firstX = m_series[0].x.data();
        r.firstXCount = m_series[0].x.size();
    }
    return r;
}

double ChartGroup::x(int series, int point) const
{
    if (!validSeries(series) || point < 1 || size_t(point) > m_series[size_t(series - 1)].count)
        return HoleValue;
    return reader(series).x(size_t(point - 1));
}

double ChartGroup::y(int series, int point) const
{
    if (!validSeries(series) || point < 1)
        return HoleValue;
    const SeriesData& d = m_series[size_t(series - 1)];
    const size_t i = size_t(point - 1);
    if (i >= d.count)
        return HoleValue;
    return i >= d.yFirst && i < d.yFirst + d.y.size() ? d.y[i - d.yFirst] : d.fill;
}

bool ChartGroup::hasOwnX(int series, int point) const
{
    if (!validSeries(series) || point < 1)
        return false;
    const SeriesData& d = m_series[size_t(series - 1)];
    return size_t(point) <= d.x.size() && !std::isnan(d.x[size_t(point - 1)]);
}

void ChartGroup::setX(int series, int point, double value)
{
    // NaN is refused because in storage it means that the point has no x of its own.
    if (!validSeries(series) || point < 1 || point > MaxPoints || std::isnan(value)) {
        qWarning() << "chart: x of series" << series << "point" << point << "ignored";
        return;
    }
    if (numPoints(series) < point)
        setNumPoints(series, point);
    xSlot(m_series[size_t(series - 1)], size_t(point - 1)) = value;
    ++m_revision;
}

void ChartGroup::setY(int series, int point, double value)
{
    if (!validSeries(series) || point < 1 || point > MaxPoints) {
        qWarning() << "chart: y of series" << series << "point" << point << "ignored";
        return;
    }
    if (numPoints(series) < point)
        setNumPoints(series, point);
    SeriesData& d = m_series[size_t(series - 1)];
    const double v = std::isnan(value) ? HoleValue : value;
    const size_t i = size_t(point - 1);
    const bool inWindow = i >= d.yFirst && i < d.yFirst + d.y.size();
    // Writing a hole far past the end of a series filled with holes therefore raises only the
    // count and stores no value.
    if (inWindow || v != d.fill) // a point outside the window already has the fill value
        ySlot(d, i) = v;
    ++m_revision;
}

SeriesStyle ChartGroup::style(int series) const
{
    if (series >= 1 && size_t(series) <= m_styles.size())
        return m_styles[size_t(series - 1)];
    // Reading a style that was never stored gives the default without storing it.
    return SeriesStyle::defaultFor(series + m_styleStart);
}

SeriesStyle& ChartGroup::style(int series)
{
    // A number out of range gets the nearest valid style, so 0 changes series 1.
    const int s = std::clamp(series, 1, MaxSeries);
    for (int k = int(m_styles.size()) + 1; k <= s; ++k)
        m_styles.push_back(SeriesStyle::defaultFor(k + m_styleStart));
    // Counted when the reference is handed out, before the caller writes. A write through a
    // reference kept for later goes uncounted, and adding styles may invalidate it.
    ++m_revision;
    return m_styles[size_t(s - 1)];
}

QStringList& ChartGroup::seriesLabels()
{
    ++m_revision;
    return m_seriesLabels;
}

QStringList& ChartGroup::pointLabels()
{
    ++m_revision;
    return m_pointLabels;
}

// Compares what a reader would see, not how it is stored: a series kept as one fill value equals
// the same values written out.
bool ChartGroup::operator==(const ChartGroup& o) const
{
    if (m_chartType != o.m_chartType || m_drawingOrder != o.m_drawingOrder || numSeries() != o.numSeries()
        || m_seriesLabels != o.m_seriesLabels || m_pointLabels != o.m_pointLabels)
        return false;
    // Styles past the series count are compared too. One that only one side has stored is held
    // against the other side's default.
    const int styles = std::max(styleCount(), o.styleCount());
    for (int s = 1; s <= styles; ++s) {
        if (!(style(s) == o.style(s)))
            return false;
    }
    for (int s = 1; s <= numSeries(); ++s) {
        if (numPoints(s) != o.numPoints(s))
            return false;
        for (int p = 1; p <= numPoints(s); ++p) {
            // x alone is not enough: a point with its own x of 3 differs from one that takes 3
            // from series 1.
            if (hasOwnX(s, p) != o.hasOwnX(s, p) || x(s, p) != o.x(s, p) || y(s, p) != o.y(s, p))
                return false;
        }
    }
    return true;
}

} // namespace chart
