// A chart painter set to draw in its device's pixels, and its clip there, whatever the screen's pixel ratio.
#pragma once

#include <QPainter>
#include <QRegion>
#include <QTransform>

namespace chart {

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
