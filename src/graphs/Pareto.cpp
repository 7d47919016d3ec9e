// Pareto table: every item row needs its quantity and every quantity its item; the order of equal
// quantities is the one the exchange sort leaves from the reversed block order.
#include "graphs/Pareto.h"

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include <algorithm>
#include <cmath>

namespace graphs {

namespace {

// A number as the grid shows it and reads it back. Values read from cell texts already have at most
// 15 significant digits and pass unchanged; only computed sums may lose digits.
double paretoCellValue(double v)
{
    return basic::numericValue(basic::numberText(v));
}

// The grid text of a quantity: whole numbers (the usual counts) written directly.
QString paretoNumberText(double v)
{
    if (v == std::trunc(v) && std::abs(v) < 1e15 && v != 0)
        return QString::number(static_cast<qint64>(v));
    return basic::numberText(v);
}

// The grid text of a number rounded to 4 decimals: fixed notation without trailing zeros is the
// program's number text as long as the value keeps at most 15 significant digits.
QString paretoFourDecimals(double v)
{
    if (v == 0 || !(std::abs(v) < 1e10))
        return basic::numberText(v);
    QString t = QString::number(v, 'f', 4);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.'))
        t.chop(1);
    return t;
}

}  // namespace

void exchangeSortDescending(std::vector<ParetoRow>& rows)
{
    // The exchanges run on the quantities and row numbers alone; the rows move once at the end.
    const size_t m = rows.size();
    std::vector<double> q(m);
    std::vector<size_t> at(m);
    for (size_t i = 0; i < m; ++i) {
        q[i] = rows[i].quantity;
        at[i] = i;
    }
    for (size_t i = 0; i + 1 < m; ++i) {
        double qi = q[i];
        for (size_t j = i + 1; j < m; ++j) {
            if (qi < q[j]) {
                std::swap(q[i], q[j]);
                std::swap(at[i], at[j]);
                qi = q[i];
            }
        }
    }
    std::vector<ParetoRow> sorted;
    sorted.reserve(m);
    for (size_t i = 0; i < m; ++i)
        sorted.push_back(std::move(rows[at[i]]));
    rows = std::move(sorted);
}

ParetoOutcome computePareto(const std::vector<QString>& items, const std::vector<QString>& quantities)
{
    ParetoOutcome out;
    const size_t n = std::min(items.size(), quantities.size());
    std::vector<ParetoRow> named;
    double other = 0;
    for (size_t i = 0; i < n; ++i) {
        const QString& item = items[i];
        double q = 0;
        const bool valid = dataValue(quantities[i], &q);
        // A row with an item and no quantity, or a quantity and no item, cannot be placed: counting the
        // two kinds alone would pair a quantity with another row's item.
        if (item.isEmpty() != !valid) {
            out.refusal = GraphRefusal{ParetoTexts::Mismatch, QStringLiteral("Confirmation Data"), ParetoTexts::Cancel};
            return out;
        }
        if (item.isEmpty())
            continue;
        if (item.trimmed() == QLatin1String("Other"))
            other += q;
        else
            named.push_back({item.trimmed(), q});
    }
    std::reverse(named.begin(), named.end());
    double total = 0;
    for (const ParetoRow& r : named)
        total += r.quantity;
    exchangeSortDescending(named);
    // An "Other" sum of 0 or below has no row, so it takes no share of the total either.
    if (other > 0) {
        named.push_back({QStringLiteral("Other"), paretoCellValue(other)});
        total += other;
    }
    // A total or running sum past the largest double (quantities near the ends of the number range) gives
    // no percentages.
    double running = 0;
    bool finite = std::isfinite(total);
    for (const ParetoRow& r : named)
        finite = finite && std::isfinite(running += r.quantity);
    if (!(total > 0) || !finite) {
        out.refusal = GraphRefusal{ParetoTexts::Mismatch, QStringLiteral("Confirmation Data"), ParetoTexts::Cancel};
        return out;
    }
    out.result.rows = std::move(named);
    out.result.total = total;
    return out;
}

void fillParetoGrid(const ParetoResult& r, grid::SheetModel& g)
{
    const int n = static_cast<int>(r.rows.size());
    g.setMaxCols(5);
    g.setMaxRows(n);
    g.setTypeHAlign(grid::Block{1, -1, 5, -1}, grid::HAlign::Right);
    setHeaderRow(g, {QStringLiteral("No."), QStringLiteral("Item"), QStringLiteral("Quantity"),
                     QStringLiteral("Percent(%)"), QStringLiteral("Cumulative quantity"),
                     QStringLiteral("Cumulative percent(%)")});
    const double widths[] = {10, 25, 18, 13, 18};
    for (int c = 1; c <= 5; ++c)
        g.setColWidth(c, widths[c - 1]);
    double cum = 0;
    for (int i = 1; i <= n; ++i) {
        const ParetoRow& row = r.rows[i - 1];
        g.setText(1, i, row.item);
        g.setText(2, i, paretoNumberText(row.quantity));
        cum += row.quantity;
        if (cum != std::trunc(cum))
            cum = paretoCellValue(cum);
        g.setText(3, i, paretoFourDecimals(basic::roundHalfEven(row.quantity / r.total * 100, 4)));
        g.setText(4, i, paretoNumberText(cum));
        g.setText(5, i, paretoFourDecimals(basic::roundHalfEven(cum / r.total * 100, 4)));
    }
    fitColumnWidths(g, 5);
}

void fillParetoChart(const ParetoResult& r, const grid::SheetModel& g, chart::ChartModel& m, const QString& caption)
{
    const int n = static_cast<int>(r.rows.size());
    chart::ChartGroup& bars = m.group(1);
    chart::ChartGroup& line = m.group(2);
    bars.setChartType(chart::ChartType::Bar);
    line.setChartType(chart::ChartType::Plot);
    bars.setNumSeries(1);
    line.setNumSeries(1);
    bars.style(1).fill.color = chart::rgb(128, 128, 255);
    line.style(1).line.color = chart::rgb(0, 0, 255);
    line.style(1).symbol.color = chart::rgb(255, 0, 0);
    bars.setNumPoints(1, n);
    line.setNumPoints(1, n + 1);
    m.axis(1).font.size = 9;
    m.axis(1).font.bold = false;
    m.axis(1).isShowing = true;
    m.axis(2).isShowing = true;
    m.chartArea().borderType = 0;
    m.chartArea().plotAreaBoxed = true;
    for (int i = 1; i <= n; ++i) {
        bars.setX(1, i, i);
        bars.setY(1, i, basic::leadingNumber(g.text(2, i)));
        line.setX(1, i + 1, i + 0.5);
        line.setY(1, i + 1, basic::leadingNumber(g.text(5, i)));
    }
    line.setX(1, 1, 0.5);
    line.setY(1, 1, 0);
    m.axis(1).annotationMethod = chart::Annotation::ValueLabels;
    m.setBound(2, chart::ChartModel::Bound::Max, r.total);
    m.setBound(3, chart::ChartModel::Bound::Max, 100);
    m.chartArea().barClusterWidth = 100;
    m.header().text = caption;
    m.header().font.size = 12;
    chart::Axis& x = m.axis(1);
    x.clearValueLabels();
    m.axis(2).title = QStringLiteral("Quantity");
    m.axis(3).title = QStringLiteral("Cumulative percent(%)");
    m.axis(3).isShowing = true;
    for (int i = 1; i <= n; ++i)
        x.addValueLabel(i, g.text(1, i));
}

}  // namespace graphs
