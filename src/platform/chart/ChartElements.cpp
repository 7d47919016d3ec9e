// QCustomPlot building blocks of the chart view: text and legend elements, painted items, tickers.
#include "platform/chart/ChartElements.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/basic/NumberRules.h"
#include "platform/chart/ChartDrawing.h"

#include <QFontMetricsF>

namespace chart {

namespace {

constexpr int TextPadding = 3;
constexpr int LegendPadding = 5;
constexpr int SwatchWidth = 26;
constexpr int SwatchHeight = 12;
constexpr int SwatchGap = 6;

QVector<QString> numberLabels(const QVector<double>& ticks)
{
    // Ticks are multiples of their step; a sum that should be 0 can land a hair beside it.
    const double step = ticks.size() > 1 ? std::abs(ticks[1] - ticks[0]) : 0;
    QVector<QString> labels;
    labels.reserve(ticks.size());
    for (double t : ticks)
        labels << basic::numberText(step > 0 && std::abs(t) < step * 1e-9 ? 0.0 : t);
    return labels;
}

} // namespace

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
}

QSize TextElement::minimumOuterSizeHint() const
{
    if (isEmpty())
        return QSize(0, 0);
    const QSizeF s = turnedTextSize(m_text, m_font, m_degrees);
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
    // A level text wider than the chart (a long header) is drawn smaller rather than cut at both ends.
    QFont font = m_font;
    if (m_degrees == 0 && mRect.width() > 2 * TextPadding) {
        const double wide = turnedTextSize(m_text, font, 0).width();
        const double room = mRect.width() - 2 * TextPadding;
        if (wide > room && font.pointSizeF() > 0)
            font.setPointSizeF(std::max(5.0, font.pointSizeF() * room / wide));
    }
    drawTurnedText(painter, QRectF(mRect).center(), m_text, font, Qt::black, m_degrees);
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
    m_entries = std::move(entries);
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

PaintItem::PaintItem(QCustomPlot* plot, Paint paint, bool clipToPlotArea)
    : QCPAbstractItem(plot)
    , m_paint(std::move(paint))
{
    setClipToAxisRect(clipToPlotArea);
}

QVector<QString> NumberTicker::createLabelVector(const QVector<double>& ticks, const QLocale&, QChar, int)
{
    return numberLabels(ticks);
}

QVector<double> LabelTicker::createTickVector(double tickStep, const QCPRange& range)
{
    if (m_inMap)
        return QCPAxisTickerText::createTickVector(tickStep, range);
    if (m_keys.empty())
        return {};
    // As the map: the keys in the range and one beyond it on either side.
    auto start = std::lower_bound(m_keys.begin(), m_keys.end(), range.lower);
    auto end = std::upper_bound(m_keys.begin(), m_keys.end(), range.upper);
    if (start != m_keys.begin())
        --start;
    if (end != m_keys.end())
        ++end;
    return QVector<double>(start, end);
}

QString LabelTicker::getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision)
{
    if (m_inMap)
        return QCPAxisTickerText::getTickLabel(tick, locale, formatChar, precision);
    const auto at = std::lower_bound(m_keys.begin(), m_keys.end(), tick);
    if (at == m_keys.end() || tick < *at)
        return QString();
    return m_texts[size_t(at - m_keys.begin())];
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
    if (m_widest < 0) {
        // The labels do not change after the ticker is made: measure once, and only the longest texts
        // (a label a character shorter is never wider than one of those by more than a narrow glyph).
        qsizetype longest = 0;
        forEachText([&](const QString& text) { longest = std::max(longest, text.size()); });
        m_widest = 0;
        int measured = 0;
        forEachText([&](const QString& text) {
            if (text.size() + 1 < longest || measured >= 200)
                return;
            m_widest = std::max(m_widest, metrics.horizontalAdvance(text));
            ++measured;
        });
    }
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
    for (qsizetype i = 0; i < all.size(); ++i) {
        const bool keep = whole ? (static_cast<long long>(all[i]) % k == 0) : (i % k == 0);
        if (keep)
            kept << all[i];
    }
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

bool SymbolStamps::draw(
    QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style, const QPen& defaultPen)
{
    if (style.isNone() || painter->modes().testFlag(QCPPainter::pmVectorized))
        return false;
    const QPaintDevice* device = painter->device();
    if (!device || (device->devType() != QInternal::Image && device->devType() != QInternal::Pixmap)
        || device->devicePixelRatioF() != 1.0)
        return false;
    // The chart painter shifts by half a pixel while antialiasing: stamps are placed in device pixels.
    const QTransform t = painter->deviceTransform();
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
        m_images.assign(size_t(Steps * Steps), QImage());
        m_ready = true;
    }
    painter->save();
    painter->resetTransform();
    for (const QPointF& p : points) {
        const double x = p.x() + t.dx();
        const double y = p.y() + t.dy();
        if (!std::isfinite(x) || !std::isfinite(y) || std::abs(x) > 1e6 || std::abs(y) > 1e6)
            continue;
        const double qx = std::round(x * Steps);
        const double qy = std::round(y * Steps);
        const double wx = std::floor(qx / Steps);
        const double wy = std::floor(qy / Steps);
        const int fx = int(qx - wx * Steps);
        const int fy = int(qy - wy * Steps);
        painter->drawImage(QPoint(int(wx) - m_half, int(wy) - m_half), stamp(fx, fy));
    }
    painter->restore();
    style.applyTo(painter, defaultPen);
    return true;
}

const QImage& SymbolStamps::stamp(int fx, int fy)
{
    QImage& image = m_images[size_t(fy * Steps + fx)];
    if (image.isNull()) {
        const int side = 2 * m_half + 2;
        image = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QCPPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing, m_antialiased);
        m_style.applyTo(&p, m_defaultPen);
        m_style.drawShape(&p, m_half + double(fx) / Steps, m_half + double(fy) / Steps);
    }
    return image;
}

namespace {
// Tick marks between numbered ticks at the spacing asked for, where it divides the step into at most
// a hundred parts; otherwise the ticker's own choice.
int subTicksFor(double tickStep, double spacing, int fallback)
{
    if (!(spacing > 0) || !(tickStep > spacing))
        return spacing > 0 && tickStep > 0 ? 0 : fallback;
    const double parts = tickStep / spacing;
    const double whole = std::round(parts);
    if (whole > 100 || std::abs(parts - whole) > 1e-9 * whole)
        return fallback;
    return static_cast<int>(whole) - 1;
}
} // namespace

int NumberTicker::getSubTickCount(double tickStep)
{
    return subTicksFor(tickStep, m_tickSpacing, QCPAxisTicker::getSubTickCount(tickStep));
}

int FixedNumberTicker::getSubTickCount(double tickStep)
{
    return subTicksFor(tickStep, m_tickSpacing, QCPAxisTickerFixed::getSubTickCount(tickStep));
}

QVector<QString> FixedNumberTicker::createLabelVector(
    const QVector<double>& ticks, const QLocale&, QChar, int)
{
    return numberLabels(ticks);
}

} // namespace chart
