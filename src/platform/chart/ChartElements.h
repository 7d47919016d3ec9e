// QCustomPlot building blocks of the chart view: text and legend elements, painted items.
#pragma once

#include "platform/chart/ChartTypes.h"

#include <QFont>
#include <QHash>
#include <QSize>
#include <QString>
#include <cstddef>
#include <functional>
#include <qcustomplot.h>
#include <vector>

namespace chart {

// A layerable's clip grown by room round the plot area (what the symbols' room holds), within the chart. The
// plot draws each layerable in its clip moved a pixel up (QCPLayer::draw): the room is held to the rows that
// move onto the picture's. A picture's edge would cut what reaches further; a printed page goes on.
inline QRect roomWithinChart(const QCustomPlot* plot, const QRect& clip, int room)
{
    return clip.adjusted(-room, -room, room, room) & plot->viewport().translated(0, 1);
}

// A text in the layout (header, footer, the titles beside the y axes, a turned title under the x axis),
// turned by 0, 90 or 270 degrees. Empty or hidden, it takes no room. A level slot (header, footer, under an
// axis) grows sideways only, an upright slot (beside an axis) only upwards.
class TextElement : public QCPLayoutElement {
public:
    TextElement(QCustomPlot* plot, bool uprightSlot);
    void setContent(const QString& text, const QFont& font, double degrees, bool showing);
    // Drawn centred across that element (the plot area an axis title belongs to) rather than its own slot.
    void centreAcross(const QCPLayoutElement* element) { m_centreAcross = element; }
    QSize minimumOuterSizeHint() const override;
    QSize maximumOuterSizeHint() const override;

protected:
    void draw(QCPPainter* painter) override;

private:
    // A level text as it is drawn in a room narrower than it: its lines and font.
    struct LevelLayout {
        QString text;
        QFont font;
    };
    LevelLayout levelLayout(double room) const;
    bool isEmpty() const { return !m_showing || m_text.isEmpty(); }
    QString m_text;
    QFont m_font;
    double m_degrees = 0;
    bool m_showing = true;
    bool m_upright;
    const QCPLayoutElement* m_centreAcross = nullptr;
    mutable double m_layoutRoom = -1; // the room m_layout was made for
    mutable LevelLayout m_layout;
};

struct LegendEntry {
    QString text;
    bool swatch = false; // a filled box (bars, slices); otherwise a line through a symbol
    SeriesStyle style;
};

// The legend: a title and one row per entry, in a border, centred in its cell right of the chart area.
// It shows the first entries that fit in its cell; beside the chart area it asks for room for the
// title and one entry only, so that a long legend does not squeeze the header and the footer.
class LegendElement : public QCPLayoutElement {
public:
    explicit LegendElement(QCustomPlot* plot);
    void setContent(const Legend& legend, std::vector<LegendEntry> entries);
    QSize minimumOuterSizeHint() const override;
    // Unbounded along the side it stands on: the smallest maximum of a layout row (or column) caps the
    // whole row (column).
    QSize maximumOuterSizeHint() const override
    {
        const QSize least = minimumOuterSizeHint();
        return m_aboveOrBelow ? QSize(QWIDGETSIZE_MAX, least.height())
                              : QSize(least.width(), QWIDGETSIZE_MAX);
    }
    void setAboveOrBelow(bool aboveOrBelow) { m_aboveOrBelow = aboveOrBelow; }
    QRect boxRect() const; // where the legend is drawn, empty when it shows nothing

protected:
    void draw(QCPPainter* painter) override;

private:
    bool isEmpty() const;
    QSize boxSize(size_t entries) const; // the box showing the first entries
    size_t shownEntries() const; // how many entries fit in the laid-out cell
    double rowHeight() const;
    Legend m_legend;
    std::vector<LegendEntry> m_entries;
    bool m_aboveOrBelow = false;
    // Measured once per content: the widest line and the row height.
    double m_width = 0;
    double m_row = 0;
    // Text advances of the legend font, kept over rebuilds of the same chart.
    QFont m_measuredFont;
    QHash<QString, double> m_advances;
};

// An item that paints whatever its function paints; clipped to the plot area when asked, with the room
// given round it, within the chart.
class PaintItem : public QCPAbstractItem {
public:
    using Paint = std::function<void(QCPPainter*)>;
    // room: pixels around the plot area that still belong to it, as the symbols' room (ChartScene).
    PaintItem(QCustomPlot* plot, Paint paint, bool clipToPlotArea, int room = 0);
    double selectTest(const QPointF&, bool, QVariant* = nullptr) const override { return -1; }

protected:
    void draw(QCPPainter* painter) override { m_paint(painter); }
    QRect clipRect() const override
    {
        return roomWithinChart(parentPlot(), QCPAbstractItem::clipRect(), m_room);
    }

private:
    Paint m_paint;
    int m_room;
};

} // namespace chart
