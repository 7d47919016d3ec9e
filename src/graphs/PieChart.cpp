// Pie chart table and slices.
#include "graphs/PieChart.h"

#include "graphs/Pareto.h"
#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include <algorithm>
#include <cmath>

namespace graphs {

// Ranks items by quantity for a pie and turns them into a table and slices. computePie checks and
// sorts the rows into a result, or sets a refusal and leaves the result empty. fillPieGrid writes
// that result to the sheet, and fillPieChart reads texts and numbers back from the sheet, not from
// the result, so the sheet has to be filled first. pieChartedRows and pieLabelOffsets decide for
// the chart which table rows become slices and how far out their labels stand.
PieOutcome computePie(const std::vector<QString>& items, const std::vector<QuantityCell>& quantities,
                      std::span<const int> rows)
{
    PieOutcome out;
    const size_t n = std::min(items.size(), quantities.size());
    // The two counts are compared as totals, not row by row: an item without a number and a number
    // without an item balance each other and pass this check.
    int itemRows = 0, numeric = 0;
    for (size_t i = 0; i < n; ++i) {
        if (!items[i].isEmpty())
            ++itemRows;
        if (quantities[i].numeric)
            ++numeric;
    }
    const GraphRefusal improper{PieTexts::Improper, QStringLiteral("Confirmation Data"), PieTexts::Cancel};
    if (itemRows != numeric) {
        out.refusal = improper;
        return out;
    }
    std::vector<ParetoRow> named;
    named.reserve(n);
    double other = 0, total = 0;
    for (size_t i = 0; i < n; ++i) {
        basic::workDone();
        // A row without an item is left out along with its quantity, even a negative one.
        if (items[i].isEmpty())
            continue;
        // A quantity that is no number counts by the number its text starts with, blanks left out.
        const QuantityCell& cell = quantities[i];
        const double q = cell.numeric ? cell.value : basic::leadingNumber(cell.text.trimmed().remove(u' '));
        if (q < 0) {
            // Without a worksheet number for this row, its position in the block counted from 1 is
            // named instead.
            const int row = i < rows.size() ? rows[i] : static_cast<int>(i) + 1;
            out.refusal = negativeQuantityRefusal(PieTexts::Improper, PieTexts::Cancel, row, q);
            return out;
        }
        QString name = items[i].trimmed();
        // The match is exact after trimming: " Other " joins the pool, "other" stays a named item.
        if (name == QLatin1String("Other")) {
            other += q;
        } else {
            const double shown = cellValue(q);
            named.push_back({std::move(name), shown});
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
    // The input order decides how ties come out, because the sort does not exchange equal
    // quantities directly. Two items A and B of 5 each are reversed to B, A and stay so: the later
    // row ranks first.
    std::reverse(named.begin(), named.end());
    exchangeSortDescending(named);
    out.result.rows.reserve(named.size() + 1);
    for (ParetoRow& r : named)
        out.result.rows.push_back({std::move(r.item), r.quantity});
    // The pool goes in after the sort, so it is last even when it is the largest. A pool of 0 gets
    // no row.
    if (other > 0)
        out.result.rows.push_back({QStringLiteral("Other"), cellValue(other)});
    out.result.total = total;
    return out;
}

PieOutcome computePie(const std::vector<QString>& items, const std::vector<QString>& quantities,
                      std::span<const int> rows)
{
    return computePie(items, quantityCells(quantities), rows);
}

// Returns one offset for each percent, in the same order. Small slices are counted over the whole
// list, not only when adjacent: 60, 4, 30, 3, 3 gives 5, 5, 5, 20, 35.
std::vector<double> pieLabelOffsets(const std::vector<double>& percents)
{
    // The offset is counted in 16 bits; from the 2,186th small slice on it stays at the largest such
    // count (labels that far out lie off the chart anyway).
    constexpr int LargestOffset = 32767;
    std::vector<double> offsets;
    offsets.reserve(percents.size());
    int next = 5;
    bool firstSmall = true;
    for (double p : percents) {
        if (p <= 5) {
            if (!firstSmall)
                next = std::min(next + 15, LargestOffset);
            firstSmall = false;
            offsets.push_back(next);
        } else {
            offsets.push_back(5);
        }
    }
    return offsets;
}

// Relies on the table being sorted with the largest first, so cutting the tail drops the smallest
// items. With room for 4 slices, 6 rows give 1, 2, 3, 6 when the last is the pool, and 1, 2, 3, 4
// otherwise. No rows give an empty list.
std::vector<int> pieChartedRows(int rows, bool lastIsOther)
{
    const int capacity = chart::ChartGroup::MaxSeries;
    std::vector<int> charted;
    charted.reserve(size_t(std::min(rows, capacity)));
    if (rows <= capacity || !lastIsOther) {
        for (int r = 1; r <= std::min(rows, capacity); ++r)
            charted.push_back(r);
        return charted;
    }
    for (int r = 1; r < capacity; ++r)
        charted.push_back(r);
    charted.push_back(rows);
    return charted;
}

// Expects a result that computePie did not refuse: its total is finite and not 0, which the
// percent division needs. Column 0 carries the row number heading, so the data columns start at 1.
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
    qsizetype longestItem = 0;
    std::vector<double> quantities, percents;
    quantities.reserve(r.rows.size());
    percents.reserve(r.rows.size());
    for (int i = 1; i <= rows; ++i) {
        basic::workDone();
        const PieRow& row = r.rows[size_t(i - 1)];
        g.setText(1, i, row.item);
        longestItem = std::max(longestItem, row.item.size());
        quantities.push_back(row.quantity);
        // Each share is rounded on its own, so the column need not add up to exactly 100: three
        // equal items show 33.3333 each.
        percents.push_back(basic::roundHalfEven(row.quantity / r.total * 100, 4));
    }
    g.setNumbers(2, 1, quantities);
    g.setNumbers(3, 1, percents);
    // The widths from the texts the cells show, counted without making them.
    const std::vector<double>* numbers[] = {&quantities, &percents};
    fitColumnWidth(g, 1, longestItem);
    for (int c = 2; c <= 3; ++c) {
        qsizetype longest = 0;
        for (double v : *numbers[c - 2])
            longest = std::max(longest, numberTextLength(v));
        fitColumnWidth(g, c, longest);
    }
}

// Takes every row of the sheet as a pie row. When some rows are not charted, the labels still show
// shares of the full total, since the percents come from the table.
void fillPieChart(const grid::SheetModel& g, chart::ChartModel& m, const QString& caption)
{
    const int rows = g.maxRows();
    // A named item never reads "Other" (such rows are pooled), so that text in the last row is the pool.
    const std::vector<int> charted = pieChartedRows(rows, rows > 0 && g.text(1, rows) == QLatin1String("Other"));
    const int slices = static_cast<int>(charted.size());
    chart::ChartGroup& grp = m.group(1);
    grp.setChartType(chart::ChartType::Pie);
    grp.setNumSeries(slices);
    // Each slice is a series of its own with a single point, which lets it have its own legend
    // entry and label.
    for (int s = 1; s <= slices; ++s)
        grp.setNumPoints(s, 1);
    if (slices > 0)
        grp.setX(1, 1, 1.0);
    m.header().text = caption;
    m.header().font.size = 12;
    m.legend().font.name = QStringLiteral("Arial");
    m.legend().font.size = 10;
    m.legend().text = QStringLiteral("Item");
    // These are the rounded percents of the table, so a share of 5.00004 % reads 5 and counts as
    // small for the offsets.
    std::vector<double> percents;
    percents.reserve(charted.size());
    for (int row : charted)
        percents.push_back(basic::leadingNumber(g.text(3, row)));
    const std::vector<double> offsets = pieLabelOffsets(percents);
    grp.seriesLabels().clear();
    // Labels are added one by one below; without clearing, a second fill would pile them on top of
    // the earlier ones.
    m.clearLabels();
    for (int i = 1; i <= slices; ++i) {
        // The series number i and the table row differ for the last slice when the pool was pulled
        // forward; the offsets follow i, the texts and values follow the row.
        const int row = charted[size_t(i - 1)];
        grp.setY(i, 1, basic::leadingNumber(g.text(2, row)));
        grp.seriesLabels() << g.text(1, row);
        chart::ChartLabel label;
        label.name = QStringLiteral("Label%1").arg(i);
        label.text = g.text(1, row) + QStringLiteral(" (") + g.text(3, row) + QStringLiteral("%)");
        label.group = 1;
        label.series = i;
        label.point = 1;
        label.hasBackground = true;
        label.backgroundColor = chart::rgb(255, 235, 205);
        label.offset = offsets[size_t(i - 1)];
        m.addLabel(label);
    }
}

}  // namespace graphs
