// What a chart's text labels leave unseen: a label drawn again where an equal label is drawn later, and a
// label deep under the boxes of labels drawn after it.
#pragma once

#include "platform/chart/ChartTypes.h"

#include <QHashFunctions>
#include <QRectF>
#include <QSize>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <unordered_set>
#include <vector>

namespace chart {

// Labels met from the top (the one drawn last first): whether a label draws just what a label met before
// it draws, at the same place. The later one paints every pixel of it again.
class SameLabelDrawings {
public:
    // True when an equal drawing was met before; else this one is remembered (label must outlive this).
    bool metBefore(const ChartLabel& label, const QRectF& box)
    {
        return !m_met.insert({ &label, box }).second;
    }

private:
    struct Drawing {
        const ChartLabel* label;
        QRectF box;
    };
    struct Hash {
        size_t operator()(const Drawing& d) const
        {
            return qHashMulti(0, d.label->text, d.box.x(), d.box.y(), d.box.width(), d.box.height());
        }
    };
    struct Same {
        bool operator()(const Drawing& a, const Drawing& b) const
        {
            const ChartLabel& l = *a.label;
            const ChartLabel& r = *b.label;
            return a.box == b.box && l.text == r.text && l.rotation == r.rotation && l.font == r.font
                && l.hasBackground == r.hasBackground
                && (!l.hasBackground || l.backgroundColor == r.backgroundColor)
                && l.borderType == r.borderType
                && (l.borderType == Border::None || l.borderWidth == r.borderWidth);
        }
    };
    std::unordered_set<Drawing, Hash, Same> m_met;
};

// How deep the boxes of labels drawn later lie on each tile of the picture, a box counted on the tiles it
// covers whole. A label each of whose pixels lies under Deep boxes or more is not drawn: a pile that deep
// is ink whatever it is made of, and a chart of millions of labels at a few points paints what fits.
class LabelPile {
public:
    static constexpr int Deep = 64;
    static constexpr int Tile = 8; // pixels a side

    explicit LabelPile(QSize pixels)
        : m_columns((std::max(0, pixels.width()) + Tile - 1) / Tile)
        , m_rows((std::max(0, pixels.height()) + Tile - 1) / Tile)
        , m_depth(size_t(m_columns) * size_t(m_rows), 0)
    {
    }

    // Whether every pixel of the picture within reach (in the picture's pixels) lies under Deep boxes.
    bool deep(const QRectF& reach) const
    {
        const int c0 = std::max(0, int(std::floor(reach.left() / Tile)));
        const int c1 = std::min(m_columns - 1, int(std::floor(reach.right() / Tile)));
        const int r0 = std::max(0, int(std::floor(reach.top() / Tile)));
        const int r1 = std::min(m_rows - 1, int(std::floor(reach.bottom() / Tile)));
        if (c0 > c1 || r0 > r1)
            return false;
        for (int r = r0; r <= r1; ++r)
            for (int c = c0; c <= c1; ++c)
                if (m_depth[size_t(r) * size_t(m_columns) + size_t(c)] < Deep)
                    return false;
        return true;
    }
    // A box drawn (in the picture's pixels), over the labels met after it.
    void add(const QRectF& box)
    {
        const int c0 = std::max(0, int(std::ceil(box.left() / Tile)));
        const int c1 = std::min(m_columns, int(std::floor(box.right() / Tile))); // tiles [c0, c1)
        const int r0 = std::max(0, int(std::ceil(box.top() / Tile)));
        const int r1 = std::min(m_rows, int(std::floor(box.bottom() / Tile)));
        for (int r = r0; r < r1; ++r)
            for (int c = c0; c < c1; ++c) {
                std::uint8_t& d = m_depth[size_t(r) * size_t(m_columns) + size_t(c)];
                d = std::uint8_t(std::min(Deep, d + 1));
            }
    }

private:
    int m_columns;
    int m_rows;
    std::vector<std::uint8_t> m_depth;
};

} // namespace chart
