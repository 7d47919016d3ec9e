// Shared graph helpers.
#include "graphs/GraphCommon.h"

#include "platform/basic/NumberRules.h"
#include "platform/basic/ProgramRandom.h"
#include "platform/basic/WorkQuestions.h"
#include "platform/chart/ChartModel.h"
#include "platform/grid/SheetModel.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <optional>

namespace graphs {

QString signedNumberText(double x)
{
    QString t = basic::numberText(x);
    const bool negative = t.startsWith(u'-');
    if (negative)
        t.remove(0, 1);
    if (t.startsWith(QStringLiteral("0.")))
        t.remove(0, 1);
    return (negative ? QStringLiteral("-") : QStringLiteral(" ")) + t;
}

bool dataValue(const QString& text, double* value)
{
    double v = 0;
    if (!basic::tryNumericValue(text, v))
        return false;
    if (value)
        *value = v;
    return true;
}

quint32 randomColour()
{
    basic::ProgramRandom& rnd = basic::ProgramRandom::instance();
    const int r = static_cast<int>(std::floor(255 * rnd.next()));
    const int g = static_cast<int>(std::floor(255 * rnd.next()));
    const int b = static_cast<int>(std::floor(255 * rnd.next()));
    return chart::rgb(r, g, b);
}

std::vector<int> loopLine(int first, int last, int step)
{
    std::vector<int> line;
    if (step == 0 || static_cast<long long>(last - first) * step < 0)
        return line;
    line.reserve(static_cast<size_t>(std::abs(last - first)) + 1);
    for (int i = first;; i += step) {
        line.push_back(i);
        if (i == last)
            break;
    }
    return line;
}

namespace {

// A value as the chart would keep it after its text form of at most 15 significant digits.
double graphTextRound(double v)
{
    return basic::numericValue(basic::numberText(v));
}

bool graphHasData(const chart::ChartModel& m, int axis)
{
    const int group = axis == 2 ? 1 : 2;
    const chart::ChartGroup& g = m.group(group);
    for (int s = 1; s <= g.numSeries(); ++s)
        for (int p = 1; p <= g.numPoints(s); ++p)
            if (!chart::isHole(g.y(s, p)))
                return true;
    return false;
}

// Digits after the point of the shortest text of the fraction of v held in single precision (7 significant
// digits; fixed notation below 1e-4, where the text would take an exponent). Made without a QString: the
// data's decimal unit reads every value of a chart.
int fractionDigits(double v)
{
    if (!std::isfinite(v))
        return 0;
    const float single = static_cast<float>(v - std::floor(v));
    char text[64];
    const std::to_chars_result made = single < 1e-4f
        ? std::to_chars(text, text + sizeof text, single, std::chars_format::fixed, 7)
        : std::to_chars(text, text + sizeof text, single, std::chars_format::general, 7);
    const char* end = made.ptr;
    const char* point = std::find(static_cast<const char*>(text), end, '.');
    if (point == end)
        return 0;
    while (end > point + 1 && end[-1] == '0')
        --end;
    return static_cast<int>(end - point - 1);
}

// Whether fractionDigits of a fraction held in single precision is at most digits, told without its text
// where it plainly is: the fraction lies within half a unit of its seventh significant digit of a number
// of that many places (of k units of the last place, k below 10^7), so its text is that number's. A
// power of ten is judged by the unit of the decade below it, where a fraction just under it would fall.
bool plainlyWithinPlaces(float single, int digits)
{
    static constexpr double tens[] = { 1, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9, 1e10, 1e11, 1e12 };
    if (digits >= int(std::size(tens)))
        return false;
    const double scaled = static_cast<double>(single) * tens[digits];
    const double k = std::nearbyint(scaled);
    if (!(k >= 1 && k < 1e7))
        return false;
    int decade = 0;
    while (tens[decade + 1] <= k)
        ++decade;
    const double unit = tens[decade] / 1e6 / (k == tens[decade] ? 10 : 1);
    return std::abs(scaled - k) < 0.5 * unit;
}

// The most decimal places met among values: fractionDigits of each value with a fraction, its text made
// only for a value that may have more places than those met so far.
class DecimalPlaces {
public:
    void add(double v)
    {
        if (v == last_ || v == std::floor(v))
            return;
        last_ = v;
        if (plainlyWithinPlaces(static_cast<float>(v - std::floor(v)), digits_))
            return;
        digits_ = std::max(digits_, fractionDigits(v));
    }
    // One unit of the last of those places: 1 when every value is whole.
    double unit() const { return std::pow(10.0, -digits_); }

private:
    double last_ = 0;
    int digits_ = 0;
};

// One unit of the last decimal place among the values drawn against the y axes (both groups, holes
// left out).
double drawnDecimalUnit(const chart::ChartModel& m)
{
    DecimalPlaces places;
    for (int g = 1; g <= chart::ChartModel::GroupCount; ++g) {
        const chart::ChartGroup& grp = m.group(g);
        for (int s = 1; s <= grp.numSeries(); ++s) {
            const chart::ChartGroup::SeriesReader r = grp.reader(s);
            // Points outside the stored window all hold one value (holes unless filled).
            const size_t begin = r.holesOutsideWindow() ? r.windowBegin : 0;
            const size_t end = r.holesOutsideWindow() ? r.windowEnd : r.count;
            for (size_t i = begin; i < end; ++i) {
                const double y = r.y(i);
                if (!chart::isHole(y) && !chart::isHole(r.x(i)))
                    places.add(y);
            }
            basic::workDone(qint64(end - begin));
        }
    }
    return places.unit();
}

// The step-out with the data's decimal unit given, or read from the values drawn when none is.
void stepOutBounds(chart::ChartModel& m, std::optional<double> dataUnit)
{
    using B = chart::ChartModel::Bound;
    const bool y = graphHasData(m, 2), y2 = graphHasData(m, 3);
    auto moveOut = [&m, &dataUnit, y, y2](B bound, B data, double sign) {
        for (int axis : { 2, 3 }) {
            if ((axis == 2 && !y) || (axis == 3 && !y2))
                continue;
            const double b = graphTextRound(m.bound(axis, bound));
            if (b != graphTextRound(m.bound(axis, data)))
                continue;
            // A step coarser than the data's own decimals (1 for a whole bound among values with
            // decimals) would squeeze the data into a strip of the plot: the data's unit is taken there.
            // Read once, and only when a bound touches its data.
            if (!dataUnit)
                dataUnit = drawnDecimalUnit(m);
            const double moved = graphTextRound(b + sign * std::min(boundStep(b), *dataUnit));
            m.setBound(2, bound, moved);
            m.setBound(3, bound, moved);
            return;
        }
    };
    moveOut(B::Max, B::DataMax, 1);
    moveOut(B::Min, B::DataMin, -1);
}

}  // namespace

double boundStep(double bound)
{
    const int digits = fractionDigits(bound);
    return digits == 0 ? 1.0 : std::pow(10.0, -digits);
}

double decimalUnitOf(const std::vector<double>& values)
{
    DecimalPlaces places;
    for (double v : values)
        places.add(v);
    basic::workDone(qint64(values.size()));
    return places.unit();
}

void stepOutYBounds(chart::ChartModel& m)
{
    stepOutBounds(m, std::nullopt);
}

void stepOutYBounds(chart::ChartModel& m, double dataUnit)
{
    stepOutBounds(m, dataUnit);
}

void leaveSymbolRoom(chart::ChartModel& m, std::initializer_list<int> axes)
{
    using B = chart::ChartModel::Bound;
    // The extremes drawn against the axes together, and the bounds in effect, which they share.
    bool any = false;
    double low = 0, high = 0;
    for (int axis : axes) {
        if (axis != 1 && !graphHasData(m, axis))
            continue;
        low = any ? std::min(low, m.bound(axis, B::DataMin)) : m.bound(axis, B::DataMin);
        high = any ? std::max(high, m.bound(axis, B::DataMax)) : m.bound(axis, B::DataMax);
        any = true;
    }
    const double room = (high - low) * SymbolRoomShare;
    if (!any || !(room > 0) || !std::isfinite(room))
        return;
    // A bound short of the room moves to the nearest whole multiple of the power of ten below the room
    // that leaves it: at most two rooms beyond the extreme, a round number whatever the bound's or the
    // data's decimals, so that the data span nearly all of the plot.
    const int exponent = static_cast<int>(std::floor(std::log10(room)));
    const double power = std::pow(10.0, std::abs(exponent));
    if (!std::isfinite(power))
        return;
    const auto multiple = [&](double units) { return exponent < 0 ? units / power : units * power; };
    const auto count = [&](double v) { return exponent < 0 ? v * power : v / power; };
    const int first = *axes.begin();
    const auto clear = [&](double bound, double extreme, double sign) {
        const double gap = sign * (bound - extreme);
        if (gap >= room)
            return bound;
        const double target = count(extreme + sign * room);
        const double units = sign > 0 ? std::ceil(target - 1e-9) : std::floor(target + 1e-9);
        const double moved = graphTextRound(multiple(units));
        return std::isfinite(moved) && sign * (moved - bound) > 0 ? moved : bound;
    };
    const double max = clear(m.bound(first, B::Max), high, 1);
    const double min = clear(m.bound(first, B::Min), low, -1);
    for (int axis : axes) {
        m.setBound(axis, B::Max, max);
        m.setBound(axis, B::Min, min);
    }
}

void fitColumnWidths(grid::SheetModel& grid, int lastCol)
{
    const int rows = grid.maxRows();
    for (int c = 1; c <= lastCol; ++c) {
        qsizetype longest = 0;
        for (int r = 1; r <= rows; ++r) {
            basic::workDone();
            longest = std::max(longest, grid.text(c, r).size());
        }
        fitColumnWidth(grid, c, longest);
    }
}

void fitColumnWidth(grid::SheetModel& grid, int col, qsizetype longestData)
{
    const double wanted = static_cast<double>(std::max(longestData, grid.text(col, 0).size())) + 2;
    if (grid.colWidth(col) < wanted)
        grid.setColWidth(col, wanted);
}

namespace {

qsizetype wholeDigits(double a)
{
    qsizetype digits = 1;
    for (double p = 10; p <= a; p *= 10)
        ++digits;
    return digits;
}

}  // namespace

qsizetype numberTextLength(double v)
{
    const double a = std::fabs(v);
    const qsizetype sign = v < 0 && a != 0 ? 1 : 0;
    if (a < 1e15 && a == std::trunc(a))
        return sign + wholeDigits(a);
    if (a >= 1e-4 && a < 1e11) {
        // Within 3.2e-16 of k / 10^4 (relative), a value's 15 significant digits are those of k / 10^4:
        // half a unit of the 15th digit is at least 5e-16 of the value, and k / 10^4 is a whole number
        // of such units below 1e11. The text is that number without its trailing zeros.
        const double scaled = a * 1e4;
        const double k = std::nearbyint(scaled);
        if (k >= 1 && std::fabs(scaled - k) <= k * 2e-16) {
            const qint64 whole = static_cast<qint64>(k) / 10000;
            qint64 fraction = static_cast<qint64>(k) % 10000;
            qsizetype length = sign + wholeDigits(static_cast<double>(whole));
            if (fraction != 0) {
                qsizetype places = 4;
                for (; fraction % 10 == 0; fraction /= 10)
                    --places;
                length += 1 + places;
            }
            return length;
        }
    }
    return basic::numberText(v).size();
}

double cellValue(double v)
{
    if (std::fabs(v) < 1e15 && v == std::trunc(v))
        return v;
    if (!std::isfinite(v))
        return v;
    // A value whose shortest text has at most 15 digits is its own 15-digit rounding (it lies within
    // half an ulp of that text, far less than half a unit of its 15th digit), so it reads back unchanged:
    // every value read from a typed or loaded text is such a value.
    char buf[32];
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    int digits = 0;
    for (const char* p = buf; p < res.ptr && *p != 'e'; ++p)
        digits += *p >= '0' && *p <= '9' ? 1 : 0;
    if (digits <= 15)
        return v;
    return basic::numericValue(basic::numberText(v));
}

std::vector<QuantityCell> quantityCells(const std::vector<QString>& texts)
{
    std::vector<QuantityCell> cells(texts.size());
    for (std::size_t i = 0; i < texts.size(); ++i) {
        cells[i].numeric = dataValue(texts[i], &cells[i].value);
        if (!cells[i].numeric)
            cells[i].text = texts[i];
    }
    return cells;
}

void setHeaderRow(grid::SheetModel& grid, const QStringList& texts)
{
    for (int c = 0; c < texts.size(); ++c)
        grid.setText(c, 0, texts[c]);
}

GraphRefusal negativeQuantityRefusal(const QString& message, const QString& cancelLine, int row, double quantity)
{
    return GraphRefusal{message + QStringLiteral("\r\n\r")
                            + QStringLiteral("Row %1 holds a negative quantity (%2).")
                                  .arg(row)
                                  .arg(basic::numberText(quantity)),
                        QStringLiteral("Confirmation Data"), cancelLine};
}

}  // namespace graphs
