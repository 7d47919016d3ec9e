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

// The grid text of a number rounded to 4 decimals.
QString paretoFourDecimals(double v)
{
    return basic::roundedText(v, 4);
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

// A sequence kept as a treap ordered by place (sizes in the nodes): the rotations of a class's leading
// run in O(log n) each.
class ParetoRunTreap {
public:
    void reset(size_t capacity)
    {
        nodes_.clear();
        nodes_.reserve(capacity);
        root_ = -1;
    }
    void append(size_t value)
    {
        nodes_.push_back({-1, -1, 1, nextPriority(), value});
        root_ = merge(root_, static_cast<int>(nodes_.size()) - 1);
    }
    // The first `count` entries move behind the rest.
    void rotateLeft(size_t count)
    {
        int a = -1, b = -1;
        split(root_, count, a, b);
        root_ = merge(b, a);
    }
    void appendTo(std::vector<size_t>& out) const
    {
        // In order, without recursion.
        std::vector<int> stack;
        int t = root_;
        while (t >= 0 || !stack.empty()) {
            while (t >= 0) {
                stack.push_back(t);
                t = nodes_[static_cast<size_t>(t)].left;
            }
            t = stack.back();
            stack.pop_back();
            out.push_back(nodes_[static_cast<size_t>(t)].value);
            t = nodes_[static_cast<size_t>(t)].right;
        }
    }

private:
    struct Node {
        int left, right;
        size_t size;
        quint32 priority;
        size_t value;
    };
    size_t sizeOf(int t) const { return t < 0 ? 0 : nodes_[static_cast<size_t>(t)].size; }
    void update(int t)
    {
        Node& n = nodes_[static_cast<size_t>(t)];
        n.size = 1 + sizeOf(n.left) + sizeOf(n.right);
    }
    quint32 nextPriority()
    {
        // xorshift: any fixed sequence keeps the expected depth logarithmic.
        seed_ ^= seed_ << 13;
        seed_ ^= seed_ >> 17;
        seed_ ^= seed_ << 5;
        return seed_;
    }
    int merge(int a, int b)
    {
        if (a < 0)
            return b;
        if (b < 0)
            return a;
        if (nodes_[static_cast<size_t>(a)].priority > nodes_[static_cast<size_t>(b)].priority) {
            const int r = merge(nodes_[static_cast<size_t>(a)].right, b);
            nodes_[static_cast<size_t>(a)].right = r;
            update(a);
            return a;
        }
        const int l = merge(a, nodes_[static_cast<size_t>(b)].left);
        nodes_[static_cast<size_t>(b)].left = l;
        update(b);
        return b;
    }
    void split(int t, size_t count, int& a, int& b)
    {
        if (t < 0) {
            a = b = -1;
            return;
        }
        Node& n = nodes_[static_cast<size_t>(t)];
        if (sizeOf(n.left) < count) {
            int r = -1;
            split(n.right, count - sizeOf(n.left) - 1, r, b);
            nodes_[static_cast<size_t>(t)].right = r;
            a = t;
        } else {
            int l = -1;
            split(n.left, count, a, l);
            nodes_[static_cast<size_t>(t)].left = l;
            b = t;
        }
        update(t);
    }

    std::vector<Node> nodes_;
    int root_ = -1;
    quint32 seed_ = 2463534242u;
};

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
        // Places by quantity, largest first; within one value by place (stable).
        std::vector<size_t> byValue = at;
        std::stable_sort(byValue.begin(), byValue.end(), [&q](size_t a, size_t b) { return q[a] > q[b]; });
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
            size_t sum = 0;
            for (size_t k = rank[p]; k > 0; k -= k & (~k + 1))
                sum += tree[k];
            largerBefore[p] = sum;
            for (size_t k = rank[p] + 1; k <= classes; k += k & (~k + 1))
                ++tree[k];
        }
        at.clear();
        ParetoRunTreap run;
        for (size_t c = 0; c < classes; ++c) {
            const size_t first = classStart[c], end = classStart[c + 1];
            const size_t larger = first;  // passes before this class comes out
            run.reset(end - first);
            size_t k = first;
            while (k < end) {
                // The v's with the same count of larger quantities before them join the leading run
                // together, at the pass of that count.
                const size_t joins = largerBefore[byValue[k]];
                while (k < end && largerBefore[byValue[k]] == joins)
                    run.append(byValue[k++]);
                const size_t until = k < end ? std::min(largerBefore[byValue[k]], larger) : larger;
                const size_t passes = until > joins ? until - joins : 0;
                const size_t length = k - first;
                if (passes % length != 0)
                    run.rotateLeft(passes % length);
            }
            run.appendTo(at);
        }
    }
    std::vector<ParetoRow> sorted;
    sorted.reserve(m);
    for (size_t i = 0; i < m; ++i)
        sorted.push_back(std::move(rows[at[i]]));
    rows = std::move(sorted);
}

ParetoOutcome computePareto(const std::vector<QString>& items, const std::vector<QString>& quantities,
                            std::span<const int> rows)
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
        if (q < 0) {
            const int row = i < rows.size() ? rows[i] : static_cast<int>(i) + 1;
            out.refusal = negativeQuantityRefusal(ParetoTexts::Mismatch, ParetoTexts::Cancel, row, q);
            return out;
        }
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
