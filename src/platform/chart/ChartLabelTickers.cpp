// Text tickers: labels read where they are stored or sorted in batches, thinned to what fits along an axis.
#include "platform/chart/ChartLabelTickers.h"

#include "platform/chart/ChartDrawing.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <set>

namespace chart {

bool LabelTicker::setLabels(const ValueLabels& labels, BatchQuestions& questions)
{
    const size_t count = labels.size();
    bool rising = true;
    if (!labels.isNumbered()) {
        for (size_t i = 0; i < count && rising; ++i) {
            const double v = labels.value(i);
            rising = std::isfinite(v) && (i == 0 || labels.value(i - 1) < v);
            if (!questions.done())
                return false;
        }
    }
    if (!rising) {
        return setLabels(
            count, [&](size_t i) { return labels.value(i); }, [&](size_t i) { return labels.text(i); },
            questions);
    }
    m_keys.clear();
    m_texts.clear();
    m_alsoMeasured = QStringList();
    m_alsoMeasuredFrom = 0;
    m_inMap = false;
    m_store = labels;
    m_inStore = true;
    return true;
}

size_t LabelTicker::firstKeyNotBelow(double v) const
{
    size_t lo = 0, hi = keyCount();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (key(mid) < v)
            lo = mid + 1;
        else
            hi = mid;
    }
    return lo;
}

size_t LabelTicker::firstKeyAbove(double v) const
{
    size_t lo = 0, hi = keyCount();
    while (lo < hi) {
        const size_t mid = lo + (hi - lo) / 2;
        if (v < key(mid))
            hi = mid;
        else
            lo = mid + 1;
    }
    return lo;
}

QVector<double> LabelTicker::createTickVector(double tickStep, const QCPRange& range)
{
    if (m_inMap)
        return QCPAxisTickerText::createTickVector(tickStep, range);
    const size_t count = keyCount();
    if (count == 0)
        return {};
    // As the map: the keys in the range and one beyond it on either side.
    size_t start = firstKeyNotBelow(range.lower);
    size_t end = firstKeyAbove(range.upper);
    if (start != 0)
        --start;
    if (end != count)
        ++end;
    QVector<double> ticks;
    ticks.reserve(qsizetype(end > start ? end - start : 0));
    for (size_t i = start; i < end; ++i)
        ticks.push_back(key(i));
    return ticks;
}

QString LabelTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision)
{
    if (m_inMap)
        return QCPAxisTickerText::getTickLabel(tick, locale, formatChar, precision);
    const size_t at = firstKeyNotBelow(tick);
    if (at == keyCount() || tick < key(at))
        return QString();
    return drawnText(m_inStore ? m_store.text(at) : m_texts[at]);
}

QStringView LabelTicker::storedText(double tick, char16_t (&room)[24]) const
{
    if (m_inMap) {
        const auto it = mTicks.constFind(tick);
        return it == mTicks.constEnd() ? QStringView() : QStringView(it.value());
    }
    const size_t at = firstKeyNotBelow(tick);
    if (at == keyCount() || tick < key(at))
        return {};
    return m_inStore ? m_store.textView(at, room) : QStringView(m_texts[at]);
}

double LabelTicker::widestLongText(const QFontMetricsF& metrics) const
{
    // Every text in the order of its value: the ticker's own, then those left out, whose values come
    // after all of them. visit(length, text) returns false once no more are wanted.
    const auto eachText = [this](const auto& visit) {
        bool more = true;
        if (m_inMap) {
            for (auto t = mTicks.cbegin(); t != mTicks.cend() && more; ++t)
                more = visit(t.value().size(), [&]() -> const QString& { return t.value(); });
        } else if (m_inStore) {
            for (size_t i = 0; i < m_store.size() && more; ++i)
                more = visit(m_store.textLength(i), [&] { return m_store.text(i); });
        } else {
            for (size_t i = 0; i < m_texts.size() && more; ++i)
                more = visit(m_texts[i].size(), [&]() -> const QString& { return m_texts[i]; });
        }
        for (qsizetype i = qsizetype(std::min<size_t>(m_alsoMeasuredFrom, size_t(m_alsoMeasured.size())));
             i < m_alsoMeasured.size() && more; ++i)
            more = visit(m_alsoMeasured[i].size(), [&]() -> const QString& { return m_alsoMeasured[i]; });
    };
    qsizetype longest = 0;
    eachText([&](qsizetype length, const auto&) {
        longest = std::max(longest, length);
        return true;
    });
    double widest = 0;
    int measured = 0;
    eachText([&](qsizetype length, const auto& text) {
        if (length + 1 >= longest) {
            widest = std::max(widest, metrics.horizontalAdvance(drawnText(text())));
            ++measured;
        }
        return measured < 200;
    });
    return widest;
}

QVector<double> ThinnedTextTicker::createTickVector(double tickStep, const QCPRange& range)
{
    QVector<double> all = LabelTicker::createTickVector(tickStep, range);
    if (all.size() < 2 || !m_axis || range.size() <= 0)
        return all;
    const QCPAxisRect* rect = m_axis->axisRect();
    double length = rect->width();
    if (length < 20) // never laid out yet: the whole widget is the nearest guess
        length = m_axis->parentPlot()->viewport().width();
    if (length <= 0)
        return all;

    const QFontMetricsF metrics(m_font);
    if (m_widest < 0) // the labels do not change after the ticker is made: measured once
        m_widest = widestLongText(metrics);
    const double widest = m_widest;
    const double rad = qDegreesToRadians(m_degrees);
    // The room a label takes along the axis, turned as it is drawn, and a gap.
    const double extent = std::abs(widest * std::cos(rad)) + std::abs(metrics.height() * std::sin(rad)) + 6;
    double gap = std::numeric_limits<double>::max();
    for (qsizetype i = 1; i < all.size(); ++i)
        if (all[i] > all[i - 1])
            gap = std::min(gap, all[i] - all[i - 1]);
    const double pixelsPerGap = length * gap / range.size();
    if (!(pixelsPerGap > 0) || extent <= pixelsPerGap)
        return all;

    const double needed = extent / pixelsPerGap;
    long long k = 1;
    for (long long unit = 1;; unit *= 10) {
        if (needed <= unit) {
            k = unit;
            break;
        }
        if (needed <= 2 * unit) {
            k = 2 * unit;
            break;
        }
        if (needed <= 5 * unit) {
            k = 5 * unit;
            break;
        }
        if (unit > (1LL << 50)) {
            k = unit;
            break;
        }
    }
    bool whole = true;
    for (double t : all)
        whole = whole && t == std::floor(t) && std::abs(t) < 1e15;
    QVector<double> kept;
    bool shown = false;
    for (qsizetype i = 0; i < all.size(); ++i) {
        const bool keep = whole ? (static_cast<long long>(all[i]) % k == 0) : (i % k == 0);
        if (keep) {
            kept << all[i];
            shown = shown || range.contains(all[i]);
        }
    }
    if (shown)
        return kept;
    // A few wide labels on whole numbers below the step (four categories 1 to 4 kept only at multiples of
    // 5) would all be left out: every so many of those in the range are kept instead, from the first.
    const long long every = std::max(1LL, static_cast<long long>(std::min(std::ceil(needed), 1e15)));
    kept.clear();
    long long inRange = 0;
    for (double t : all)
        if (range.contains(t) && inRange++ % every == 0)
            kept << t;
    return kept;
}

namespace {

// Whether a y axis's label names a control limit: UCL, CL or LCL at its start (after blanks), not the start
// of a longer word.
bool namesALimit(QStringView text)
{
    text = text.trimmed();
    for (const QStringView name : { QStringView(u"UCL"), QStringView(u"CL"), QStringView(u"LCL") })
        if (text.startsWith(name) && (text.size() == name.size() || !text.at(name.size()).isLetterOrNumber()))
            return true;
    return false;
}

} // namespace

QVector<double> FittingTextTicker::createTickVector(double tickStep, const QCPRange& range)
{
    QVector<double> all = LabelTicker::createTickVector(tickStep, range);
    if (all.size() < 2 || !m_axis)
        return all;
    double length = m_axis->axisRect()->height();
    if (length < 20) // never laid out yet: the whole widget is the nearest guess
        length = m_axis->parentPlot()->viewport().height();
    // Where a value lies on the axis's length, worked out from the range (the axis may not be laid out at
    // this length yet).
    const bool logarithmic = m_axis->scaleType() == QCPAxis::stLogarithmic;
    const auto pixel = [&](double v) {
        if (logarithmic)
            return std::log(v / range.lower) / std::log(range.upper / range.lower) * length;
        return (v - range.lower) / range.size() * length;
    };
    // Only a label within the range that writes something takes room; the others are kept as they are.
    struct Written {
        qsizetype tick;
        double at;
        bool limit;
    };
    std::vector<Written> written;
    char16_t room[24];
    for (qsizetype k = 0; k < all.size(); ++k) {
        const QStringView text = storedText(all[k], room);
        const double at = pixel(all[k]);
        if (!text.isEmpty() && range.contains(all[k]) && std::isfinite(at))
            written.push_back({ k, at, namesALimit(text) });
    }
    if (double(written.size()) * m_height <= length)
        return all;
    std::vector<char> left(size_t(all.size()), 0);
    for (const Written& w : written)
        left[size_t(w.tick)] = 1;
    std::set<double> kept; // where the kept labels stand
    for (const bool limits : { true, false }) {
        for (auto w = written.rbegin(); w != written.rend(); ++w) {
            if (w->limit != limits)
                continue;
            const auto above = kept.lower_bound(w->at);
            if ((above != kept.end() && *above - w->at < m_height)
                || (above != kept.begin() && w->at - *std::prev(above) < m_height))
                continue;
            kept.insert(w->at);
            left[size_t(w->tick)] = 0;
        }
    }
    QVector<double> shown;
    for (qsizetype k = 0; k < all.size(); ++k)
        if (!left[size_t(k)])
            shown.push_back(all[k]);
    return shown;
}

} // namespace chart
