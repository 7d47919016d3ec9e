// What a chart's text labels leave unseen: a label drawn again where an equal label is drawn later, and the
// pixels a label's background paints opaque, under which nothing drawn before it shows.
#pragma once

#include "platform/chart/ChartTypes.h"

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
    // Drawings of a text whose boxes start on one pixel share a bucket; the box itself is compared.
    struct Hash {
        size_t operator()(const Drawing& d) const
        {
            return qHashMulti(0, d.label->text, std::floor(d.box.x()), std::floor(d.box.y()));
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
