// QCustomPlot building blocks of the chart view: text and legend elements, painted items, text tickers.
#pragma once

#include "platform/chart/ChartBuildBatches.h"
#include "platform/chart/ChartTypes.h"

#include <QHash>
#include <QStringList>
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <qcustomplot.h>
#include <vector>

namespace chart {

// A text in the layout (header, footer, the titles beside the y axes), turned by 0, 90 or 270 degrees.
// Empty or hidden, it takes no room. A level slot (header, footer) grows sideways only, an upright
// slot (beside an axis) only upwards.
class TextElement : public QCPLayoutElement {
public:
    TextElement(QCustomPlot* plot, bool uprightSlot);
    void setContent(const QString& text, const QFont& font, double degrees, bool showing);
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

// An item that paints whatever its function paints; clipped to the plot area when asked.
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
        return QCPAbstractItem::clipRect().adjusted(-m_room, -m_room, m_room, m_room);
    }

private:
    Paint m_paint;
    int m_room;
};

// Text annotation from (value, text) labels: the ticks and labels QCPAxisTickerText gives when each
// label is added with addTick (equal values keep the first value and the last text), kept in two
// sorted arrays instead of a map node per label. Labels with a non-finite value go through the map.
// An axis's label store whose values rise strictly is read where it is, and a text is made only for a
// tick that is shown.
class LabelTicker : public QCPAxisTickerText {
public:
    // count labels; valueAt(i) and textAt(i) for i in [0, count), in the order they were added. A long
    // list is taken asking questions as it goes: once one says no, false, the ticker holding part of it.
    template <class ValueAt, class TextAt>
    bool setLabels(size_t count, ValueAt valueAt, TextAt textAt, BatchQuestions& questions)
    {
        m_keys.clear();
        m_texts.clear();
        m_store = ValueLabels();
        m_inStore = false;
        m_inMap = false;
        m_alsoMeasured = QStringList();
        m_alsoMeasuredFrom = 0;
        bool finite = true, sorted = true;
        double previous = 0;
        for (size_t i = 0; i < count && finite; ++i) {
            const double v = valueAt(i);
            finite = std::isfinite(v);
            sorted = sorted && (i == 0 || !(v < previous));
            previous = v;
            if (!questions.done())
                return false;
        }
        if (!finite) {
            m_inMap = true;
            for (size_t i = 0; i < count; ++i) {
                addTick(valueAt(i), textAt(i));
                if (!questions.done())
                    return false;
            }
            return true;
        }
        std::vector<size_t> order;
        std::vector<double> values;
        if (!sorted) {
            values.reserve(count);
            order.resize(count);
            for (size_t i = 0; i < count; ++i) {
                values.push_back(valueAt(i));
                order[i] = i;
                if (!questions.done())
                    return false;
            }
            if (!sortAsking(
                    order, [&values](size_t a, size_t b) { return values[a] < values[b]; }, questions))
                return false;
        }
        m_keys.reserve(count);
        m_texts.reserve(count);
        for (size_t k = 0; k < count; ++k) {
            const size_t i = sorted ? k : order[k];
            const double v = sorted ? valueAt(i) : values[i];
            if (!m_keys.empty() && !(m_keys.back() < v))
                m_texts.back() = textAt(i);
            else {
                m_keys.push_back(v);
                m_texts.push_back(textAt(i));
            }
            if (!questions.done())
                return false;
        }
        return true;
    }
    template <class ValueAt, class TextAt> void setLabels(size_t count, ValueAt valueAt, TextAt textAt)
    {
        const std::function<bool()> always;
        BatchQuestions none(always);
        setLabels(count, valueAt, textAt, none);
    }
    // Texts of labels left out as they can never show, beyond every label set (texts[from] and on), whose
    // values rise above all of those: measured with them for the room a label takes, as when they were set.
    void measureAlso(QStringList texts, size_t from)
    {
        m_alsoMeasured = std::move(texts);
        m_alsoMeasuredFrom = from;
    }
    // An axis's labels: shared as they are when their values rise strictly, else as above.
    bool setLabels(const ValueLabels& labels, BatchQuestions& questions);
    void setLabels(const ValueLabels& labels)
    {
        const std::function<bool()> always;
        BatchQuestions none(always);
        setLabels(labels, none);
    }

protected:
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;
    QString getTickLabel(double tick, const QLocale& locale, QChar formatChar, int precision) override;
    // The widest label in pixels, measuring only the longest texts (by characters; at most 200 of them,
    // in the order of their values): a text a character shorter is never wider than one of those by
    // more than a narrow glyph.
    double widestLongText(const QFontMetricsF& metrics) const;

private:
    size_t keyCount() const { return m_inStore ? m_store.size() : m_keys.size(); }
    double key(size_t i) const { return m_inStore ? m_store.value(i) : m_keys[i]; }
    size_t firstKeyNotBelow(double v) const; // as std::lower_bound
    size_t firstKeyAbove(double v) const; // as std::upper_bound

    std::vector<double> m_keys; // ascending, distinct
    std::vector<QString> m_texts;
    ValueLabels m_store; // read in place when m_inStore
    bool m_inStore = false;
    bool m_inMap = false;
    QStringList m_alsoMeasured;
    size_t m_alsoMeasuredFrom = 0;
};

// Text annotation of the x axis that, where its labels would overlap, shows every k-th one (k of 1, 2,
// 5, 10, 20, 50 ...; whole values at multiples of k), as measured on the axis's last laid-out length.
class ThinnedTextTicker : public LabelTicker {
public:
    ThinnedTextTicker(QCPAxis* axis, QFont font, double degrees)
        : m_axis(axis)
        , m_font(std::move(font))
        , m_degrees(degrees)
    {
    }

protected:
    QVector<double> createTickVector(double tickStep, const QCPRange& range) override;

private:
    QCPAxis* m_axis;
    QFont m_font;
    double m_degrees;
    double m_widest = -1; // the widest label in pixels, once measured
};

// Scatter symbols stamped from small pictures drawn once per style, instead of one path per point (a
// path costs microseconds; 100,000 symbols took a quarter of a control chart's whole path). Points are
// placed to a quarter pixel, each quarter position with its own picture, so edges move by at most an
// eighth of a pixel. Only raster output at whole-pixel offsets is stamped; vector output (print, PDF)
// and scaled or turned painters draw the paths.
// On a plain picture (32-bit pixels, drawn over at full opacity, clipped to at most one rectangle) the
// stamps are blended into its pixels directly, with QPainter's own arithmetic, in strips of rows over
// the cores: QPainter's set-up for each small picture cost far more than blending its few pixels.
class SymbolStamps {
public:
    // False when the painter cannot take stamps; the caller then draws the paths itself. The painter's
    // pen and brush are left as the style set them.
    bool draw(QCPPainter* painter, const QVector<QPointF>& points, const QCPScatterStyle& style,
        const QPen& defaultPen);
    // The pixel of point i (0 <= i < count) in the painter's coordinates, false for a point not drawn.
    // Called from several threads at once.
    using PointAt = std::function<bool(std::size_t i, QPointF& pixel)>;
    // Blends the stamps of count points straight into the painter's picture, in point order; false
    // (nothing drawn) when the painter does not allow it: the caller then draws the points by draw().
    bool blend(QCPPainter* painter, std::size_t count, const PointAt& pointAt, const QCPScatterStyle& style,
        const QPen& defaultPen);

    // Whether stamps may be blended into a picture's pixels directly (the default); off, every stamp
    // goes through QPainter::drawImage. For tests that compare the two.
    static void setDirectBlending(bool on);
    // How many stamp pictures this process has drawn (each takes a painter of its own).
    static std::uint64_t picturesDrawn();

private:
    static constexpr int Steps = 4; // positions per pixel along each direction
    struct Stamp {
        QImage image;
        // Per row of the picture, the first pixel and the one past the last that are not all zero.
        std::vector<std::pair<int, int>> spans;
    };
    struct Placed {
        qint16 x, y; // the stamp's top left pixel
        qint16 stamp; // its index in m_images, -1 for a point not drawn
    };
    // The stamps of one look, shared by every series drawn in it: a chart of thousands of series in a
    // few looks makes each look's pictures once (a picture costs a painter of its own).
    using StampSet = std::vector<Stamp>;
    static std::shared_ptr<StampSet> sharedStamps(
        const QCPScatterStyle& style, const QPen& defaultPen, bool antialiased);
    const Stamp& stamp(int fx, int fy);
    // Ready for this painter and style; t is the painter's device transform (a translation).
    bool prepare(QCPPainter* painter, const QCPScatterStyle& style, const QPen& defaultPen, QTransform& t);
    // The painter's transform already reset.
    bool blendDirectly(QPainter* painter, std::size_t count, const PointAt& pointAt, double dx, double dy);

    QCPScatterStyle m_style;
    QPen m_defaultPen;
    bool m_antialiased = true;
    int m_half = 0;
    bool m_ready = false;
    std::shared_ptr<StampSet> m_images; // Steps x Steps, made on first use
    std::vector<Placed> m_placed; // a chunk of points' stamps, kept between calls
};

} // namespace chart
