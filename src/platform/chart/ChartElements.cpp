// QCustomPlot building blocks of the chart view: text and legend elements, painted items, text tickers.
#include "platform/chart/ChartElements.h"

#include <QFontMetricsF>
#include <QPaintEngine>
#include <QtMath>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <mutex>
#include <utility>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/basic/ParallelParts.h"
#include "platform/chart/ChartDrawing.h"

#include <QFontMetricsF>

namespace chart {

namespace {

constexpr int TextPadding = 3;
constexpr int LegendPadding = 5;
constexpr int SwatchWidth = 26;
constexpr int SwatchHeight = 12;
constexpr int SwatchGap = 6;

// The largest size, from the font's own down to 5 points, at which text is at most room wide: first in
// proportion, then measured again at each smaller size, as glyphs keep whole pixels and text does not
// narrow in proportion to its size.
QFont levelTextFitted(const QString& text, QFont font, double room)
{
    const double full = font.pointSizeF();
    const double wide = turnedTextSize(text, font, 0).width();
    if (wide <= room || full <= 0)
        return font;
    double size = std::max(5.0, full * room / wide);
    font.setPointSizeF(size);
    while (size > 5.0 && turnedTextSize(text, font, 0).width() > room) {
        size = std::max(5.0, size - 0.25);
        font.setPointSizeF(size);
    }
    return font;
}

} // namespace

TextElement::LevelLayout TextElement::levelLayout(double room) const
{
    if (room == m_layoutRoom)
        return m_layout;
    const QString shown = drawnText(m_text);
    LevelLayout l { shown, levelTextFitted(shown, m_font, room) };
    // Made much smaller to fit on one line, a long header reads better on two, split at the blank nearest
    // its middle; the element grows to hold them.
    if (l.font.pointSizeF() < 0.75 * m_font.pointSizeF()) {
        const qsizetype middle = shown.size() / 2;
        qsizetype split = -1;
        for (qsizetype d = 0; d < middle && split < 0; ++d) {
            if (shown.at(middle - d) == u' ')
                split = middle - d;
            else if (middle + d < shown.size() && shown.at(middle + d) == u' ')
                split = middle + d;
        }
        if (split > 0) {
            const QString two = shown.left(split).trimmed() + u'\n' + shown.mid(split + 1).trimmed();
            const QFont twoFont = levelTextFitted(two, m_font, room);
            if (twoFont.pointSizeF() > l.font.pointSizeF())
                l = LevelLayout { two, twoFont };
        }
    }
    m_layoutRoom = room;
    m_layout = l;
    return l;
}

TextElement::TextElement(QCustomPlot* plot, bool uprightSlot)
    : QCPLayoutElement(plot)
    , m_upright(uprightSlot)
{
    setAutoMargins(QCP::msNone);
    setMargins(QMargins());
}

void TextElement::setContent(const QString& text, const QFont& font, double degrees, bool showing)
{
    m_text = text;
    m_font = font;
    m_degrees = degrees;
    m_showing = showing;
    m_layoutRoom = -1;
}

QSize TextElement::minimumOuterSizeHint() const
{
    if (isEmpty())
        return QSize(0, 0);
    QSizeF s = turnedTextSize(m_text, m_font, m_degrees);
    // A level slot spans the chart's width within the margins of the chart's layout: a text wider than
    // that is laid out to it, before the slot has its rect.
    const QMargins around = mParentPlot->plotLayout()->minimumMargins();
    const double room = mParentPlot->viewport().width() - around.left() - around.right() - 2 * TextPadding;
    if (!m_upright && m_degrees == 0 && room > 0 && s.width() > room) {
        const LevelLayout l = levelLayout(room);
        s = turnedTextSize(l.text, l.font, 0);
    }
    return QSize(int(std::ceil(s.width())) + 2 * TextPadding, int(std::ceil(s.height())) + 2 * TextPadding);
}

QSize TextElement::maximumOuterSizeHint() const
{
    const QSize min = minimumOuterSizeHint();
    return m_upright ? QSize(min.width(), QWIDGETSIZE_MAX) : QSize(QWIDGETSIZE_MAX, min.height());
}

void TextElement::draw(QCPPainter* painter)
{
    if (isEmpty())
        return;
    // A level text wider than the chart (a long header) is drawn smaller, or on two lines, rather than
    // cut at both ends.
    if (m_degrees == 0 && mRect.width() > 2 * TextPadding) {
        const double room = mRect.width() - 2 * TextPadding;
        if (turnedTextSize(m_text, m_font, 0).width() > room) {
            const LevelLayout l = m_upright ? LevelLayout { m_text, levelTextFitted(m_text, m_font, room) }
                                            : levelLayout(room);
            drawTurnedText(painter, QRectF(mRect).center(), l.text, l.font, Qt::black, 0);
            return;
        }
    }
    drawTurnedText(painter, QRectF(mRect).center(), m_text, m_font, Qt::black, m_degrees);
}

LegendElement::LegendElement(QCustomPlot* plot)
    : QCPLayoutElement(plot)
{
    setAutoMargins(QCP::msNone);
    setMargins(QMargins());
}

void LegendElement::setContent(const Legend& legend, std::vector<LegendEntry> entries)
{
    m_legend = legend;
    m_legend.text = drawnText(m_legend.text);
    m_entries = std::move(entries);
    for (LegendEntry& e : m_entries)
        e.text = drawnText(e.text);
    const QFont font = toQFont(m_legend.font);
    if (!(font == m_measuredFont)) {
        m_measuredFont = font;
        m_advances.clear();
    }
    const QFontMetricsF fm(font);
    // Kept for this font only, and not without bound.
    if (m_advances.size() > 100000)
        m_advances.clear();
    const auto advance = [&](const QString& text) {
        auto it = m_advances.constFind(text);
        if (it == m_advances.constEnd())
            it = m_advances.insert(text, fm.horizontalAdvance(text));
        return *it;
    };
    m_row = std::max<double>(fm.height(), SwatchHeight) + 2;
    m_width = m_legend.text.isEmpty() ? 0 : advance(m_legend.text);
    for (const LegendEntry& e : m_entries)
        m_width = std::max(m_width, SwatchWidth + SwatchGap + advance(e.text));
}

bool LegendElement::isEmpty() const
{
    return !m_legend.isShowing || (m_entries.empty() && m_legend.text.isEmpty());
}

double LegendElement::rowHeight() const
{
    return m_row;
}

QSize LegendElement::boxSize(size_t entries) const
{
    if (isEmpty())
        return QSize(0, 0);
    const double row = rowHeight();
    const double height = row * double(entries) + (m_legend.text.isEmpty() ? 0 : row);
    const double inset = borderInset(m_legend.borderType, m_legend.borderWidth);
    return QSize(int(std::ceil(m_width + 2 * (LegendPadding + inset))),
        int(std::ceil(height + 2 * (LegendPadding + inset))));
}

size_t LegendElement::shownEntries() const
{
    const size_t all = m_entries.size();
    if (isEmpty() || boxSize(all).height() <= mRect.height())
        return all;
    // The most entries whose box fits; the row height is at least SwatchHeight + 2, so the division
    // is sound.
    const double inset = borderInset(m_legend.borderType, m_legend.borderWidth);
    const double room = mRect.height() - 2 * (LegendPadding + inset) - (m_legend.text.isEmpty() ? 0 : rowHeight());
    size_t fit = room > 0 ? std::min(all, size_t(room / rowHeight())) : 0;
    while (fit > 0 && boxSize(fit).height() > mRect.height())
        --fit;
    while (fit < all && boxSize(fit + 1).height() <= mRect.height())
        ++fit;
    return fit;
}

QSize LegendElement::minimumOuterSizeHint() const
{
    const QSize box = boxSize(m_aboveOrBelow ? m_entries.size() : std::min<size_t>(m_entries.size(), 1));
    return box.isEmpty() ? box : box + QSize(2 * LegendPadding, 0);
}

QRect LegendElement::boxRect() const
{
    const QSize box = boxSize(shownEntries());
    if (box.isEmpty())
        return QRect();
    return QRect(QPoint(mRect.center().x() - box.width() / 2, mRect.center().y() - box.height() / 2), box);
}

void LegendElement::draw(QCPPainter* painter)
{
    const size_t shown = shownEntries();
    const QSize size = boxSize(shown);
    if (size.isEmpty())
        return;
    const QRect box(QPoint(mRect.center().x() - size.width() / 2, mRect.center().y() - size.height() / 2), size);
    const QFont font = toQFont(m_legend.font);
    const double row = rowHeight();
    const double inset = borderInset(m_legend.borderType, m_legend.borderWidth);
    drawBorder(painter, box, m_legend.borderType, m_legend.borderWidth);

    painter->setFont(font);
    double x = box.left() + inset + LegendPadding;
    double y = box.top() + inset + LegendPadding;
    if (!m_legend.text.isEmpty()) {
        painter->setPen(Qt::black);
        painter->drawText(QRectF(x, y, box.width(), row), Qt::AlignLeft | Qt::AlignVCenter, m_legend.text);
        y += row;
    }
    for (size_t i = 0; i < shown; ++i) {
        const LegendEntry& e = m_entries[i];
        const QRectF swatch(x, y + (row - SwatchHeight) / 2, SwatchWidth, SwatchHeight);
        painter->save();
        if (e.swatch) {
            painter->setPen(linePen(e.style.line));
            painter->setBrush(fillBrush(e.style.fill));
            painter->drawRect(swatch.adjusted(2, 0, -2, 0));
        } else {
            painter->setPen(linePen(e.style.line));
            painter->drawLine(
                QPointF(swatch.left(), swatch.center().y()), QPointF(swatch.right(), swatch.center().y()));
            SymbolStyle symbol = e.style.symbol;
            symbol.size = std::min(symbol.size, SwatchHeight);
            drawSymbol(painter, swatch.center(), symbol);
        }
        painter->restore();
        painter->setPen(Qt::black);
        painter->drawText(QRectF(x + SwatchWidth + SwatchGap, y, box.width(), row),
            Qt::AlignLeft | Qt::AlignVCenter, e.text);
        y += row;
    }
}

PaintItem::PaintItem(QCustomPlot* plot, Paint paint, bool clipToPlotArea, int room)
    : QCPAbstractItem(plot)
    , m_paint(std::move(paint))
    , m_room(room)
{
    setClipToAxisRect(clipToPlotArea);
}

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

bool sameScatterStyle(const QCPScatterStyle& a, const QCPScatterStyle& b)
{
    return a.shape() == b.shape() && a.size() == b.size() && a.pen() == b.pen() && a.brush() == b.brush()
        && a.customPath() == b.customPath();
}

// How far a symbol reaches from its centre, pen included.
double symbolReach(const QCPScatterStyle& style, const QPen& pen)
{
    double reach = style.size(); // generous for the built-in shapes (crosses and stars reach size/2 * 1.42)
    double penScale = 1;
    if (style.shape() == QCPScatterStyle::ssCustom) {
        const QRectF b = style.customPath().boundingRect();
        const double most = std::max({ std::abs(b.left()), std::abs(b.right()), std::abs(b.top()),
            std::abs(b.bottom()) });
        reach = most * style.size() / 6.0;
        penScale = pen.isCosmetic() ? 1 : std::max(1.0, style.size() / 6.0); // the path is drawn scaled
    }
    return reach + std::max(1.0, pen.widthF()) * penScale;
}

} // namespace

namespace {

std::atomic<bool> stampsBlendDirectly{ true };
std::atomic<std::uint64_t> stampPictures { 0 };

// Where a point's stamp goes: the pixel of its centre and its quarter-pixel phase; false for a point
// that is not drawn.
inline bool stampPlace(double x, double y, int steps, int& wx, int& wy, int& fx, int& fy)
{
    if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6)
        return false;
    const double qx = std::round(x * steps);
    const double qy = std::round(y * steps);
    const double fwx = std::floor(qx / steps);
    const double fwy = std::floor(qy / steps);
    fx = int(qx - fwx * steps);
    fy = int(qy - fwy * steps);
    wx = int(fwx);
    wy = int(fwy);
    return true;
}

// QPainter's source-over of a premultiplied pixel onto a 32-bit one, to the bit: each channel of the
// picture times (255 - source alpha) / 255 with its rounding, plus the source; an opaque source is
// copied, an all-zero one leaves the pixel.
inline quint32 stampByteMul(quint32 x, quint32 a)
{
    quint32 t = (x & 0xff00ff) * a;
    t = (t + ((t >> 8) & 0xff00ff) + 0x800080) >> 8;
    t &= 0xff00ff;
    x = ((x >> 8) & 0xff00ff) * a;
    x = (x + ((x >> 8) & 0xff00ff) + 0x800080);
    x &= 0xff00ff00;
    return x | t;
}

// Without a branch per pixel (the pixels of a stamp's edge alternate between kinds): an opaque source
// gives s + 0, an all-zero one 0 + the pixel itself, both exactly. Four pixels at a time where SSE2 is
// at hand, with the same arithmetic in 16-bit lanes (no lane overflows: 255 * 255 + 254 + 128).
inline void stampBlendRow(quint32* dst, const quint32* src, int count)
{
    int i = 0;
#if defined(__SSE2__)
    const __m128i lowBytes = _mm_set1_epi32(0x00ff00ff);
    const __m128i full = _mm_set1_epi16(255);
    const __m128i half = _mm_set1_epi16(0x80);
    for (; i + 4 <= count; i += 4) {
        const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i a = _mm_srli_epi32(s, 24);
        a = _mm_sub_epi16(full, _mm_or_si128(a, _mm_slli_epi32(a, 16)));
        __m128i rb = _mm_mullo_epi16(_mm_and_si128(d, lowBytes), a);
        __m128i ag = _mm_mullo_epi16(_mm_srli_epi16(d, 8), a);
        rb = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(rb, _mm_srli_epi16(rb, 8)), half), 8);
        ag = _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(ag, _mm_srli_epi16(ag, 8)), half), 8);
        const __m128i scaled = _mm_or_si128(rb, _mm_slli_epi16(ag, 8));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_add_epi32(s, scaled));
    }
#endif
    for (; i < count; ++i) {
        const quint32 s = src[i];
        dst[i] = s + stampByteMul(dst[i], 255 - (s >> 24));
    }
}

// Rows are dealt to the threads in strips of this many, in turn, so that each thread gets a share of
// the crowded rows; a thread is worth it from this many points on; points are placed this many at a
// time.
constexpr int StampStripRows = 8;
constexpr std::size_t StampThreadPoints = 16384;
constexpr std::size_t StampChunkPoints = 131072;

} // namespace

void SymbolStamps::setDirectBlending(bool on)
{
    stampsBlendDirectly.store(on, std::memory_order_relaxed);
}

std::uint64_t SymbolStamps::picturesDrawn()
{
    return stampPictures.load(std::memory_order_relaxed);
}

bool SymbolStamps::prepare(QCPPainter* painter, const QCPScatterStyle& style, const QPen& defaultPen, QTransform& t)
{
    if (style.isNone() || painter->modes().testFlag(QCPPainter::pmVectorized))
        return false;
    const QPaintDevice* device = painter->device();
    if (!device || (device->devType() != QInternal::Image && device->devType() != QInternal::Pixmap)
        || device->devicePixelRatioF() != 1.0)
        return false;
    // The chart painter shifts by half a pixel while antialiasing: stamps are placed in device pixels.
    t = painter->deviceTransform();
    if (t.type() > QTransform::TxTranslate)
        return false;
    const QPen pen = style.isPenDefined() ? style.pen() : defaultPen;

    const bool antialiased = painter->testRenderHint(QPainter::Antialiasing);
    if (!m_ready || antialiased != m_antialiased || !sameScatterStyle(style, m_style)
        || defaultPen != m_defaultPen) {
        m_style = style;
        m_defaultPen = defaultPen;
        m_antialiased = antialiased;
        m_half = int(std::ceil(symbolReach(style, pen))) + 1;
        m_images = sharedStamps(style, defaultPen, antialiased);
        m_ready = true;
    }
    return true;
}

bool SymbolStamps::draw(
    QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style, const QPen& defaultPen)
{
    QTransform t;
    if (!prepare(painter, style, defaultPen, t))
        return false;
    painter->save();
    painter->resetTransform();
    const PointAt pointAt = [&points](std::size_t i, QPointF& pixel) {
        pixel = points[qsizetype(i)];
        return true;
    };
    if (!blendDirectly(painter, size_t(points.size()), pointAt, t.dx(), t.dy())) {
        for (const QPointF& p : points) {
            int wx, wy, fx, fy;
            if (stampPlace(p.x() + t.dx(), p.y() + t.dy(), Steps, wx, wy, fx, fy))
                painter->drawImage(QPoint(wx - m_half, wy - m_half), stamp(fx, fy).image);
        }
    }
    painter->restore();
    style.applyTo(painter, defaultPen);
    return true;
}

bool SymbolStamps::blend(QCPPainter* painter, std::size_t count, const PointAt& pointAt,
    const QCPScatterStyle& style, const QPen& defaultPen)
{
    QTransform t;
    if (!prepare(painter, style, defaultPen, t))
        return false;
    painter->save();
    painter->resetTransform();
    const bool blended = blendDirectly(painter, count, pointAt, t.dx(), t.dy());
    painter->restore();
    if (blended)
        style.applyTo(painter, defaultPen);
    return blended;
}

bool SymbolStamps::blendDirectly(QPainter* painter, std::size_t count, const PointAt& pointAt, double dx, double dy)
{
    if (!stampsBlendDirectly.load(std::memory_order_relaxed) || painter->device()->devType() != QInternal::Image
        || !painter->paintEngine() || painter->paintEngine()->type() != QPaintEngine::Raster
        || painter->compositionMode() != QPainter::CompositionMode_SourceOver || painter->opacity() != 1.0)
        return false;
    auto* image = static_cast<QImage*>(painter->device());
    if (image->format() != QImage::Format_ARGB32_Premultiplied && image->format() != QImage::Format_RGB32)
        return false;
    // The painter's transform is reset: its clip is in pixels. A clip of one rectangle on whole pixels
    // clips the stamps as QPainter does; any other shape, and edges between pixels (which QPainter
    // rounds its own way), go through QPainter.
    QRect clip = image->rect();
    if (painter->hasClipping()) {
        const QRectF bounds = painter->clipBoundingRect();
        const auto whole = [](double v) { return v == std::floor(v) && std::abs(v) < 1e8; };
        if (!whole(bounds.left()) || !whole(bounds.top()) || !whole(bounds.right()) || !whole(bounds.bottom()))
            return false;
        const QRect rect(int(bounds.left()), int(bounds.top()), int(bounds.width()), int(bounds.height()));
        const QRegion region = painter->clipRegion();
        if (region.rectCount() != 1 || region.boundingRect() != rect)
            return false;
        clip &= rect;
    }
    // Stamp positions are kept in 16 bits.
    if (image->width() > 30000 || image->height() > 30000)
        return false;
    if (clip.isEmpty() || count == 0)
        return true;
    for (int fy = 0; fy < Steps; ++fy) // made here, never by the bands below
        for (int fx = 0; fx < Steps; ++fx)
            stamp(fx, fy);
    const int side = 2 * m_half + 2;
    // The pixels the painter itself writes to (the picture is not detached from them).
    uchar* bits = const_cast<uchar*>(std::as_const(*image).constBits());
    const qsizetype stride = image->bytesPerLine();
    const int left = clip.left();
    const int right = clip.left() + clip.width(); // past the last column
    const int top = clip.top();
    const int bottom = clip.top() + clip.height(); // past the last row
    const int strips = (clip.height() + StampStripRows - 1) / StampStripRows;
    // Stamps are placed a chunk of points at a time (the points' parts over the threads), then blended
    // (the rows' strips over the threads).
    const std::size_t chunk = std::min(count, StampChunkPoints);
    if (m_placed.size() < chunk)
        m_placed.resize(chunk);
    for (std::size_t chunkBegin = 0; chunkBegin < count; chunkBegin += chunk) {
        const std::size_t n = std::min(chunk, count - chunkBegin);
        basic::parallelParts(n, StampThreadPoints, [&](std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) {
                Placed& placed = m_placed[i];
                placed.stamp = -1;
                QPointF at;
                int wx, wy, fx, fy;
                if (!pointAt(chunkBegin + i, at) || !stampPlace(at.x() + dx, at.y() + dy, Steps, wx, wy, fx, fy))
                    continue;
                const int y = wy - m_half;
                const int x = wx - m_half;
                if (y >= bottom || y + side <= top || x >= right || x + side <= left)
                    continue;
                placed = { qint16(x), qint16(y), qint16(fy * Steps + fx) };
            }
        });
        const std::size_t shares
            = std::max<std::size_t>(1, std::min({ std::size_t(basic::workerCount()), std::size_t(strips), n / StampThreadPoints }));
        // Each share takes every stamp in point order and blends its rows of the strips k, k + shares,
        // k + 2 shares ... for each k of its own: each pixel is blended in the same sequence however
        // the rows are dealt.
        basic::parallelParts(shares, 1, [&](std::size_t firstShare, std::size_t endShare) {
            const auto mine = [&](int row) {
                const std::size_t share = std::size_t((row - top) / StampStripRows) % shares;
                return share >= firstShare && share < endShare;
            };
            for (std::size_t i = 0; i < n; ++i) {
                const Placed p = m_placed[i];
                if (p.stamp < 0)
                    continue;
                const Stamp& s = (*m_images)[size_t(p.stamp)];
                const int x = p.x;
                const int y = p.y;
                const int y1 = std::min(y + side, bottom);
                for (int row = std::max(y, top); row < y1;) {
                    // To the end of this strip, or of the stamp.
                    const int stripEnd = std::min(y1, top + ((row - top) / StampStripRows + 1) * StampStripRows);
                    if (!mine(row)) {
                        row = stripEnd;
                        continue;
                    }
                    for (; row < stripEnd; ++row) {
                        const std::pair<int, int> span = s.spans[size_t(row - y)];
                        const int x0 = std::max(x + span.first, left);
                        const int x1 = std::min(x + span.second, right);
                        if (x0 >= x1)
                            continue;
                        auto* dst = reinterpret_cast<quint32*>(bits + stride * row) + x0;
                        const auto* src = reinterpret_cast<const quint32*>(s.image.constScanLine(row - y)) + (x0 - x);
                        stampBlendRow(dst, src, x1 - x0);
                    }
                }
            }
        });
    }
    return true;
}

std::shared_ptr<SymbolStamps::StampSet> SymbolStamps::sharedStamps(
    const QCPScatterStyle& style, const QPen& defaultPen, bool antialiased)
{
    // The default pen draws only a style without a pen of its own.
    const QPen pen = style.isPenDefined() ? style.pen() : defaultPen;
    struct Look {
        QCPScatterStyle style;
        QPen pen;
        bool antialiased;
        std::shared_ptr<StampSet> stamps;
    };
    // The looks drawn last, the latest at the back. Never destroyed: a static list would destroy its pens
    // and brushes after the application is gone.
    static std::mutex mutex;
    static auto* looks = new std::vector<Look>;
    constexpr std::size_t MostLooks = 64;
    const std::lock_guard lock(mutex);
    for (auto it = looks->begin(); it != looks->end(); ++it) {
        if (it->antialiased == antialiased && it->pen == pen && sameScatterStyle(it->style, style)) {
            std::rotate(it, it + 1, looks->end());
            return looks->back().stamps;
        }
    }
    if (looks->size() >= MostLooks)
        looks->erase(looks->begin());
    looks->push_back({ style, pen, antialiased, std::make_shared<StampSet>(std::size_t(Steps * Steps)) });
    return looks->back().stamps;
}

const SymbolStamps::Stamp& SymbolStamps::stamp(int fx, int fy)
{
    Stamp& s = (*m_images)[size_t(fy * Steps + fx)];
    if (s.image.isNull()) {
        stampPictures.fetch_add(1, std::memory_order_relaxed);
        const int side = 2 * m_half + 2;
        s.image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        s.image.fill(Qt::transparent);
        {
            QCPPainter p(&s.image);
            p.setRenderHint(QPainter::Antialiasing, m_antialiased);
            m_style.applyTo(&p, m_defaultPen);
            m_style.drawShape(&p, m_half + double(fx) / Steps, m_half + double(fy) / Steps);
        }
        s.spans.assign(size_t(side), { 0, 0 });
        for (int y = 0; y < side; ++y) {
            const auto* row = reinterpret_cast<const quint32*>(s.image.constScanLine(y));
            int first = 0, last = side;
            while (first < side && row[first] == 0)
                ++first;
            while (last > first && row[last - 1] == 0)
                --last;
            s.spans[size_t(y)] = { first, last };
        }
    }
    return s;
}

} // namespace chart
