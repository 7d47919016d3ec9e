// A chart painter's scale to its device's pixels, the painter set to draw in them, and its clip there,
// whatever the screen's pixel ratio.
#pragma once

#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRectF>
#include <QRegion>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace chart {

// The device's pixels to each of the painter's own: the larger of its two ways where it only scales, else
// the square root of what it does to an area.
inline double deviceScale(const QPainter* painter)
{
    const QTransform t = painter->deviceTransform();
    return t.type() <= QTransform::TxScale ? std::max(std::abs(t.m11()), std::abs(t.m22()))
                                           : std::sqrt(std::abs(t.determinant()));
}

// Sets the painter's transform so that it draws in its device's pixels: reset, and the scale of a screen of
// another pixel ratio, which a painter keeps through a reset, undone.
inline void drawInDevicePixels(QPainter* painter)
{
    painter->resetTransform();
    painter->setWorldTransform(painter->deviceTransform().inverted());
}

// The painter's clip in its device's pixels: the one rule every drawing that works out pixels itself goes
// by. `bounds` holds every pixel the painter may draw (the device's whole picture when it clips nothing).
// `exact` where the clip is one rectangle whose pixels are known: QPainter rounds each edge of a rectangle's
// clip to the nearest pixel edge, and an edge halfway between two goes either way (as the rectangle was
// given); `bounds` is then that rectangle, within which pixels may be laid straight. Any other clip is left
// to QPainter, `bounds` then rounded outwards.
struct DeviceClip {
    QRect bounds;
    bool exact = true;
};

inline DeviceClip deviceClip(QPainter* painter)
{
    const QRect device(0, 0, painter->device()->width(), painter->device()->height());
    if (!painter->hasClipping())
        return { device, true };
    painter->save();
    drawInDevicePixels(painter);
    const QRectF r = painter->clipBoundingRect();
    const bool rectangle = painter->clipRegion().rectCount() == 1;
    painter->restore();
    const auto reachable = [](double v) { return v > -1e8 && v < 1e8; }; // and not NaN
    if (!reachable(r.left()) || !reachable(r.top()) || !reachable(r.right()) || !reachable(r.bottom()))
        return { device, false };
    const auto sure = [](double v) { return std::abs(v - std::floor(v) - 0.5) > 1e-6; };
    if (rectangle && sure(r.left()) && sure(r.top()) && sure(r.right()) && sure(r.bottom())) {
        const auto edge = [](double v) { return int(std::floor(v + 0.5)); };
        const QRect rounded(
            QPoint(edge(r.left()), edge(r.top())), QPoint(edge(r.right()) - 1, edge(r.bottom()) - 1));
        return { rounded & device, true };
    }
    return { r.toAlignedRect() & device, false };
}

} // namespace chart
