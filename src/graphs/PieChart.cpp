// Pie chart table and slices.
#include "graphs/PieChart.h"

#include "graphs/Pareto.h"
#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include <algorithm>
#include <cmath>

namespace graphs {

PieOutcome computePie(const std::vector<QString>& items, const std::vector<QString>& quantities)
{
    PieOutcome out;
    const size_t n = std::min(items.size(), quantities.size());
    int itemRows = 0, numeric = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!items[i].isEmpty())
            ++itemRows;
        if (dataValue(quantities[i]))
            ++numeric;
    }
    const GraphRefusal improper{PieTexts::Improper, QStringLiteral("Confirmation Data"), PieTexts::Cancel};
    if (itemRows != numeric) {
        out.refusal = improper;
        return out;
    }
    std::vector<ParetoRow> named;
    double other = 0, total = 0;
    for (size_t i = 0; i < n; ++i) {
        if (items[i].isEmpty())
            continue;
        const double q = basic::leadingNumber(quantities[i].trimmed().remove(u' '));
        if (items[i].trimmed() == QLatin1String("Other")) {
            other += q;
        } else {
            const double shown = basic::numericValue(basic::numberText(q));
            named.push_back({items[i].trimmed(), shown});
            total += shown;
        }
    }
    total += other;
    // Percentages of a total of 0 have no meaning, nor of a total past the largest double (every share
    // would read 0 %).
    if (total == 0 || !std::isfinite(total)) {
        out.refusal = improper;
        return out;
    }
    std::reverse(named.begin(), named.end());
    exchangeSortDescending(named);
    for (const ParetoRow& r : named)
        out.result.rows.push_back({r.item, r.quantity});
    if (other > 0)
        out.result.rows.push_back({QStringLiteral("Other"), basic::numericValue(basic::numberText(other))});
    out.result.total = total;
    return out;
}

std::vector<double> pieLabelOffsets(const std::vector<double>& percents)
{
    std::vector<double> offsets;
    double next = 5;
    bool firstSmall = true;
    for (double p : percents) {
        if (p <= 5) {
            if (!firstSmall)
                next += 15;
            firstSmall = false;
            offsets.push_back(next);
        } else {
            offsets.push_back(5);
        }
    }
    return offsets;
}

void fillPieGrid(const PieResult& r, grid::SheetModel& g)
{
    const int rows = static_cast<int>(r.rows.size());
    g.setMaxCols(3);
    g.setMaxRows(rows);
    g.setTypeHAlign(grid::Block{1, -1, 3, -1}, grid::HAlign::Right);
    setHeaderRow(g, {QStringLiteral("No."), QStringLiteral("Item"), QStringLiteral("Quantity"),
                     QStringLiteral("Percent(%)")});
    g.setColWidth(1, 10);
    g.setColWidth(2, 10);
    g.setColWidth(3, 15);
    for (int i = 1; i <= rows; ++i) {
        g.setText(1, i, r.rows[i - 1].item);
        g.setNumber(2, i, r.rows[i - 1].quantity);
        g.setNumber(3, i, basic::roundHalfEven(r.rows[i - 1].quantity / r.total * 100, 4));
    }
    fitColumnWidths(g, 3);
}

void fillPieChart(const grid::SheetModel& g, chart::ChartModel& m, const QString& caption)
{
    const int rows = g.maxRows();
    chart::ChartGroup& grp = m.group(1);
    grp.setChartType(chart::ChartType::Pie);
    grp.setNumSeries(rows);
    for (int s = 1; s <= rows; ++s)
        grp.setNumPoints(s, 1);
    if (rows > 0)
        grp.setX(1, 1, 1.0);
    m.header().text = caption;
    m.header().font.size = 12;
    m.legend().font.name = QStringLiteral("Arial");
    m.legend().font.size = 10;
    m.legend().text = QStringLiteral("Item");
    std::vector<double> percents;
    for (int i = 1; i <= rows; ++i)
        percents.push_back(basic::leadingNumber(g.text(3, i)));
    const std::vector<double> offsets = pieLabelOffsets(percents);
    grp.seriesLabels().clear();
    m.clearLabels();
    for (int i = 1; i <= rows; ++i) {
        grp.setY(i, 1, basic::leadingNumber(g.text(2, i)));
        grp.seriesLabels() << g.text(1, i);
        chart::ChartLabel& label = m.addLabel();
        label.name = QStringLiteral("Label%1").arg(i);
        label.text = g.text(1, i) + QStringLiteral(" (") + g.text(3, i) + QStringLiteral("%)");
        label.group = 1;
        label.series = i;
        label.point = 1;
        label.hasBackground = true;
        label.backgroundColor = chart::rgb(255, 235, 205);
        label.offset = offsets[i - 1];
    }
}

}  // namespace graphs
