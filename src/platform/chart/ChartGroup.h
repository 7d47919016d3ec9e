// One chart group: its chart type, series data with their styles, series labels and point labels.
#pragma once

#include "platform/chart/ChartTypes.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

namespace chart {

// The x a point is drawn at, weighed at and hit at, point i counted from 0: own, the series' own x there
// (NaN: none), else series 1's own x there (first, firstCount of them; NaN: none), else its number.
inline double pointX(double own, const double* first, size_t firstCount, size_t i)
{
    if (!std::isnan(own))
        return own;
    if (i < firstCount && !std::isnan(first[i]))
        return first[i];
    return double(i + 1);
}

// Series and points are counted from 1. A point never given a y value is a hole. The x value of a
// point is the one written for that series, where none was written the x value of series 1 at the
// same point, and where neither was written its point number (pointX): builders that write x only
// through series 1 share it with every series, a series that got its own x values keeps them, and a
// series of y values alone stands on its point numbers, as the point labels of the x axis do.
//
// Reads out of range give the hole value; writes to a series beyond numSeries are ignored; writing a
// point beyond a series' point count extends the series with holes (up to MaxPoints).
class ChartGroup {
public:
    // What one group holds at most; counts beyond are cut (and a file stating them is refused).
    static constexpr int MaxSeries = 10000;
    static constexpr int MaxPoints = 10000000;

    // styleStart shifts the default looks of new series along the cycle, so that the series of a second
    // group do not take the looks of the first group's series.
    explicit ChartGroup(int styleStart = 0)
        : m_styleStart(styleStart)
    {
    }
    int chartType() const { return m_chartType; }
    void setChartType(int type);
    // Groups are drawn in increasing drawing order (the group number breaks ties).
    int drawingOrder() const { return m_drawingOrder; }
    void setDrawingOrder(int order);

    int numSeries() const { return int(m_series.size()); }
    void setNumSeries(int count); // new series are empty; series beyond count are dropped
    int numPoints(int series) const;
    void setNumPoints(int series, int count);
    int maxPoints() const; // the largest point count of any series

    double x(int series, int point) const;
    double y(int series, int point) const;
    void setX(int series, int point, double value);
    void setY(int series, int point, double value);
    // A whole series at once, as setY/setX point by point would leave it: assignY makes the series
    // exactly values.size() points long (NaN is a hole; its own x values beyond that are dropped);
    // assignX gives points 1..values.size() their own x (NaN: none) and extends the series with holes
    // where it is shorter. Cheaper than point writes for long series.
    void assignY(int series, std::vector<double> values);
    void assignX(int series, std::vector<double> values);
    bool hasOwnX(int series, int point) const;

    // Style s exists for every s >= 1: reading an unwritten one gives the default look of series s.
    SeriesStyle style(int series) const;
    SeriesStyle& style(int series);
    int styleCount() const { return int(m_styles.size()); }

    QStringList& seriesLabels();
    const QStringList& seriesLabels() const { return m_seriesLabels; }
    QStringList& pointLabels();
    const QStringList& pointLabels() const { return m_pointLabels; }

    // Grows with every change made through this group; the model adds it into its revision.
    quint64 revision() const { return m_revision; }

    bool operator==(const ChartGroup& other) const;

    // A series of count points all of one value (HoleValue: all holes), kept as that one value until a
    // point is written: a limit line or an empty series costs no memory per point.
    void fillY(int series, int count, double value);

    // Direct reading of one series for drawing and ranges: no checks per point. Points outside
    // [windowBegin, windowEnd) (0-based) all have the y value fill; inside, y(i) reads them.
    struct SeriesReader {
        const double* yWindow = nullptr;
        size_t windowBegin = 0;
        size_t windowEnd = 0;
        double fill = HoleValue;
        size_t count = 0;
        const double* ownX = nullptr;
        size_t ownXCount = 0;
        const double* firstX = nullptr; // series 1's own x, which series without their own take
        size_t firstXCount = 0;

        double y(size_t i) const
        {
            return i >= windowBegin && i < windowEnd ? yWindow[i - windowBegin] : fill;
        }
        double x(size_t i) const
        {
            return pointX(
                i < ownXCount ? ownX[i] : std::numeric_limits<double>::quiet_NaN(), firstX, firstXCount, i);
        }
        // No point outside the window is drawn.
        bool holesOutsideWindow() const { return isHole(fill); }
        // The window within the series' points; every point before or after it holds fill.
        size_t shownBegin() const { return std::min(windowBegin, count); }
        size_t shownEnd() const { return std::max(shownBegin(), std::min(windowEnd, count)); }
        // From this point on every x is the point's number (i + 1): no x of its own nor of series 1.
        size_t numberedFrom() const { return std::max(ownXCount, firstXCount); }
    };
    SeriesReader reader(int series) const; // an empty reader for a missing series

private:
    // y is stored for a window of points only; every point outside it has the value fill (a hole for
    // a series never written). Own x values are stored for points 1..x.size(); points beyond have none.
    // Point writes in increasing order therefore touch each page of memory once, and a series left
    // empty takes none.
    struct SeriesData {
        std::vector<double> x; // NaN: no x written for this series at this point
        std::vector<double> y; // points yFirst+1 .. yFirst+y.size()
        size_t yFirst = 0;
        double fill = HoleValue;
        size_t count = 0;
    };
    double& ySlot(SeriesData& d, size_t index);
    double& xSlot(SeriesData& d, size_t index);
    static void materialise(SeriesData& d);
    bool validSeries(int series) const { return series >= 1 && series <= numSeries(); }

    int m_chartType = ChartType::Plot;
    int m_drawingOrder = 0;
    std::vector<SeriesData> m_series;
    std::vector<SeriesStyle> m_styles;
    int m_styleStart = 0;
    QStringList m_seriesLabels;
    QStringList m_pointLabels;
    quint64 m_revision = 0;
};

} // namespace chart
