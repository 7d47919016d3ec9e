// One chart group: series data, styles and labels.
#include "platform/chart/ChartGroup.h"

#include <QDebug>
#include <cmath>
#include <limits>

namespace chart {

namespace {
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
    if (m_styles.size() < m_series.size()) {
        for (int s = int(m_styles.size()) + 1; s <= count; ++s)
            m_styles.push_back(SeriesStyle::defaultFor(s + m_styleStart));
    }
    ++m_revision;
}

int ChartGroup::numPoints(int series) const
{
    return validSeries(series) ? int(m_series[size_t(series - 1)].y.size()) : 0;
}

void ChartGroup::setNumPoints(int series, int count)
{
    if (!validSeries(series)) {
        qWarning() << "chart: point count of missing series" << series << "ignored";
        return;
    }
    SeriesData& d = m_series[size_t(series - 1)];
    count = std::clamp(count, 0, MaxPoints);
    // Most series take their x from series 1: own x values are kept only once one is written.
    if (!d.x.empty())
        d.x.resize(size_t(count), NoOwnX);
    d.y.resize(size_t(count), HoleValue);
    ++m_revision;
}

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
    if (d.x.size() > d.y.size())
        d.x.resize(d.y.size());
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
    if (d.y.size() < values.size())
        d.y.resize(values.size(), HoleValue);
    values.resize(d.y.size(), NoOwnX);
    d.x = std::move(values);
    ++m_revision;
}

int ChartGroup::maxPoints() const
{
    size_t n = 0;
    for (const SeriesData& d : m_series)
        n = std::max(n, d.y.size());
    return int(n);
}

double ChartGroup::x(int series, int point) const
{
    if (!validSeries(series) || point < 1)
        return HoleValue;
    const SeriesData& d = m_series[size_t(series - 1)];
    if (size_t(point) <= d.x.size() && !std::isnan(d.x[size_t(point - 1)]))
        return d.x[size_t(point - 1)];
    if (series == 1)
        return HoleValue;
    const SeriesData& first = m_series[0];
    if (size_t(point) <= first.x.size() && !std::isnan(first.x[size_t(point - 1)]))
        return first.x[size_t(point - 1)];
    return HoleValue;
}

double ChartGroup::y(int series, int point) const
{
    if (!validSeries(series) || point < 1)
        return HoleValue;
    const SeriesData& d = m_series[size_t(series - 1)];
    return size_t(point) <= d.y.size() ? d.y[size_t(point - 1)] : HoleValue;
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
    if (!validSeries(series) || point < 1 || point > MaxPoints || std::isnan(value)) {
        qWarning() << "chart: x of series" << series << "point" << point << "ignored";
        return;
    }
    if (numPoints(series) < point)
        setNumPoints(series, point);
    SeriesData& d = m_series[size_t(series - 1)];
    if (d.x.size() < d.y.size())
        d.x.resize(d.y.size(), NoOwnX);
    d.x[size_t(point - 1)] = value;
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
    m_series[size_t(series - 1)].y[size_t(point - 1)] = std::isnan(value) ? HoleValue : value;
    ++m_revision;
}

SeriesStyle ChartGroup::style(int series) const
{
    if (series >= 1 && size_t(series) <= m_styles.size())
        return m_styles[size_t(series - 1)];
    return SeriesStyle::defaultFor(series + m_styleStart);
}

SeriesStyle& ChartGroup::style(int series)
{
    const int s = std::clamp(series, 1, MaxSeries);
    for (int k = int(m_styles.size()) + 1; k <= s; ++k)
        m_styles.push_back(SeriesStyle::defaultFor(k + m_styleStart));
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

bool ChartGroup::operator==(const ChartGroup& o) const
{
    if (m_chartType != o.m_chartType || m_drawingOrder != o.m_drawingOrder || numSeries() != o.numSeries()
        || m_seriesLabels != o.m_seriesLabels || m_pointLabels != o.m_pointLabels)
        return false;
    const int styles = std::max(styleCount(), o.styleCount());
    for (int s = 1; s <= styles; ++s) {
        if (!(style(s) == o.style(s)))
            return false;
    }
    for (int s = 1; s <= numSeries(); ++s) {
        if (numPoints(s) != o.numPoints(s))
            return false;
        for (int p = 1; p <= numPoints(s); ++p) {
            if (hasOwnX(s, p) != o.hasOwnX(s, p) || x(s, p) != o.x(s, p) || y(s, p) != o.y(s, p))
                return false;
        }
    }
    return true;
}

} // namespace chart
