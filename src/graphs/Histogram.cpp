// Histogram classes: number of classes from the count, a width rounded to the data's decimals, limits
// centred on the range.
#include "graphs/Histogram.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"

#include <cmath>
#include <algorithm>

namespace graphs {

namespace {

double histRound(double x, int d)
{
    return basic::roundHalfEven(x, d);
}

// Decimals of the width: from the text of the smallest value with its sign place against its whole part.
int histDecimals(double m)
{
    const int a = static_cast<int>(signedNumberText(m).size());
    const double whole = std::trunc(m);
    const int b = static_cast<int>(basic::numberText(whole == 0 ? 0.0 : whole).size());
    return a - b >= 2 ? a - b - 1 : 1;
}

}  // namespace

HistogramOutcome computeHistogram(const std::vector<double>& values)
{
    HistogramOutcome out;
    const int n = static_cast<int>(values.size());
    if (n == 0) {
        out.refusal = GraphRefusal{HistogramTexts::NotEnough};
        return out;
    }
    double m = values[0], M = values[0];
    int same = 0;
    for (double x : values) {
        if (x > M)
            M = x;
        else if (x < m)
            m = x;
        if (x == values[0])
            ++same;
    }
    if (same == n) {
        out.refusal = GraphRefusal{HistogramTexts::AllSame};
        return out;
    }
    if (n < 3) {
        out.refusal = GraphRefusal{HistogramTexts::NotEnough};
        return out;
    }

    const double R = M - m;
    int p = histDecimals(m);
    const double k = basic::roundHalfEven(std::cbrt(16.0 * n) + 0.5, 0);
    double h = 0;
    for (int round = 0; round < 100; ++round) {
        const double w = histRound(histRound(R, p) / (k - 1), p);
        if (w != 0) {
            h = w;
            if (m - h / 2 + k * h < M) {
                ++p;
                h = histRound(histRound(R, p - 1) / (k - 1), p);
            }
            break;
        }
        ++p;
    }
    if (h <= 0) {
        // The range is below what 100 more decimals can show: no classes can be formed.
        out.refusal = GraphRefusal{HistogramTexts::AllSame};
        return out;
    }
    const double L0 = m - histRound((k * h - R) / 2, p);
    const int kc = static_cast<int>(k);
    HistogramResult& r = out.result;
    r.n = n;
    r.decimals = p;
    r.width = h;
    r.limits.resize(kc + 1);
    for (int i = 0; i <= kc; ++i)
        r.limits[i] = L0 + i * h;
    // Values near the ends of the number range: a range, limit, class centre or axis end past the
    // largest double leaves classes that cannot be shown.
    bool finite = std::isfinite(R) && std::isfinite(h) && std::isfinite(r.limits.front() - h / 2)
        && std::isfinite(r.limits.back() + h / 2);
    for (int i = 1; i <= kc && finite; ++i)
        finite = std::isfinite((r.limits[i - 1] + r.limits[i]) / 2);
    if (!finite) {
        out = HistogramOutcome{};
        out.refusal = GraphRefusal{HistogramTexts::NotEnough};
        return out;
    }
    r.freq.assign(kc, 0);
    const double first = r.limits.front(), last = r.limits.back();
    for (double x : values) {
        if (x < first)
            continue;
        // The classes are equally wide: start from the computed index and settle on the limits.
        int j = static_cast<int>(std::floor((x - first) / h));
        j = std::clamp(j, 0, kc - 1);
        while (j > 0 && x < r.limits[j])
            --j;
        while (j < kc - 1 && x >= r.limits[j + 1])
            ++j;
        if (x < r.limits[j + 1] || x == last || (j == kc - 1 && x <= M)) {
            // The largest value always belongs to the last class, also when the sum of the widths
            // falls a hair short of it.
            if (x >= r.limits[j])
                ++r.freq[j];
        }
    }
    (void)last;
    return out;
}

void fillHistogramGrid(const HistogramResult& r, grid::SheetModel& g)
{
    const int k = r.classes();
    g.setMaxCols(7);
    g.setMaxRows(k);
    g.setTypeHAlign(grid::Block{1, 1, 7, std::max(1, k)}, grid::HAlign::Right);
    setHeaderRow(g, {QStringLiteral("No."), QStringLiteral("Lower class limit"), QStringLiteral("Upper class limit"),
                     QStringLiteral("Center"), QStringLiteral("Frequency"), QStringLiteral("Relative frequency"),
                     QStringLiteral("Cumulative frequency"), QStringLiteral("Cumulative relative frequency")});
    int cum = 0;
    for (int i = 1; i <= k; ++i) {
        const double lo = r.limits[i - 1], hi = r.limits[i];
        cum += r.freq[i - 1];
        g.setText(1, i, signedNumberText(basic::roundHalfEven(lo, 6)));
        g.setText(2, i, signedNumberText(basic::roundHalfEven(hi, 6)));
        g.setText(3, i, signedNumberText(basic::roundHalfEven((lo + hi) / 2, 6)));
        g.setText(4, i, signedNumberText(r.freq[i - 1]));
        g.setText(5, i, signedNumberText(basic::roundHalfEven(static_cast<double>(r.freq[i - 1]) / r.n, 6)));
        g.setText(6, i, signedNumberText(cum));
        g.setText(7, i, signedNumberText(basic::roundHalfEven(static_cast<double>(cum) / r.n, 6)));
    }
    const double widths[] = {19, 19, 12, 14, 21, 19, 24};
    for (int c = 1; c <= 7; ++c)
        g.setColWidth(c, widths[c - 1]);
    g.setRowHeight(0, 12);
    fitColumnWidths(g, 7);
}

void fillHistogramChart(const HistogramResult& r, const grid::SheetModel& g, chart::ChartModel& m,
                        const QString& caption)
{
    const int k = r.classes();
    chart::ChartGroup& grp = m.group(1);
    grp.setChartType(chart::ChartType::Bar);
    grp.setNumSeries(1);
    grp.setNumPoints(1, k);
    chart::Axis& x = m.axis(1);
    x.font.size = 9;
    x.font.bold = false;
    x.isShowing = true;
    // Nothing is drawn against the second y axis.
    m.axis(3).isShowing = false;
    m.chartArea().borderType = 0;
    m.chartArea().plotAreaBoxed = true;
    grp.style(1).fill.color = chart::rgb(0, 255, 255);
    double top = 0;
    for (int i = 1; i <= k; ++i) {
        const double lo = r.limits[i - 1], hi = r.limits[i];
        grp.setX(1, i, (lo + hi) / 2);
        const double f = basic::leadingNumber(g.text(4, i));
        grp.setY(1, i, f);
        top = std::max(top, f);
    }
    m.setBound(2, chart::ChartModel::Bound::Max, 1.25 * top);
    x.annotationMethod = chart::Annotation::ValueLabels;
    m.chartArea().barClusterWidth = 100;
    m.header().text = caption;
    m.header().font.size = 12;
    const double h = r.width;
    m.setBound(1, chart::ChartModel::Bound::Max, r.limits.back() + h / 2);
    m.setBound(1, chart::ChartModel::Bound::Min, r.limits.front() - h / 2);
    chart::Axis& xa = m.axis(1);
    xa.clearValueLabels();
    for (int i = 1; i <= k; ++i) {
        const double c = (r.limits[i - 1] + r.limits[i]) / 2;
        xa.addValueLabel(c, basic::numberText(c));
    }
}

}  // namespace graphs
