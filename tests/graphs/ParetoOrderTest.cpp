// The order of the Pareto and pie tables: the fast sort against the exchange sort it replaces, on random
// tables full of equal quantities, with "Other" rows, signed zeros, infinities and NaN.
#include "TestSupport.h"

#include "graphs/Pareto.h"
#include "graphs/PieChart.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <iterator>
#include <limits>
#include <random>

namespace {

// The exchange sort as the tables used it before: position i takes every later quantity larger than
// the one it holds. Kept here, quadratic, as the reference order.
void paretoRefExchangeSort(std::vector<graphs::ParetoRow>& rows)
{
    const size_t m = rows.size();
    for (size_t i = 0; i + 1 < m; ++i)
        for (size_t j = i + 1; j < m; ++j)
            if (rows[i].quantity < rows[j].quantity)
                std::swap(rows[i], rows[j]);
}

// Items and quantities as one comparable text: the item names tell which row went where, the
// quantities are compared bit for bit (so -0 and 0 are told apart).
QStringList paretoRefRows(const std::vector<graphs::ParetoRow>& rows)
{
    QStringList out;
    for (const graphs::ParetoRow& r : rows) {
        quint64 bits = 0;
        std::memcpy(&bits, &r.quantity, sizeof bits);
        out << r.item + u'=' + QString::number(bits, 16);
    }
    return out;
}

struct ParetoRefPool {
    const char* name;
    std::vector<double> values;
};

const double paretoInf = std::numeric_limits<double>::infinity();
const double paretoNan = std::numeric_limits<double>::quiet_NaN();

const ParetoRefPool paretoRefPools[] = {
    {"one value", {4}},
    {"two values", {1, 2}},
    {"small counts", {1, 2, 3, 4, 5}},
    {"signed zeros and negatives", {0.0, -0.0, -1, 1, -2.5}},
    {"infinities and extremes", {paretoInf, -paretoInf, 1.7976931348623157e308, -1e308, 5e-324, 0}},
    {"measurements", {74.002, 74.001, 74.003, 74.002, 73.999}},
    {"many values", {}},  // filled with 0..199
    {"NaN among ties", {1, 2, paretoNan, 2, 1}},
};

std::vector<graphs::ParetoRow> paretoRefTable(std::mt19937_64& gen, const ParetoRefPool& pool, size_t n)
{
    std::vector<graphs::ParetoRow> rows(n);
    for (size_t i = 0; i < n; ++i) {
        rows[i].item = QStringLiteral("r%1").arg(i);
        rows[i].quantity = pool.values.empty() ? static_cast<double>(gen() % 200)
                                                : pool.values[gen() % pool.values.size()];
    }
    return rows;
}

}  // namespace

TEST(ParetoOrder, FastSortGivesTheExchangeSortOrder)
{
    std::mt19937_64 gen(20261213);
    for (const ParetoRefPool& pool : paretoRefPools) {
        // Many short tables (every small shape of ties), then a few long ones.
        std::vector<size_t> sizes;
        for (int k = 0; k < 3000; ++k)
            sizes.push_back(gen() % 40);
        for (size_t n : {0, 1, 2, 3, 500, 2000, 5000})
            sizes.push_back(n);
        for (size_t n : sizes) {
            std::vector<graphs::ParetoRow> fast = paretoRefTable(gen, pool, n);
            std::vector<graphs::ParetoRow> plain = fast;
            graphs::exchangeSortDescending(fast);
            paretoRefExchangeSort(plain);
            ASSERT_EQ(paretoRefRows(fast), paretoRefRows(plain)) << pool.name << ", " << n << " rows";
        }
    }
}

TEST(ParetoOrder, RunsOfEqualQuantitiesBetweenLargerOnes)
{
    // Long runs of equal quantities with larger ones scattered between them, and rising and falling
    // tables: the shapes where the exchange sort reorders equal quantities the most.
    std::mt19937_64 gen(77);
    struct Shape {
        const char* name;
        std::function<double(size_t, size_t)> quantity;  // (row, rows)
    };
    const Shape shapes[] = {
        {"rising", [](size_t i, size_t) { return static_cast<double>(i); }},
        {"falling", [](size_t i, size_t n) { return static_cast<double>(n - i); }},
        {"rising in steps", [](size_t i, size_t) { return static_cast<double>(i / 7); }},
        {"one large per run", [](size_t i, size_t) { return i % 9 == 4 ? 10.0 + static_cast<double>(i % 5) : 1.0; }},
        {"runs of twos and threes", [&gen](size_t, size_t) { return gen() % 4 == 0 ? 3.0 : 2.0; }},
        {"sawtooth", [](size_t i, size_t) { return static_cast<double>(i % 13); }},
    };
    for (const Shape& s : shapes) {
        for (size_t n : {2, 5, 17, 64, 1000, 3001}) {
            std::vector<graphs::ParetoRow> fast(n);
            for (size_t i = 0; i < n; ++i)
                fast[i] = {QStringLiteral("r%1").arg(i), s.quantity(i, n)};
            std::vector<graphs::ParetoRow> plain = fast;
            graphs::exchangeSortDescending(fast);
            paretoRefExchangeSort(plain);
            ASSERT_EQ(paretoRefRows(fast), paretoRefRows(plain)) << s.name << ", " << n << " rows";
        }
    }
}

TEST(ParetoOrder, ParetoAndPieTablesKeepTheirOrderWithOtherRows)
{
    // Whole tables through the two builders: named rows reversed and sorted, "Other" rows pooled last.
    std::mt19937_64 gen(4242);
    const QString names[] = {"A", "B", " C ", "Other", " Other ", "D"};
    const QString quantities[] = {"1", "2", "2", "3", "0", "5", "1.5", "-0"};
    for (int round = 0; round < 400; ++round) {
        const size_t n = 1 + gen() % (round < 380 ? 30 : 3000);
        std::vector<QString> items, texts;
        for (size_t i = 0; i < n; ++i) {
            const QString& name = names[gen() % std::size(names)];
            items.push_back(name.contains(QLatin1String("Other")) ? name : name + QString::number(i));
            texts.push_back(quantities[gen() % std::size(quantities)]);
        }
        std::vector<graphs::ParetoRow> named;
        double other = 0;
        for (size_t i = 0; i < n; ++i) {
            const double q = texts[i].toDouble();
            if (items[i].trimmed() == QLatin1String("Other"))
                other += q;
            else
                named.push_back({items[i].trimmed(), q});
        }
        std::reverse(named.begin(), named.end());
        paretoRefExchangeSort(named);
        QStringList expected;
        for (const graphs::ParetoRow& r : named)
            expected << r.item;
        if (other > 0)
            expected << QStringLiteral("Other");

        const graphs::ParetoOutcome pareto = graphs::computePareto(items, texts);
        const graphs::PieOutcome pie = graphs::computePie(items, texts);
        QStringList paretoItems, pieItems;
        for (const graphs::ParetoRow& r : pareto.result.rows)
            paretoItems << r.item;
        for (const graphs::PieRow& r : pie.result.rows)
            pieItems << r.item;
        if (!pareto.refusal) {
            ASSERT_EQ(paretoItems, expected) << "Pareto, round " << round;
        }
        if (!pie.refusal) {
            ASSERT_EQ(pieItems, expected) << "pie, round " << round;
        }
    }
}
