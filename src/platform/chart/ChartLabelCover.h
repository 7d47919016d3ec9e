// What a chart's text labels leave unseen: a label drawn again where an equal label is drawn later, and the
// pixels a label's background paints opaque, under which nothing drawn before it shows.
#pragma once

#include "platform/chart/ChartTextLabels.h"

#include <QHashFunctions>
#include <QRect>
#include <QRectF>

#include <cmath>
#include <cstddef>
#include <unordered_set>

namespace chart {

// Labels met from the top (the one drawn last first): whether a label draws just what a label met before
// it draws, at the same place. The later one paints every pixel of it again.
class SameLabelDrawings {
public:
    explicit SameLabelDrawings(const TextLabels& labels)
        : m_met(0, Hash { &labels }, Same { &labels })
    {
    }
    // True when an equal drawing was met before; else label k's drawing in box is remembered.
    bool metBefore(std::size_t k, const QRectF& box) { return !m_met.insert({ k, box }).second; }

private:
    struct Drawing {
        std::size_t label;
        QRectF box;
    };
    // Drawings of a text whose boxes start on one pixel share a bucket; the box itself is compared.
    struct Hash {
        const TextLabels* labels;
        size_t operator()(const Drawing& d) const
        {
            return qHashMulti(0, labels->text(d.label), std::floor(d.box.x()), std::floor(d.box.y()));
        }
    };
    struct Same {
        const TextLabels* labels;
        bool operator()(const Drawing& a, const Drawing& b) const
        {
            return a.box == b.box && labels->drawSame(a.label, b.label);
        }
    };
    std::unordered_set<Drawing, Hash, Same> m_met;
};

// The whole pixels a box filled in one colour paints opaque (in the picture's pixels): those it covers
// whole. A pixel its edge crosses is only partly painted, and what lies under it still shows there. Empty
// when it covers no pixel whole.
inline QRect opaquePixels(const QRectF& box)
{
    if (!(box.width() > 0 && box.height() > 0))
        return {};
    const int left = int(std::ceil(box.left())), right = int(std::floor(box.right())) - 1;
    const int top = int(std::ceil(box.top())), bottom = int(std::floor(box.bottom())) - 1;
    if (left > right || top > bottom)
        return {};
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace chart
