// Pareto table: every item row needs its quantity and every quantity its item; the order of equal
// quantities is the one the exchange sort leaves from the reversed block order.
#include "graphs/Pareto.h"

#include "platform/basic/NumberRules.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"
#include <algorithm>
#include <cmath>

namespace graphs {

namespace {

// A share of the total in percent, rounded half to even to 4 decimals, as its cell reads it back: below
// 1e11 such a value is the double nearest its own 4-decimal text.
double paretoPercent(double part, double total)
{
    const double r = basic::roundHalfEven(part / total * 100, 4);
    return std::fabs(r) < 1e11 ? r : cellValue(r);
}

}  // namespace

namespace {

// The exchange sort step by step: position i takes every later quantity larger than the one it holds.
// Quadratic; it serves only quantities with a NaN, where the comparisons are no order.
void paretoExchangeSortPlain(std::vector<double>& q, std::vector<size_t>& at)
{
    const size_t m = q.size();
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
}

// The places of one value in the order its turns leave them. Each place joins the back of the run in
// turn; insertAt[j] is where the j-th one stood in the run's array when it joined (the array holds the
// run as a ring, read from its front), so the array itself is worked out afterwards, latest joiner first:
// a place stands at the (insertAt[j] + 1)-th slot that no later joiner took. Fills order[slot] = j.
void paretoPlaceJoiners(const std::vector<size_t>& insertAt, std::vector<size_t>& order)
{
    const size_t n = insertAt.size();
    order.assign(n, 0);
    // Free slots counted in a Fenwick tree over 1..n, all free to begin with.
    std::vector<size_t> freeCount(n + 1);
    for (size_t i = 1; i <= n; ++i)
        freeCount[i] = i & (~i + 1);
    size_t top = 1;
    while (top * 2 <= n)
        top *= 2;
    for (size_t j = n; j-- > 0;) {
        size_t want = insertAt[j] + 1, pos = 0;
        for (size_t step = top; step > 0; step >>= 1) {
            if (pos + step <= n && freeCount[pos + step] < want) {
                pos += step;
                want -= freeCount[pos];
            }
        }
        order[pos] = j;
        for (size_t i = pos + 1; i <= n; i += i & (~i + 1))
            --freeCount[i];
    }
}

}  // namespace

// The exchange sort moves, in pass i, the chain of strictly rising quantities from position i on: each
// link takes the place of the next one, and the first largest quantity comes to position i. Seen from
// the quantities of one value v and those above it, every pass removes the first place held by a larger
// quantity and, when a v stands first, moves that first v behind the other v's standing before the first
// larger quantity. So before pass t the v's in front of the first larger quantity are those with at most
// t larger quantities before them in the starting order, and each pass while larger ones remain turns
// that leading run by one. The v's then come out in the order those turns leave. Equal quantities are
// those that compare equal (0 and -0 too).
void exchangeSortDescending(std::vector<ParetoRow>& rows)
{
    const size_t m = rows.size();
    std::vector<double> q(m);
    for (size_t i = 0; i < m; ++i)
        q[i] = rows[i].quantity;
    std::vector<size_t> at(m);
    for (size_t i = 0; i < m; ++i)
        at[i] = i;
    const bool ordered = std::none_of(q.begin(), q.end(), [](double v) { return std::isnan(v); });
    if (!ordered) {
        paretoExchangeSortPlain(q, at);
    } else if (m > 1) {
        // Places by quantity, largest first; within one value by place.
        std::vector<std::pair<double, size_t>> keyed(m);
        for (size_t i = 0; i < m; ++i)
            keyed[i] = {q[i], i};
        std::sort(keyed.begin(), keyed.end(), [](const std::pair<double, size_t>& a, const std::pair<double, size_t>& b) {
            return a.first > b.first || (a.first == b.first && a.second < b.second);
        });
        std::vector<size_t> byValue(m);
        for (size_t i = 0; i < m; ++i)
            byValue[i] = keyed[i].second;
        // Class number of every place (0 = largest value) and where each class starts in byValue.
        std::vector<size_t> rank(m);
        std::vector<size_t> classStart;
        for (size_t k = 0; k < m; ++k) {
            if (k == 0 || q[byValue[k]] != q[byValue[k - 1]])
                classStart.push_back(k);
            rank[byValue[k]] = classStart.size() - 1;
        }
        const size_t classes = classStart.size();
        classStart.push_back(m);
        // How many larger quantities stand before each place (a Fenwick tree over the classes).
        std::vector<size_t> tree(classes + 1, 0);
        std::vector<size_t> largerBefore(m);
        for (size_t p = 0; p < m; ++p) {
            basic::workDone();
            size_t sum = 0;
            for (size_t k = rank[p]; k > 0; k -= k & (~k + 1))
                sum += tree[k];
            largerBefore[p] = sum;
            for (size_t k = rank[p] + 1; k <= classes; k += k & (~k + 1))
                ++tree[k];
        }
        at.clear();
        std::vector<size_t> insertAt, order;
        for (size_t c = 0; c < classes; ++c) {
            const size_t first = classStart[c], end = classStart[c + 1];
            basic::workDone(static_cast<qint64>(end - first));
            const size_t larger = first;  // passes before this class comes out
            // The run as a ring in an array: a joiner at the back stands just before the front.
            insertAt.clear();
            size_t front = 0, size = 0;
            size_t k = first;
            while (k < end) {
                // The v's with the same count of larger quantities before them join the leading run
                // together, at the pass of that count.
                const size_t joins = largerBefore[byValue[k]];
                for (; k < end && largerBefore[byValue[k]] == joins; ++k) {
                    insertAt.push_back(front);
                    front = size == 0 ? 0 : front + 1;
                    ++size;
                }
                const size_t until = k < end ? std::min(largerBefore[byValue[k]], larger) : larger;
                const size_t passes = until > joins ? until - joins : 0;
                front = (front + passes % size) % size;
            }
            paretoPlaceJoiners(insertAt, order);
            for (size_t i = 0; i < size; ++i)
                at.push_back(byValue[first + order[(front + i) % size]]);
        }
    }
    std::vector<ParetoRow> sorted;
    sorted.reserve(m);
    for (size_t i = 0; i < m; ++i)
        sorted.push_back(std::move(rows[at[i]]));
    rows = std::move(sorted);
}

ParetoOutcome computePareto(const std::vector<QString>& items, const std::vector<QuantityCell>& quantities,
                            std::span<const int> rows)
{
    ParetoOutcome out;
    const size_t n = std::min(items.size(), quantities.size());
    std::vector<ParetoRow> named;
    named.reserve(n);
    double other = 0;
    for (size_t i = 0; i < n; ++i) {
        basic::workDone();
        const QString& item = items[i];
        const bool valid = quantities[i].numeric;
        // A row with an item and no quantity, or a quantity and no item, cannot be placed: counting the
        // two kinds alone would pair a quantity with another row's item.
        if (item.isEmpty() != !valid) {
            out.refusal = GraphRefusal{ParetoTexts::Mismatch, QStringLiteral("Confirmation Data"), ParetoTexts::Cancel};
            return out;
        }
        if (item.isEmpty())
            continue;
        const double q = quantities[i].value;
        if (q < 0) {
            const int row = i < rows.size() ? rows[i] : static_cast<int>(i) + 1;
            out.refusal = negativeQuantityRefusal(ParetoTexts::Mismatch, ParetoTexts::Cancel, row, q);
            return out;
        }
        QString name = item.trimmed();
        if (name == QLatin1String("Other"))
            other += q;
        else
            named.push_back({std::move(name), q});
    }
    std::reverse(named.begin(), named.end());
    double total = 0;
    for (const ParetoRow& r : named)
        total += r.quantity;
    exchangeSortDescending(named);
    // An "Other" sum of 0 or below has no row, so it takes no share of the total either.
    if (other > 0) {
        named.push_back({QStringLiteral("Other"), cellValue(other)});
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

ParetoOutcome computePareto(const std::vector<QString>& items, const std::vector<QString>& quantities,
                            std::span<const int> rows)
{
    return computePareto(items, quantityCells(quantities), rows);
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
    qsizetype longestItem = 0;
    for (int i = 1; i <= n; ++i) {
        basic::workDone();
        g.setText(1, i, r.rows[i - 1].item);
        longestItem = std::max(longestItem, r.rows[i - 1].item.size());
    }
    // Running sums as their cells read them back, which the next sum and the share start from; whole sums
    // are exact.
    std::vector<double> cumulative(static_cast<size_t>(n));
    double cum = 0;
    for (size_t i = 0; i < cumulative.size(); ++i) {
        cum += r.rows[i].quantity;
        if (cum != std::trunc(cum))
            cum = cellValue(cum);
        cumulative[i] = cum;
    }
    // The four number columns in one bulk write, their parts made on several threads; each part notes
    // its longest text for the column widths.
    const size_t count = static_cast<size_t>(n);
    const grid::SheetModel::NumberRun runs[] = {{2, 1, count}, {3, 1, count}, {4, 1, count}, {5, 1, count}};
    const size_t parts = (count + grid::SheetModel::NumberRunPart - 1) / grid::SheetModel::NumberRunPart;
    std::vector<qsizetype> longest(std::size(runs) * parts, 0);
    g.setNumberRuns(runs, [&](size_t run, size_t first, std::span<double> out) {
        qsizetype partLongest = 0;
        for (size_t k = 0; k < out.size(); ++k) {
            const size_t i = first + k;
            const double q = r.rows[i].quantity;
            double v = 0;
            switch (run) {
            case 0: v = cellValue(q); break;
            case 1: v = paretoPercent(q, r.total); break;
            case 2: v = cellValue(cumulative[i]); break;
            default: v = paretoPercent(cumulative[i], r.total); break;
            }
            out[k] = v;
            partLongest = std::max(partLongest, numberTextLength(v));
        }
        qsizetype& noted = longest[run * parts + first / grid::SheetModel::NumberRunPart];
        noted = std::max(noted, partLongest);
    });
    fitColumnWidth(g, 1, longestItem);
    for (size_t run = 0; run < std::size(runs); ++run)
        fitColumnWidth(g, runs[run].col,
                       parts == 0 ? 0 : *std::max_element(longest.begin() + run * parts, longest.begin() + (run + 1) * parts));
}

namespace {

// The numbers of column col in rows 1..n as their cells read them, 0 for a cell holding none; one walk
// down the column.
std::vector<double> paretoColumnNumbers(const grid::SheetModel& g, int col, int n)
{
    std::vector<double> values(static_cast<size_t>(std::max(n, 0)), 0.0);
    g.visitNumbers(col, 1, n, [&values](int row, double v) { values[static_cast<size_t>(row - 1)] = v; });
    return values;
}

}  // namespace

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
    // Every cell of the quantity and cumulative percent columns holds a number.
    const std::vector<double> quantities = paretoColumnNumbers(g, 2, n);
    const std::vector<double> percents = paretoColumnNumbers(g, 5, n);
    for (int i = 1; i <= n; ++i) {
        basic::workDone();
        bars.setX(1, i, i);
        bars.setY(1, i, quantities[static_cast<size_t>(i - 1)]);
        line.setX(1, i + 1, i + 0.5);
        line.setY(1, i + 1, percents[static_cast<size_t>(i - 1)]);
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
    // The item names in one walk down their column; an empty name labels its bar with an empty text.
    int labelled = 0;
    g.forEachFilledCell(1, 1, n, [&](int row, const QString& text, bool, double) {
        while (++labelled < row)
            x.addValueLabel(labelled, QString());
        x.addValueLabel(row, text);
    });
    while (++labelled <= n)
        x.addValueLabel(labelled, QString());
}

}  // namespace graphs
