// QCustomPlot building blocks of the chart view: text and legend elements, painted items.
#include "platform/chart/ChartElements.h"

#include "platform/chart/ChartDrawing.h"

#include <QFontMetricsF>
#include <QtMath>
#include <algorithm>
#include <cmath>
#include <utility>

namespace chart {

namespace {

// Sizes and paints a chart's texts and its legend as QCustomPlot layout elements, and wraps a
// paint function as a plot item. Content comes in through setContent; the layout then asks for
// size hints, and draw paints within the cell the layout has given (mRect). A text's fitted layout
// is kept between hint and draw, so that the height reserved and the lines painted agree. The
// legend measures its row height and widest line once in setContent, and its box, its count of
// shown entries and its painting all work from those two numbers.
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
    // A font sized in pixels reports a point size of -1 and is returned unchanged, as it has no
    // point size to scale.
    const double full = font.pointSizeF();
    const double wide = turnedTextSize(text, font, 0).width();
    if (wide <= room || full <= 0)
        return font;
    // A 12 point text 300 wide in a room of 200 starts at 8 points, then goes down by 0.25 until
    // it measures no wider than 200. At 5 points the loop stops whatever the width, so the result
    // may still be wider than room.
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
    // The layout is kept for one room only, told by exact comparison. Callers pass a room above 0,
    // so the -1 that setContent leaves never matches.
    if (room == m_layoutRoom)
        return m_layout;
    const QString shown = drawnText(m_text);
    LevelLayout l { shown, levelTextFitted(shown, m_font, room) };
    // Made much smaller to fit on one line, a long header reads better on two, split at the blank nearest
    // its middle; the element grows to hold them.
    if (l.font.pointSizeF() < 0.75 * m_font.pointSizeF()) {
        const qsizetype middle = shown.size() / 2;
        qsizetype split = -1;
        // Looks outwards from the middle, the left side first at equal distance. "Sales by region"
        // has its middle at 7 and splits at the blank at 8. Index 0 is never reached, so -1 alone
        // means that no blank was found.
        for (qsizetype d = 0; d < middle && split < 0; ++d) {
            if (shown.at(middle - d) == u' ')
                split = middle - d;
            else if (middle + d < shown.size() && shown.at(middle + d) == u' ')
                split = middle + d;
        }
        if (split > 0) {
            const QString two = shown.left(split).trimmed() + u'\n' + shown.mid(split + 1).trimmed();
            const QFont twoFont = levelTextFitted(two, m_font, room);
            // Two lines are taken only where they allow a larger font: beside one very long word
            // the split may gain nothing, and the single line stays.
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
    // With no margins of its own the element's rect is its whole cell; the size hints add
    // TextPadding themselves.
    setAutoMargins(QCP::msNone);
    setMargins(QMargins());
}

void TextElement::setContent(const QString& text, const QFont& font, double degrees, bool showing)
{
    m_text = text;
    m_font = font;
    m_degrees = degrees;
    m_showing = showing;
    // Without this, a new text or font in an unchanged room would be drawn with the old layout.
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
    // The same padding is taken off here as in draw, so that a slot spanning this width finds its
    // layout already made.
    const double room = mParentPlot->viewport().width() - around.left() - around.right() - 2 * TextPadding;
    if (!m_upright && m_degrees == 0 && room > 0 && s.width() > room) {
        const LevelLayout l = levelLayout(room);
        s = turnedTextSize(l.text, l.font, 0);
    }
    // Rounded up before padding, so that no part of a pixel is lost: 100.2 by 15.5 asks for 107 by
    // 22.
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
            // An upright slot only shrinks its text, on one line and past the kept layout; a level
            // slot may also get the two lines its height was asked for.
            const LevelLayout l = m_upright ? LevelLayout { m_text, levelTextFitted(m_text, m_font, room) }
                                            : levelLayout(room);
            drawTurnedText(painter, QRectF(mRect).center(), l.text, l.font, Qt::black, 0);
            return;
        }
    }
    QPointF centre = QRectF(mRect).center();
    // Only the x comes from the other element; the height stays that of the slot. The pointer is
    // not owned, so that element must outlive the drawing done here.
    if (m_centreAcross)
        centre.setX(QRectF(m_centreAcross->rect()).center().x());
    drawTurnedText(painter, centre, m_text, m_font, Qt::black, m_degrees);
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
    // The texts are converted before they are measured, so that the widths kept belong to the very
    // strings draw paints.
    m_legend.text = drawnText(m_legend.text);
    m_entries = std::move(entries);
    for (LegendEntry& e : m_entries)
        e.text = drawnText(e.text);
    const QFont font = toQFont(m_legend.font);
    // Advances hold for one font alone, so another font empties them; with the same font, a
    // rebuilt legend measures only texts it has not met.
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
    // An entry's text of 80 pixels needs 26 + 6 + 80 = 112, so a title of 100 does not widen the
    // legend; a title has no swatch beside it.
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
    // The title counts as one more row: three entries and a title in rows of 14 make 56, and with
    // an inset of 1 the box is 56 + 2 * (5 + 1) = 68 high.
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
    const double room
        = mRect.height() - 2 * (LegendPadding + inset) - (m_legend.text.isEmpty() ? 0 : rowHeight());
    // A negative room must not reach the conversion to size_t, which is undefined for it. The
    // quotient is a first estimate: boxSize rounds up, so the loops below settle the count against
    // the real box.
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
    // The extra width keeps the border off the neighbouring cells; an empty legend must stay at
    // zero, or it would hold a gap open.
    return box.isEmpty() ? box : box + QSize(2 * LegendPadding, 0);
}

QRect LegendElement::boxRect() const
{
    const QSize box = boxSize(shownEntries());
    if (box.isEmpty())
        return QRect();
    // draw places its box by the same sum; the two must change together, or boxRect would no
    // longer tell where the legend is.
    return QRect(QPoint(mRect.center().x() - box.width() / 2, mRect.center().y() - box.height() / 2), box);
}

void LegendElement::draw(QCPPainter* painter)
{
    const size_t shown = shownEntries();
    const QSize size = boxSize(shown);
    if (size.isEmpty())
        return;
    const QRect box(
        QPoint(mRect.center().x() - size.width() / 2, mRect.center().y() - size.height() / 2), size);
    const QFont font = toQFont(m_legend.font);
    const double row = rowHeight();
    const double inset = borderInset(m_legend.borderType, m_legend.borderWidth);
    drawBorder(painter, box, m_legend.borderType, m_legend.borderWidth);

    painter->setFont(font);
    double x = box.left() + inset + LegendPadding;
    double y = box.top() + inset + LegendPadding;
    if (!m_legend.text.isEmpty()) {
        painter->setPen(Qt::black);
        // The rectangle's width is no tight limit: it starts inside the border yet is as wide as
        // the whole box, whose width was made for the longest line.
        painter->drawText(QRectF(x, y, box.width(), row), Qt::AlignLeft | Qt::AlignVCenter, m_legend.text);
        y += row;
    }
    for (size_t i = 0; i < shown; ++i) {
        const LegendEntry& e = m_entries[i];
        const QRectF swatch(x, y + (row - SwatchHeight) / 2, SwatchWidth, SwatchHeight);
        // The entry's pen and brush are undone after its swatch, so that a fill does not carry
        // over into the next row.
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
            // Held to the swatch's 12 pixels so that a large symbol does not run into the rows
            // around it; the style is a copy, so the entry keeps its own size.
            symbol.size = std::min(symbol.size, SwatchHeight);
            drawSymbol(painter, swatch.center(), symbol);
        }
        painter->restore();
        // restore brings back the pen from before the swatch, which without a title is whatever
        // the painter came with.
        painter->setPen(Qt::black);
        painter->drawText(QRectF(x + SwatchWidth + SwatchGap, y, box.width(), row),
            Qt::AlignLeft | Qt::AlignVCenter, e.text);
        y += row;
    }
}

// The function is kept and called at each drawing of the item, so it must not be empty, and
// whatever it refers to must live as long as the item.
PaintItem::PaintItem(QCustomPlot* plot, Paint paint, bool clipToPlotArea, int room)
    : QCPAbstractItem(plot)
    , m_paint(std::move(paint))
    , m_room(room)
{
    setClipToAxisRect(clipToPlotArea);
}

} // namespace chart
