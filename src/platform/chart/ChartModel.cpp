// The 2-D chart model: access, ranges in effect and comparison.
#include "platform/chart/ChartModel.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace chart {

namespace {

void checkIndex(int n, int count, const char* what)
{
    if (n < 1 || n > count)
        throw std::out_of_range(std::string("chart: no ") + what + " " + std::to_string(n));
}

} // namespace

void ChartModel::Extent::add(double v)
{
    if (!any) {
        lo = hi = v;
        any = true;
    } else {
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
}

ChartGroup& ChartModel::group(int g)
{
    // No count here: a group counts its own changes, so reading points through it is no change.
    checkIndex(g, GroupCount, "chart group");
    return m_groups[size_t(g - 1)];
}

const ChartGroup& ChartModel::group(int g) const
{
    checkIndex(g, GroupCount, "chart group");
    return m_groups[size_t(g - 1)];
}

Axis& ChartModel::axis(int n)
{
    checkIndex(n, AxisCount, "axis");
    ++m_revision;
    return m_axes[size_t(n - 1)];
}

const Axis& ChartModel::axis(int n) const
{
    checkIndex(n, AxisCount, "axis");
    return m_axes[size_t(n - 1)];
}

AxisBound& ChartModel::rawBound(int n, Bound which)
{
    Axis& a = axis(n);
    switch (which) {
    case Bound::Max:
        return a.max;
    case Bound::Min:
        return a.min;
    case Bound::DataMax:
        return a.dataMax;
    case Bound::DataMin:
        break;
    }
    return a.dataMin;
}

namespace {

// Whether two neighbouring points of a series are drawn (neither a hole), where every x of the group is a
// point number: their gap, 1, is then the smallest there is. A series of one value throughout has them at
// its start, whatever count it states; a search through its stored window ends at a pair or after it.
std::optional<bool> neighboursDrawn(const ChartGroup& group, BatchQuestions& questions)
{
    for (int s = 1; s <= group.numSeries(); ++s)
        if (group.reader(s).numberedFrom() > 0)
            return false;
    for (int s = 1; s <= group.numSeries(); ++s) {
        const ChartGroup::SeriesReader r = group.reader(s);
        const size_t from = r.holesOutsideWindow() ? r.shownBegin() : 0;
        const size_t to = r.holesOutsideWindow() ? r.shownEnd() : r.count;
        for (size_t i = from; i + 1 < to; ++i) {
            if (!isHole(r.y(i)) && !isHole(r.y(i + 1)))
                return true;
            if (!questions.done())
                return std::nullopt;
        }
    }
    return false;
}

} // namespace

std::optional<double> barSlotWidth(const ChartGroup& group, BatchQuestions& questions)
{
    const std::optional<bool> neighbours = neighboursDrawn(group, questions);
    if (!neighbours)
        return std::nullopt;
    if (*neighbours)
        return 1.0;
    // Room for every point at once: grown as they came, the x values took up to three times their room.
    size_t points = 0;
    for (int s = 1; s <= group.numSeries(); ++s)
        points += size_t(group.numPoints(s));
    std::vector<double> xs;
    xs.reserve(points);
    for (int s = 1; s <= group.numSeries(); ++s) {
        const ChartGroup::SeriesReader r = group.reader(s);
        // Outside its stored window a series may hold nothing but holes.
        const size_t from = r.holesOutsideWindow() ? r.shownBegin() : 0;
        const size_t to = r.holesOutsideWindow() ? r.shownEnd() : r.count;
        for (size_t i = from; i < to; ++i) {
            const double x = r.x(i);
            if (!isHole(x) && !isHole(r.y(i)))
                xs.push_back(x);
            if (!questions.done())
                return std::nullopt;
        }
    }
    if (!sortAsking(xs, std::less<double>(), questions))
        return std::nullopt;
    double slot = 0;
    for (size_t i = 1; i < xs.size(); ++i) {
        const double gap = xs[i] - xs[i - 1];
        if (gap > 0 && (slot == 0 || gap < slot))
            slot = gap;
        if (!questions.done())
            return std::nullopt;
    }
    return slot > 0 ? slot : 1.0;
}

void ChartModel::dropStaleCaches() const
{
    const quint64 now = revision();
    if (now == m_extentRevision)
        return;
    for (auto& e : m_extentCache)
        e.reset();
    for (auto& slot : m_slotCache)
        slot.reset();
    m_extentRevision = now;
}

std::optional<double> ChartModel::barSlot(int g, BatchQuestions& questions) const
{
    checkIndex(g, GroupCount, "chart group");
    dropStaleCaches();
    std::optional<double>& cached = m_slotCache[size_t(g - 1)];
    if (!cached)
        cached = barSlotWidth(m_groups[size_t(g - 1)], questions);
    return cached;
}

const ChartModel::AxisExtents& ChartModel::extents(int n) const
{
    dropStaleCaches();
    std::optional<AxisExtents>& cached = m_extentCache[size_t(n - 1)];
    if (!cached) {
        const std::function<bool()> always;
        BatchQuestions none(always);
        cached = makeExtents(n, none);
    }
    return *cached;
}

bool ChartModel::takeExtents(int n, BatchQuestions& questions) const
{
    checkIndex(n, AxisCount, "axis");
    dropStaleCaches();
    std::optional<AxisExtents>& cached = m_extentCache[size_t(n - 1)];
    if (!cached)
        cached = makeExtents(n, questions);
    return cached.has_value();
}

std::optional<ChartModel::AxisExtents> ChartModel::makeExtents(int n, BatchQuestions& questions) const
{
    AxisExtents result;
    for (int g = 1; g <= GroupCount; ++g) {
        const ChartGroup& grp = m_groups[size_t(g - 1)];
        const int type = grp.chartType();
        if (type == ChartType::Pie)
            continue;
        if (n == 1 && type == ChartType::Radar)
            continue;
        if ((n == 2 && g != 1) || (n == 3 && g != 2))
            continue;
        Extent groupData;
        const auto addPoints = [&](const ChartGroup::SeriesReader& r, size_t from, size_t to) {
            for (size_t i = from; i < to; ++i) {
                const double x = r.x(i);
                const double y = r.y(i);
                if (!isHole(x) && !isHole(y))
                    groupData.add(n == 1 ? x : y);
                if (!questions.done())
                    return false;
            }
            return true;
        };
        for (int s = 1; s <= grp.numSeries(); ++s) {
            const ChartGroup::SeriesReader r = grp.reader(s);
            if (!addPoints(r, r.shownBegin(), r.shownEnd()))
                return std::nullopt;
            // Outside the stored window a series holds holes, or one value throughout: its points are taken
            // one by one only where an x was stored for them, beyond that as the run of point numbers they
            // stand on (a few bytes of file may state millions of them).
            if (r.holesOutsideWindow())
                continue;
            for (const auto& [from, to] :
                { std::pair { size_t(0), r.shownBegin() }, std::pair { r.shownEnd(), r.count } }) {
                const size_t numbered = std::clamp(r.numberedFrom(), from, to);
                if (!addPoints(r, from, numbered))
                    return std::nullopt;
                if (numbered == to)
                    continue;
                if (n == 1) {
                    groupData.add(double(numbered + 1));
                    groupData.add(double(to));
                } else {
                    groupData.add(r.fill);
                }
            }
        }
        if (!groupData.any)
            continue;
        result.data.add(groupData.lo);
        result.data.add(groupData.hi);
        result.drawn.add(groupData.lo);
        result.drawn.add(groupData.hi);
        // Bars and the bodies and ticks of high-low charts are drawn across their x value: the
        // automatic x range keeps half a slot beyond the outer ones, so that they are drawn whole.
        const bool acrossX = type == ChartType::Bar || type == ChartType::HiLo
            || type == ChartType::HiLoOpenClose || type == ChartType::Candle;
        if (n == 1 && acrossX) {
            const std::optional<double> slot = barSlot(g, questions);
            if (!slot)
                return std::nullopt;
            const double half = *slot / 2;
            result.drawn.add(groupData.lo - half);
            result.drawn.add(groupData.hi + half);
        } else if (type == ChartType::Bar) {
            // Bars stand on 0, and the automatic end beyond the longest bar leaves a twentieth of the
            // span free, so that the bar stays clear of the frame and its top can be read.
            const double lo = std::min(groupData.lo, 0.0);
            const double hi = std::max(groupData.hi, 0.0);
            const double room = (hi - lo) * BarHeadroom;
            result.drawn.add(hi > 0 ? hi + room : 0.0);
            result.drawn.add(lo < 0 ? lo - room : 0.0);
        }
    }
    return result;
}

double ChartModel::bound(int n, Bound which) const
{
    const Axis& a = axis(n);
    const AxisBound* raw = nullptr;
    switch (which) {
    case Bound::Max:
        raw = &a.max;
        break;
    case Bound::Min:
        raw = &a.min;
        break;
    case Bound::DataMax:
        raw = &a.dataMax;
        break;
    case Bound::DataMin:
        raw = &a.dataMin;
        break;
    }
    return raw->isDefault ? automaticBound(n, which) : raw->value;
}

double ChartModel::automaticBound(int n, Bound which) const
{
    const Axis& a = axis(n);
    const AxisExtents& e = extents(n);
    switch (which) {
    case Bound::DataMax:
        return e.data.hi;
    case Bound::DataMin:
        return e.data.lo;
    case Bound::Max:
        return a.dataMax.isDefault ? e.drawn.hi : a.dataMax.value;
    case Bound::Min:
        break;
    }
    return a.dataMin.isDefault ? e.drawn.lo : a.dataMin.value;
}

bool ChartModel::hasData(int n) const
{
    checkIndex(n, AxisCount, "axis");
    return extents(n).data.any;
}

bool ChartModel::isDefault(int n, Bound which) const
{
    const Axis& a = axis(n);
    switch (which) {
    case Bound::Max:
        return a.max.isDefault;
    case Bound::Min:
        return a.min.isDefault;
    case Bound::DataMax:
        return a.dataMax.isDefault;
    case Bound::DataMin:
        break;
    }
    return a.dataMin.isDefault;
}

void ChartModel::setBound(int n, Bound which, double value)
{
    AxisBound& b = rawBound(n, which);
    b.value = value;
    b.isDefault = false;
}

void ChartModel::setDefault(int n, Bound which, bool isDefault)
{
    const double inEffect = bound(n, which);
    AxisBound& b = rawBound(n, which);
    if (!isDefault && b.isDefault)
        b.value = inEffect;
    b.isDefault = isDefault;
}

void ChartModel::addLabel(const ChartLabel& label)
{
    ++m_revision;
    m_labels.append(label);
}

ChartLabel ChartModel::label(int k) const
{
    checkIndex(k, labelCount(), "chart label");
    return m_labels[size_t(k - 1)];
}

void ChartModel::setLabel(int k, const ChartLabel& label)
{
    checkIndex(k, labelCount(), "chart label");
    ++m_revision;
    m_labels.set(size_t(k - 1), label);
}

void ChartModel::removeLabel(int k)
{
    checkIndex(k, labelCount(), "chart label");
    ++m_revision;
    m_labels.erase(size_t(k - 1));
}

void ChartModel::clearLabels()
{
    ++m_revision;
    m_labels.clear();
}

Marker& ChartModel::marker(const QString& key)
{
    ++m_revision;
    for (Marker& m : m_markers) {
        if (m.key == key)
            return m;
    }
    m_markers.push_back(Marker { key });
    return m_markers.back();
}

const Marker* ChartModel::findMarker(const QString& key) const
{
    for (const Marker& m : m_markers) {
        if (m.key == key)
            return &m;
    }
    return nullptr;
}

quint64 ChartModel::revision() const
{
    quint64 r = m_revision;
    for (const ChartGroup& g : m_groups)
        r += g.revision();
    return r;
}

bool ChartModel::operator==(const ChartModel& o) const
{
    return m_groups == o.m_groups && m_axes == o.m_axes && m_header == o.m_header && m_footer == o.m_footer
        && m_legend == o.m_legend && m_frame == o.m_frame && m_chartArea == o.m_chartArea
        && m_labels == o.m_labels && m_markers == o.m_markers;
}

} // namespace chart
