// A chart painter's scale to its device's pixels, the painter set to draw in them, and its clip there,
// whatever the screen's pixel ratio.
#pragma once

#include <QPainter>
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

// The painter's clip in its device's pixels, as QPainter maps it there from where the painter stood when the
// clip was set; the device's whole picture when it clips nothing.
inline QRegion deviceClip(QPainter* painter)
{
    if (!painter->hasClipping())
        return QRegion(0, 0, painter->device()->width(), painter->device()->height());
    painter->save();
    drawInDevicePixels(painter);
    const QRegion region = painter->clipRegion();
    painter->restore();
    return region;
}

} // namespace chart
